// Path texts and the current directory's name: the ground floor of the file modules, which
// includes none of them. Paths use "/"; a path's file-name part is the text after its last "/".
#pragma once

#include <string>

// Dir with a final "/" appended unless it already ends with one.
std::string IncludeTrailingSlash(const std::string& Dir);
// Path without its final "/"s ("/" itself stays): "link/" would name the folder a link leads
// to, "link" names the link. An empty Path gives ".".
std::string WithoutFinalSlash(const std::string& Path);
// The text after the last "/" of Path.
std::string ExtractFileName(const std::string& Path);
// The text up to and including the last "/" of Path (empty when there is none).
std::string ExtractFilePath(const std::string& Path);
// Path made absolute against GetCurrentDir(), with "." and ".." parts and doubled "/" removed
// (purely textual; links are not followed).
std::string ExpandFileName(const std::string& Path);

// The process's current directory, absolute, without a final "/" (except "/" itself): the
// name it was entered by when that was a held folder (PinnedFolder.h), which stays the same
// however the folder is renamed meanwhile; otherwise the system's (getcwd).
std::string GetCurrentDir();
// For the held folders only: the name GetCurrentDir gives from now on; empty gives the
// system's again.
void SetCurrentDirName(const std::string& Name);
// The name set by SetCurrentDirName; empty when there is none.
const std::string& CurrentDirName();
