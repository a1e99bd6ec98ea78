// The album item list of one run: the pictures of the picture folder with their
// descriptions, unique thumbnail and picture page names, and the index page of each.
// Items are addressed by their 0-based position; callers pass only valid positions.
#pragma once

#include <cstdint>
#include <string>

#include "clsDir.h"

// Lists SourceDir with the picture masks and "imgdesc.dat", gives every picture a free
// thumbnail name (ThumbDir + name + ".jpg") and picture page name (".html") that avoid
// the files already in ThumbDir and each other (letter case ignored), marks every item
// "not defined", then sorts by Kind. ThumbDir is a full path ending in "/". Replaces a
// list already held.
void LoadItems(const std::string& SourceDir, const std::string& ThumbDir, SortKind Kind);
// Releases the list; afterwards GetItemCount is 0.
void FreeItems();

std::int32_t GetItemCount(); // 0 when no list is held
std::string GetItemFileName(std::int32_t I);
std::string GetItemThumbName(std::int32_t I);
std::string GetItemHtmlName(std::int32_t I);
std::string GetItemIndexName(std::int32_t I);
void SetItemIndexName(std::int32_t I, const std::string& Name);
std::string GetItemDescription(std::int32_t I);
// Size / 1024 rounded to the nearest whole number, ties to even, in decimal.
std::string GetItemSizeKB(std::int32_t I);
// The date in the short date format.
std::string GetItemDate(std::int32_t I);

// Picture page of the neighbouring item; '' at either end of the album.
std::string GetPrevHtmlName(std::int32_t I);
std::string GetNextHtmlName(std::int32_t I);
// Index page before / after the one that shows item I; '' on the first / last page.
std::string GetPrevIndexName(std::int32_t I);
std::string GetNextIndexName(std::int32_t I);
