// The album: the process-wide settings of a generation run, the run itself, and the
// writers of the index pages and picture pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The configuration of one run. The front end assigns every member before each run;
// the values here are the built-in defaults that hold from program start.
struct TAlbumSettings {
    std::string AlbumFileName = "index.html"; // index page name, without folder
    std::string AlbumDirectory = ".";         // picture folder; the run appends "/"
    std::string ThumbDirectory = "album";     // sub-folder name; the run makes it a full path
    bool EraseExistingFiles = false;
    std::string EmptyThumbnail = "empty.jpg"; // substitute picture
    bool GenerateHTMLImages = false;
    std::int32_t NameMaxLen = 14;
    std::string Font; // '' writes no font element
    bool SlideShow = false;
    std::int32_t SlideShowDelay = 0;
    bool ShowFileName = true;
    bool ShowFileExtension = true;
    bool ShowFileTime = true;
    bool ShowFileSize = true;
    std::uint8_t SortKind = 0; // the folder list's sort code; 0 keeps the listing order
    std::string PreviousText;
    std::string NextText;
    std::string IndexText;
    std::int32_t ThumbsPerRow = 6;
    std::int32_t ThumbRowsPerFile = 1;
    std::int32_t ThumbGeometryW = 100;
    std::int32_t ThumbGeometryH = 100;
    std::string AlbumName = "My Album"; // '' writes no title
    std::string HeaderColor = "white";
    std::string HeaderSize = "h2";
    std::string AlbumHeader = "New Album"; // '' writes no heading
    std::string AlbumFooter;               // '' writes no footer block
    std::string ThumbnailBorder = "0";     // decimal text
    std::string TableBorder = "0";         // decimal text
    std::string FontSize = "2";            // decimal text
    std::string TextColor = "white";
    std::string BgColor = "black";
    std::string TableBgColor;
    bool UseTableBgColor = false;
    std::string BgImage; // path; the run replaces it by the path of its copy
    std::string BgSound; // likewise
    std::string LinkColor;
    std::string VLinkColor;
};

extern TAlbumSettings AlbumSettings;

// Name of the first index page relative to the picture folder after a run; '' when the
// run listed no picture.
extern std::string FirstPageName;

// Puts AlbumSettings and FirstPageName back to their program-start values (tests).
void ResetAlbumSettings();

// The run: turns the picture folder of AlbumSettings into the album on disk. Problems
// for the user go to the error log (GetErrorLog); runtime file errors pass out
// unchanged. Leaves the picture folder as the current directory.
void Generate();

// Copies the background picture and sound into the thumbnail folder under free names
// and points the settings at the copies. Called by Generate.
void CopyBackgroundFiles();

// Index page naming: AlbumFileName itself for a single page; otherwise the base name,
// the page number (1-based) with at least three digits, and ".html".
std::string IndexPageName(const std::string& AlbumFileName, bool SeveralPages,
                          std::int32_t PageNumber);

// --- Page writers -------------------------------------------------------------------

using TLines = std::vector<std::string>;

// Writes the picture page of item Item, whose thumbnail sits in row RowNumber (from 1)
// of its index page.
void WriteImagePage(std::int32_t Item, std::int32_t RowNumber);

// Writes the index page PageName for the items First..Last, with their thumbnails and,
// when enabled, their picture pages.
void WriteIndexFile(const std::string& PageName, std::int32_t First, std::int32_t Last);

void WriteIndexHeader(TLines& Lines, std::int32_t First);
void WriteThumbTable(TLines& Lines, std::int32_t First, std::int32_t Last);
void WriteThumbRow(TLines& Lines, std::int32_t First, std::int32_t Last, std::int32_t RowNumber);
std::string MakeThumbCell(const std::string& Thumb, const std::string& Title,
                          const std::string& Link, const std::string& BaseDir);
std::string MakeCaptionCell(const std::string& Link, const std::string& FileName,
                            const std::string& SizeText, const std::string& DateText,
                            const std::string& BaseDir);
void WriteIndexFooter(TLines& Lines);

// Creates or replaces FileName with every line followed by CR LF, as a new file that takes
// FileName's place when complete (TNewFile): a link of that name is replaced, a special
// file refused with EFCreateError, and a failed save leaves the old file as it was.
void SaveList(const std::string& FileName, const TLines& Lines);

// MakeRelativePath(BaseDir, AlbumSettings.ThumbDirectory): during a run the thumbnail
// sub-folder's name followed by "/".
std::string RelativeThumbDir(const std::string& BaseDir);

// Every apostrophe becomes U+00B4 (acute accent); for the status texts of the cells,
// which stand between single quotes.
std::string ReplaceApostrophes(const std::string& Text);

// The path of DestName relative to the folder of BaseName ("/" paths).
std::string MakeRelativePath(const std::string& BaseName, const std::string& DestName);

// The safe form of a picture file name written into a page as text, attribute value or
// script string: "<", ">", the double quote and "&" become "&lt;", "&gt;", "&quot;" and
// "&amp;", and each control byte (below 0x20, and DEL) a blank. The mouse-over scripts
// escape their strings on top of that.
std::string HtmlSafeName(const std::string& Name);
