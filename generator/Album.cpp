// The album's settings and the generation run.
#include "Album.h"

#include "AlbumItems.h"
#include "AllocatorPolicy.h"
#include "ClientUI.h"
#include "FileSearch.h"
#include "FileSystem.h"
#include "FileUtils.h"
#include "PinnedFolder.h"
#include "clsDir.h"

#include <algorithm>
#include <cstdint>
#include <string>

TAlbumSettings AlbumSettings;
std::string FirstPageName;

void ResetAlbumSettings() {
    AlbumSettings = TAlbumSettings{};
    FirstPageName.clear();
}

std::string IndexPageName(const std::string& AlbumFileName, bool SeveralPages,
                          std::int32_t PageNumber) {
    if (!SeveralPages) {
        return AlbumFileName;
    }
    std::string Number = std::to_string(PageNumber);
    if (Number.size() < 3) {
        Number.insert(0, 3 - Number.size(), '0');
    }
    const std::string Base =
        AlbumFileName.substr(0, AlbumFileName.size() - ExtractFileExt(AlbumFileName).size());
    return Base + Number + ".html";
}

namespace {

// Copies the file that Member names into the thumbnail folder under a free name and
// points Member at the copy. A missing file, an empty name or a set cancel flag skips it.
void CopyBackgroundFile(std::string& Member) {
    if (Member.empty() || !FileExists(Member) || Cancelled) {
        return;
    }
    const std::string Name = ExtractFileName(Member);
    ShowStatus("Copying: " + Name);
    const std::string Destination = MakeUniqueFileName(AlbumSettings.ThumbDirectory + Name);
    CopyFileTo(Member, Destination);
    Member = Destination;
    ShowStatus("Done.");
}

// Gives every item the name of its index page; stops after a page when cancelled.
void AssignPages(std::int32_t Count, std::int32_t PageSize) {
    const bool Several = Count > PageSize;
    std::int32_t First = 0;
    std::int32_t Page = 0;
    for (std::int32_t I = 0; I < Count; ++I) {
        if (!((I + 1) % PageSize == 0 || I == Count - 1)) {
            continue;
        }
        const std::string Name = IndexPageName(AlbumSettings.AlbumFileName, Several, ++Page);
        for (std::int32_t K = First; K <= I; ++K) {
            SetItemIndexName(K, Name);
        }
        First = I + 1;
        if (Several && Cancelled) {
            break;
        }
    }
}

void WritePages(std::int32_t Count, std::int32_t PageSize) {
    std::int32_t First = 0;
    for (std::int32_t I = 0; I < Count; ++I) {
        if (!((I + 1) % PageSize == 0 || I == Count - 1)) {
            continue;
        }
        WriteIndexFile(GetItemIndexName(I), First, I);
        First = I + 1;
        if (Cancelled) {
            break;
        }
    }
}

void FinishRun() {
    FirstPageName = GetItemCount() > 0 ? GetItemIndexName(0) : "";
    SetProgress(ProgressBar != nullptr ? ProgressBar->Max() : 0, "Done.");
    if (GetItemCount() > 0) {
        FreeItems();
    }
}

} // namespace

void CopyBackgroundFiles() {
    CopyBackgroundFile(AlbumSettings.BgImage);
    CopyBackgroundFile(AlbumSettings.BgSound);
}

void Generate() {
    // The run's pictures reuse the memory that the ones before them freed; however the run
    // ends, that memory then goes back to the system.
    KeepFreedMemoryForReuse();
    struct TReturnPictureMemory {
        ~TReturnPictureMemory() { ReturnFreedMemory(); }
    } const ReturnPictureMemory;
    TAlbumSettings& S = AlbumSettings;
    ClearErrors();
    const std::string SubFolder = S.ThumbDirectory;
    S.AlbumDirectory = AddBackslash(S.AlbumDirectory);
    S.ThumbDirectory = AddBackslash(S.AlbumDirectory + SubFolder);
    // The run's one look at its folder, links on the way followed as the user chose them (the
    // front end's page check has held it since its own look; this pin is then of that same
    // folder). Everything the run does from here on goes through its descriptor, the current
    // directory too, so that the folder renamed, or swapped for another one, or a folder
    // above it renamed, changes nothing the run reads, deletes or writes.
    const TPinnedFolder AlbumFolder(S.AlbumDirectory, TPinnedFolder::TLastStep::Follow);
    if (!SetCurrentDir(S.AlbumDirectory)) {
        AddError("Error in: generate.setcurrentdir (src_directory) ");
        FinishRun();
        return;
    }
    // The name the folder is held under, as the listing writes its paths, so that files
    // already in the thumbnail folder are recognised as taken.
    S.AlbumDirectory = AddBackslash(GetCurrentDir());
    S.ThumbDirectory = AddBackslash(S.AlbumDirectory + SubFolder);

    SetProgress(0, "Initializing...");
    if (!AnyFileExists(kPictureMasks)) {
        AddError("Selected directory does not contain supported image files !");
        FinishRun();
        return;
    }
    CreateDir(S.ThumbDirectory);
    // Everything the run writes into the thumbnail folder goes into the folder found here
    // (in the album's folder), never through a link that a neighbour puts in its place
    // meanwhile; a link that stands there already is refused.
    const TPinnedFolder ThumbFolder(S.ThumbDirectory);
    if (ThumbFolder.IsLink()) {
        AddError("Thumbnail directory " + S.ThumbDirectory + " is a symbolic link.");
        FinishRun();
        return;
    }
    if (S.EraseExistingFiles) {
        ShowStatus("Cleaning thumbnail directory (this may take a while)...");
        if (!DeleteDirFiles(S.ThumbDirectory)) {
            AddError("Thumbnail directory was not completely cleaned up.");
        }
        ShowStatus("Done.");
    }
    CopyBackgroundFiles();

    SetProgress(0, "Reading and analyzing files...");
    LoadItems(S.AlbumDirectory, S.ThumbDirectory, S.SortKind);
    const std::int32_t Count = GetItemCount();
    InitProgress(Count);
    // Counts below 1 and products beyond 32 bits lie outside what the front end gives;
    // they count as 1 and as the largest page.
    const std::int64_t Product =
        std::int64_t{std::max(S.ThumbRowsPerFile, 1)} * std::max(S.ThumbsPerRow, 1);
    const auto PageSize = static_cast<std::int32_t>(std::min<std::int64_t>(Product, INT32_MAX));
    AssignPages(Count, PageSize);
    if (!Cancelled) {
        WritePages(Count, PageSize);
    }
    FinishRun();
}
