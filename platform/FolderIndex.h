// The names of a folder grouped by their upper-case form, kept current without listing
// the folder again: the first question about a folder lists it once, and the kernel's
// change notices (inotify) on that folder keep the list up to date from then on. This
// lets a look-up by exact name cost a few system calls however large the folder is.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The entries of the open folder Folder (a descriptor) whose names have the same upper-case form as
// Name (UpperFileName) under the current LC_CTYPE locale, as a listing of the folder taken now
// would hold them: "." and
// ".." never, in no particular order. The answer may also hold names of another form
// (callers compare again); it never misses one of the same form.
// No answer when the folder cannot be kept current this way: it cannot be read, it is on a file
// system whose changes may come from elsewhere (network, FUSE), or the change notices are not
// available. The caller then lists the folder itself.
std::optional<std::vector<std::string>> CaseVariants(int Folder, const std::string& Name);
