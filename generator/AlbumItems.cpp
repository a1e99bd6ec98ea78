/*
 * Keeps one album's pictures in file-scope state and serves them by 0-based position. LoadItems
 * replaces the list, then gives each item a free thumbnail name, a free page name and the
 * placeholder index name, and only then sorts. Callers later record each item's index page through
 * SetItemIndexName. The neighbour look-ups read that stored state, so they need a loaded list and,
 * for index pages, a page's items lying next to each other.
 */
#include "AlbumItems.h"

#include "ClientUI.h"
#include "FileSystem.h"
#include "FileUtils.h"
#include "TextUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// Null until the first LoadItems and again after FreeItems; GetItemCount is the only accessor that
// checks for this.
std::unique_ptr<CDir> ItemList;
std::string ItemSourceDir;
std::string ItemThumbDir;

CFile& Item(std::int32_t I) {
    return ItemList->Items(I);
}

// Upper-cased names, hashed: a look-up and an addition cost the same however many names
// the album holds.
class CTakenSet {
public:
    bool Contains(const std::string& Upper) const { return FNames.count(Upper) != 0; }
    void Add(std::string Upper) { FNames.insert(std::move(Upper)); }

private:
    std::unordered_set<std::string> FNames;
};

// Gives every item a name in ItemThumbDir with extension Ext that neither a file of Mask
// there nor an earlier item holds. Field selects the CFile member to fill.
void MakeUniqueNames(const std::string& Mask, const std::string& Ext, std::string CFile::* Field,
                     const std::string& ProgressText) {
    const std::int32_t Count = GetItemCount();
    InitProgress(Count);
    CTakenSet Taken;
    {
        // Names already in the thumbnail folder are taken first, so no new name lands on an
        // existing file of that mask; the listing is released when this block ends.
        const CDir Existing(ItemThumbDir, Mask, kDescriptionFileName);
        for (int I = 0; I < Existing.Count(); ++I) {
            Taken.Add(UpperText(Existing.Items(I).FFileName));
        }
    }
    for (std::int32_t I = 0; I < Count; ++I) {
        const std::string Base = ExtractBaseName(Item(I).FFileName);
        std::string Candidate = ItemThumbDir + Base + Ext;
        // Counts up until the upper-cased name is free: with CAT.JPG and cat (1).jpg taken, base
        // cat becomes cat (2).jpg; comparing in upper case makes Cat.jpg collide too.
        for (long long N = 1; Taken.Contains(UpperText(Candidate)); ++N) {
            Candidate = ItemThumbDir + Base + " (" + std::to_string(N) + ")" + Ext;
        }
        Item(I).*Field = Candidate;
        Taken.Add(UpperText(Candidate));
        // Refreshes the display only at items 0, 100, 200 and so on; the label shows I+1 of Count.
        if (I % 100 == 0) {
            UpdateProgress(I, ProgressText + std::to_string(I + 1) + "/" + std::to_string(Count));
        }
    }
    ShowStatus("Done.");
}

void MakeUniqueThumbNames() {
    MakeUniqueNames("*.jpg", ".jpg", &CFile::FThumbFileName,
                    "Creating unique thumbnail file names ");
}

void MakeUniqueHtmlNames() {
    MakeUniqueNames("*.html", ".html", &CFile::FHtmlFileName, "Creating unique HTML file names ");
}

void ResetIndexNames() {
    for (std::int32_t I = 0; I < GetItemCount(); ++I) {
        Item(I).FIndexFileName = "not defined";
    }
}

} // namespace

void LoadItems(const std::string& SourceDir, const std::string& ThumbDir, SortKind Kind) {
    ItemSourceDir = SourceDir;
    ItemThumbDir = ThumbDir;
    // A listing that raises leaves the list held before in place.
    auto List = std::make_unique<CDir>(ItemSourceDir, kPictureMasks, kDescriptionFileName);
    ItemList = std::move(List);
    // An empty folder keeps the empty list, so GetItemCount is 0 and no names are made.
    if (ItemList->Count() == 0) {
        return;
    }
    // Naming runs before sorting, so which of two same-named pictures gets the (1) suffix follows
    // the listing order, not Kind.
    MakeUniqueThumbNames();
    MakeUniqueHtmlNames();
    ResetIndexNames();
    ShowStatus("Sorting files...");
    ItemList->Sort(Kind);
    ShowStatus("Done.");
}

void FreeItems() {
    ItemSourceDir.clear();
    ItemThumbDir.clear();
    ItemList.reset();
}

std::int32_t GetItemCount() {
    return ItemList ? ItemList->Count() : 0;
}

std::string GetItemFileName(std::int32_t I) {
    return Item(I).FFileName;
}
std::string GetItemThumbName(std::int32_t I) {
    return Item(I).FThumbFileName;
}
std::string GetItemHtmlName(std::int32_t I) {
    return Item(I).FHtmlFileName;
}
std::string GetItemIndexName(std::int32_t I) {
    return Item(I).FIndexFileName;
}
void SetItemIndexName(std::int32_t I, const std::string& Name) {
    Item(I).FIndexFileName = Name;
}
std::string GetItemDescription(std::int32_t I) {
    return Item(I).FDescription;
}

std::string GetItemSizeKB(std::int32_t I) {
    return KiloBytesText(Item(I).FSize);
}

std::string GetItemDate(std::int32_t I) {
    return PackedDateText(Item(I).FTime);
}

std::string GetPrevHtmlName(std::int32_t I) {
    return I < 1 ? "" : Item(I - 1).FHtmlFileName;
}

std::string GetNextHtmlName(std::int32_t I) {
    return I < GetItemCount() - 1 ? Item(I + 1).FHtmlFileName : "";
}

std::string GetPrevIndexName(std::int32_t I) {
    const std::string Cur = Item(I).FIndexFileName;
    std::int32_t J = I;
    // Steps back past the items that share I's index page. With index names A A B B C, I=3 stops
    // at item 1 and returns A; I=1 reaches item 0, still A, and returns empty.
    while (J > 0 && Item(J).FIndexFileName == Cur) {
        --J;
    }
    return Item(J).FIndexFileName != Cur ? Item(J).FIndexFileName : "";
}

std::string GetNextIndexName(std::int32_t I) {
    const std::string Cur = Item(I).FIndexFileName;
    std::int32_t J = I;
    // Mirror of the backward walk: with A A B B C, I=1 returns B; I=4 starts on the last item and
    // returns empty.
    while (J < GetItemCount() - 1 && Item(J).FIndexFileName == Cur) {
        ++J;
    }
    return Item(J).FIndexFileName != Cur ? Item(J).FIndexFileName : "";
}
