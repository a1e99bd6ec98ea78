// The file list of one folder: listed by name masks, with the descriptions of the folder's
// description file attached; count, access by index, lookup by name, sorting, and saving
// the descriptions back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clsFile.h"

class TPinnedFolder;

// The masks of the picture files that both programs list.
inline constexpr const char* kPictureMasks = "*.bmp|*.jpg|*.jpeg|*.png";
// The name of a folder's description file.
inline constexpr const char* kDescriptionFileName = "imgdesc.dat";

// Selects the order of CDir::Sort: 1 name ascending, 2 name descending, 3 size ascending,
// 4 size descending, 5 date ascending, 6 date descending, 7 thumbnail path ascending,
// 8 picture page path ascending; any other value leaves the order.
using SortKind = std::uint8_t;

class CDir {
public:
    // Lists Dir (absolute or relative, with or without a final "/") by the "|"-separated
    // Masks, then attaches the descriptions of DescFile (relative to Dir). Dir is held open
    // (PinnedFolder.h, links on its path followed) for as long as the list lives: the
    // listing, the description file and every later save under its name are of the folder
    // found here, however it is renamed meanwhile. A folder that cannot be entered gives an
    // empty list. An error while listing or reading the
    // description file (EFOpenError for a file that cannot be opened) passes out; the
    // current directory is restored on every way out.
    CDir(const std::string& Dir, const std::string& Masks, const std::string& DescFile);
    virtual ~CDir();
    CDir(const CDir&) = delete;
    CDir& operator=(const CDir&) = delete;

    // Number of entries.
    int Count() const;
    // The entry at the 0-based Index, the object itself; EListError
    // "List index out of bounds (%d)" outside 0 .. Count() - 1.
    CFile& Items(int Index) const;
    // Index of the first entry whose file name equals the file-name part of Name, letter
    // case ignored; -1 when none does.
    int FindFile(const std::string& Name) const;
    // Reorders the entries by Kind (see SortKind) and records Kind.
    void Sort(SortKind Kind);
    // Writes every described entry as "name|description" CR LF to FileName in the listed
    // folder. The new content goes to a new file (TNewFile) that replaces the old file
    // only when complete, so a failed save leaves the previous file whole; a link of that
    // name is replaced, never written through. False on every failure (also when the
    // existing file is read-only, a folder or a special file); the entries are never
    // changed.
    bool SaveDescriptions(const std::string& FileName) const;

    // The kind last passed to Sort; 0 after creation.
    SortKind CurrentSortKind() const { return FSortKind; }
    // The folder, masks and description file name as given to the constructor.
    const std::string& Dir() const { return FDir; }
    const std::string& Masks() const { return FMasks; }
    const std::string& DescFile() const { return FDescFile; }

private:
    void Load();
    void AddFiles(const std::string& Mask);
    void ReadDescriptions();
    void Clear();

    std::unique_ptr<TPinnedFolder> FFolder;
    std::vector<std::unique_ptr<CFile>> FList;
    SortKind FSortKind = 0;
    std::string FDir;
    std::string FMasks;
    std::string FDescFile;
};

// The text of S before the first Sep; all of S when it holds no Sep.
std::string FirstToken(const std::string& S, char Sep);
// The text of S after the first Sep; empty when it holds no Sep.
std::string RemoveFirstToken(const std::string& S, char Sep);
// The name of a description line: the text before its first "|"; empty without "|".
std::string DescLineName(const std::string& Line);
// The description of a line: the text after its first "|"; all of Line without "|".
std::string DescLineText(const std::string& Line);
