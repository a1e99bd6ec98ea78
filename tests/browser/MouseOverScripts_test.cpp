// The mouse-over scripts of every link on the pages, run by a browser: each handler
// compiles, and the status line reads exactly the picture's name or the link's text,
// whatever backslashes, quotes and control bytes they hold.
#include "AlbumInBrowser.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using browsertest::AlbumInBrowser;
using browsertest::Select;
using browsertest::TFields;

// A picture's file name and what the cells' status line shows for it: the name, with
// the acute accent for an apostrophe and a blank for a control byte.
struct TNameCase {
    std::string Name, Status;
};

TEST_F(AlbumInBrowser, EveryMouseOverScriptShowsTheNameOrTheTextAsItIs) {
    const TNameCase Names[] = {
        {"x\\user.jpg", "x\\user.jpg"},       // "\u" without four hexadecimal digits
        {"x\\xyz.jpg", "x\\xyz.jpg"},         // "\x" without two
        {"caf\\u00e9.jpg", "caf\\u00e9.jpg"}, // an escape that would read as "café"
        {"back\\slash.jpg", "back\\slash.jpg"},
        {"a \\ b.jpg", "a \\ b.jpg"},
        {"end\\.jpg", "end\\.jpg"},
        {"it\\'s.jpg", "it\\\xC2\xB4s.jpg"},
        {"del\x7F.jpg", "del .jpg"},
        {"say \"cheese\".jpg", "say \"cheese\".jpg"},
    };
    for (const TNameCase& C : Names) {
        ASSERT_TRUE(WriteTestJpeg(Pics + C.Name, 32, 24)) << C.Name;
    }
    TAlbumSettings& S = AlbumSettings;
    S.ThumbsPerRow = 2;
    S.ThumbRowsPerFile = 2; // three index pages, with their navigation links
    S.GenerateHTMLImages = true;
    S.SlideShow = false;
    S.NameMaxLen = 40;
    // The navigation links' texts stand in the script unchanged as well.
    S.PreviousText = "\\u2190 back";
    S.IndexText = "it's \"up\"";
    S.NextText = "next \\";

    KeepItems();
    Generate();
    ASSERT_EQ(GetErrorLog(), "");
    ASSERT_EQ(Items.size(), std::size(Names));
    ASSERT_EQ(FirstPageName, "index001.html");

    // What each cell's status line must show, by the picture page the cell links to.
    std::map<std::string, std::string> CellStatus;
    std::string Pages;
    for (const browsertest::TItem& Item : Items) {
        for (const TNameCase& C : Names) {
            if (C.Name == Item.Name) {
                CellStatus[Rel(Item.HtmlName)] = C.Status;
            }
        }
        Pages += Quoted(UrlOf(Rel(Item.HtmlName))) + ", ";
    }
    ASSERT_EQ(CellStatus.size(), std::size(Names));
    for (const char* Index : {"index001.html", "index002.html", "index003.html"}) {
        Pages += Quoted(UrlOf(Rel(Pics + Index))) + ", ";
    }
    const browsertest::THarnessResult Run =
        ShowHarness("mouseover.html", {{"pages", "[" + Pages + "]"}});
    ASSERT_EQ(Run.Error, "");
    for (const TFields& E : Select(Run.Lines, "error")) {
        ADD_FAILURE() << "harness: " << E.at(0);
    }

    std::map<std::string, int> Kinds;
    for (const TFields& F : Select(Run.Lines, "link")) {
        ASSERT_EQ(F.size(), 10u);
        const std::string &Page = F[0], &Kind = F[1], &Target = F[2], &Text = F[3];
        SCOPED_TRACE(Page + ": " + Kind + " link to " + Target);
        ++Kinds[Kind];
        EXPECT_EQ(F[8], "compiled") << F[9];
        EXPECT_EQ(F[9], "") << "errors while the pointer was over the link";
        if (Kind == "nav") {
            EXPECT_TRUE(Text == S.PreviousText || Text == S.IndexText || Text == S.NextText)
                << Text;
            EXPECT_EQ(F[4], Text);
        } else {
            ASSERT_EQ(CellStatus.count(Target), 1u);
            EXPECT_EQ(F[4], CellStatus[Target]);
        }
        EXPECT_EQ(F[5], "over");
        EXPECT_EQ(F[6], "");
        EXPECT_EQ(F[7], "off");
    }
    // Every cell of the three index pages, the index pages' links to each other, and on
    // each picture page its index link and its links to its neighbours.
    const int N = static_cast<int>(std::size(Names));
    EXPECT_EQ(Kinds["thumb"], N);
    EXPECT_EQ(Kinds["caption"], N);
    EXPECT_EQ(Kinds["nav"], 2 * (3 - 1) + N + 2 * (N - 1));
}

} // namespace
