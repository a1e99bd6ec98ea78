// The fixture of the browser tests: an album generated in a fresh folder (the generation
// fixture's), served from there with a harness page beside it, and what the run knew of
// its pictures.
#pragma once

#include "../generator/GenerateFixture.h"
#include "BrowserKit.h"
#include "FileUtils.h"

#include <string>
#include <utility>
#include <vector>

namespace browsertest {

// What the run knew of a picture, kept since the run releases its list at the end.
struct TItem {
    std::string Name, HtmlName, IndexName, Date, SizeKB;
};

class AlbumInBrowser : public gentest::GenerateTest {
protected:
    TempDir Work; // the browser's profile and home, the logs
    std::string Served = T.Folder();
    std::vector<TItem> Items;

    // The run's list as it stands while the pages are written (the pump runs before every
    // picture, when all names and index pages are assigned).
    void KeepItems() {
        Host.OnPump = [this] {
            Items.clear();
            for (int I = 0; I < GetItemCount(); ++I) {
                Items.push_back({ExtractFileName(GetItemFileName(I)), GetItemHtmlName(I),
                                 GetItemIndexName(I), GetItemDate(I), GetItemSizeKB(I)});
            }
        };
    }
    // The path below the served folder, as the harness names pages.
    std::string Rel(const std::string& Path) const { return Path.substr(Served.size()); }
    std::string PageOf(int Item) const {
        return Rel(Items.at(static_cast<std::size_t>(Item)).HtmlName);
    }
    std::string UrlOf(const std::string& RelPath) const { return PathToUrl(RelPath); }
    // Text as a string of the harness's script (no quote or backslash in it).
    static std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

    // Puts the harness page Page of this folder beside the album, with its configuration
    // (the object Config of harness-config.js, from pairs of a key and a script value),
    // and shows it in the browser.
    THarnessResult ShowHarness(const std::string& Page,
                               const std::vector<std::pair<std::string, std::string>>& Config) {
        std::string Script = "const Config = {\n";
        for (const auto& [Key, Text] : Config) {
            Script += "  " + Key + ": " + Text + ",\n";
        }
        WriteTestFile(Served + "harness-config.js", Script + "};\n");
        WriteTestFile(Served + Page, ReadTestFile(LV_BROWSER_DIR "/" + Page));
        return browsertest::ShowHarness(Served, Page, Work.Folder());
    }
};

} // namespace browsertest
