// A generated album as a user's browser sees it: served from 127.0.0.1 by a server that
// names no character set, and looked at in headless Chromium. A harness page served
// beside the album loads the pages in frames and writes what it measured into its DOM,
// which Chromium dumps at the end.
#include "AlbumInBrowser.h"
#include "FileAttrs.h"
#include "FileUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace {

const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

using browsertest::AlbumInBrowser;
using browsertest::Select;
using browsertest::TFields;
using browsertest::TItem;
using browsertest::Value;

// A measured number of pixels; a missing measurement counts as far off.
int Number(const std::string& Text) {
    return Text.empty() || Text == "none" ? 100000 : std::atoi(Text.c_str());
}

// The index page as it was written before the row became its own anchor: an anchor
// between <tr> and the cells, closed before </tr>.
std::string WithOldAnchors(const std::string& Page) {
    std::istringstream In(Page);
    std::string Out;
    bool InRow = false;
    const std::regex Row(R"rx(<tr id="(row\d+)">\r)rx");
    std::smatch M;
    for (std::string Line; std::getline(In, Line);) {
        if (std::regex_match(Line, M, Row)) {
            Out += "<tr>\r\n<a name=\"" + M[1].str() + "\">\r\n";
            InRow = true;
            continue;
        }
        if (InRow && Line == "</tr>\r") {
            Out += "</a>\r\n";
            InRow = false;
        }
        Out += Line + "\n";
    }
    return Out;
}

TEST_F(AlbumInBrowser, PagesReadRightLinkRightAndTheSlideShowRuns) {
    // Seventeen pictures, two a row, three rows a page: pages of 6, 6 and 5 pictures.
    std::vector<std::string> All = {"100% sure.jpg",        "a&b c.jpg",
                                    "M\u00FCller.jpg",      "Tom & Jerry.jpg",
                                    "zwei W\u00F6rter.jpg", "\u00FCber 50%.jpg"};
    for (int I = 1; All.size() < 17; ++I) {
        All.push_back("p" + std::string(I < 10 ? "0" : "") + std::to_string(I) + ".jpg");
    }
    for (const std::string& Name : All) {
        ASSERT_TRUE(WriteTestJpeg(Pics + Name, 64, 48));
        ASSERT_TRUE(FileSetDate(Pics + Name, gentest::kPictureTime));
    }
    ASSERT_TRUE(WriteTestJpeg(T / "assets/bg.jpg", 16, 16));
    WriteTestFile(T / "assets/sound.mid", "MThd");
    TAlbumSettings& S = AlbumSettings;
    S.ThumbsPerRow = 2;
    S.ThumbRowsPerFile = 3;
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    S.SlideShowDelay = 1;
    S.NameMaxLen = 40;
    S.AlbumName = "Ferien in K\u00F6ln \u2013 Tag 1";
    S.AlbumHeader = "Gr\u00FC\u00DFe aus K\u00F6ln";
    S.PreviousText = "Zur\u00FCck";
    S.NextText = "Weiter";
    S.IndexText = "Index";
    S.BgImage = T / "assets/bg.jpg";
    S.BgSound = T / "assets/sound.mid";

    KeepItems();
    Generate();
    ASSERT_EQ(GetErrorLog(), "");
    ASSERT_EQ(Items.size(), 17u);
    ASSERT_EQ(FirstPageName, "index001.html");

    // The picture of row 2 on page 2, through its picture page's index link; the same row
    // through the old anchor form as the control.
    const int RowItem = 8;
    ASSERT_EQ(Items[RowItem].IndexName, "index002.html");
    WriteTestFile(Pics + "old-index002.html", WithOldAnchors(ReadTestFile(Pics + "index002.html")));
    std::string IndexPages, Pictures;
    for (int P = 1; P <= 3; ++P) {
        IndexPages += (P > 1 ? ", " : "") + Quoted("pics/index00" + std::to_string(P) + ".html");
    }
    for (int I = 0; I < 17; ++I) {
        Pictures += (I > 0 ? ", " : "") + Quoted(UrlOf(PageOf(I)));
    }
    const std::vector<std::pair<std::string, std::string>> Config = {
        {"start", Quoted("pics/index001.html")},
        {"index", "[" + IndexPages + "]"},
        {"pictures", "[" + Pictures + "]"},
        {"row", Quoted(UrlOf(PageOf(RowItem)))},
        {"old", Quoted("pics/old-index002.html#row2")},
        {"slide", Quoted(UrlOf(PageOf(5)))},
        {"last", Quoted(UrlOf(PageOf(16)))},
    };
    const browsertest::THarnessResult Run = ShowHarness("harness.html", Config);
    ASSERT_EQ(Run.Error, "");
    const std::vector<TFields>& Lines = Run.Lines;
    for (const TFields& E : Select(Lines, "error")) {
        ADD_FAILURE() << "harness: " << E[0] << ": " << (E.size() > 1 ? E[1] : "");
    }

    const auto Name = [this](int I) { return Items.at(static_cast<std::size_t>(I)).Name; };
    const std::string Utf8 = "UTF-8";

    // Character set, titles, heading, captions: what the user reads, exactly as written.
    const auto Index = Select(Lines, "index");
    ASSERT_EQ(Index.size(), 3u);
    for (const TFields& F : Index) {
        SCOPED_TRACE(F[0]);
        ASSERT_EQ(F.size(), 4u);
        EXPECT_EQ(F[1], Utf8);
        EXPECT_EQ(F[2], S.AlbumName);
        EXPECT_EQ(F[3], S.AlbumHeader);
    }
    std::vector<std::string> Captions, Alts, Expected;
    for (const TFields& F : Select(Lines, "caption")) {
        Captions.push_back(F.at(1));
    }
    for (const TFields& F : Select(Lines, "alt")) {
        Alts.push_back(F.at(1));
    }
    for (int I = 0; I < 17; ++I) {
        Expected.push_back(Name(I));
    }
    EXPECT_EQ(Captions, Expected);
    EXPECT_EQ(Alts, Expected);
    const auto Picture = Select(Lines, "picture");
    ASSERT_EQ(Picture.size(), 17u);
    for (int I = 0; I < 17; ++I) {
        const TFields& F = Picture[static_cast<std::size_t>(I)];
        SCOPED_TRACE(F[0]);
        ASSERT_EQ(F.size(), 4u);
        EXPECT_EQ(F[0], PageOf(I));
        EXPECT_EQ(F[1], Utf8);
        EXPECT_EQ(F[2], Name(I));
        const TItem& Item = Items[static_cast<std::size_t>(I)];
        EXPECT_EQ(F[3], Item.Name + ", " + Item.Date + ", " + Item.SizeKB + " kB");
    }

    // Every page and every href, src and background they hold is there.
    const auto Fetched = Select(Lines, "fetch");
    std::map<std::string, std::string> Status;
    for (const TFields& F : Fetched) {
        Status[F.at(1)] = F.at(0);
    }
    EXPECT_EQ(Value(Lines, "pages"), "20"); // three index pages and a page per picture
    for (const auto& [Url, Code] : Status) {
        EXPECT_EQ(Code, "200") << Url;
    }
    for (const char* Url :
         {"pics/lvdata/bg.jpg", "pics/lvdata/sound.mid", "pics/a&b c.jpg", "pics/100% sure.jpg"}) {
        EXPECT_EQ(Status.count(Url), 1u) << Url << " is not among the fetched URLs";
    }
    EXPECT_GT(Status.size(), 50u);
    const auto Anchors = Select(Lines, "anchor");
    EXPECT_EQ(Anchors.size(), 17u); // one index link on every picture page
    for (const TFields& F : Anchors) {
        EXPECT_EQ(F.at(0), "found") << F.at(1) << " -> " << F.at(2);
    }
    // What the browser itself loaded while it showed the pages went through the server
    // too: no request of the album failed.
    const std::string Log = ReadTestFile(Work / "server.log");
    const std::regex Request(R"rx("GET (\S+) HTTP/1\.1" (\d+))rx");
    int Requests = 0;
    for (auto It = std::sregex_iterator(Log.begin(), Log.end(), Request);
         It != std::sregex_iterator(); ++It) {
        ++Requests;
        if ((*It)[1].str() != "/favicon.ico") { // asked for by the browser, not the album
            EXPECT_LT(std::stoi((*It)[2].str()), 400) << (*It)[1].str(); // 304 from the cache
        }
    }
    EXPECT_GT(Requests, 60);

    // The index link lands on its row: the row's top at the top of the view. The old
    // anchor form, on the same URL, leaves the row well below it.
    EXPECT_EQ(Value(Lines, "row.href"), "../index002.html#row2");
    EXPECT_EQ(Value(Lines, "row.url"), "pics/index002.html#row2");
    EXPECT_EQ(Value(Lines, "row.id"), "row2");
    EXPECT_LE(std::abs(Number(Value(Lines, "row.top"))), 3)
        << "table top " << Value(Lines, "row.tabletop")
        << "; scroll, view, page height: " << ::testing::PrintToString(Select(Lines, "row.scroll"));
    EXPECT_EQ(Value(Lines, "old.url"), "pics/old-index002.html#row2");
    EXPECT_GT(Number(Value(Lines, "old.top")), 50);
    EXPECT_LE(std::abs(Number(Value(Lines, "old.tabletop"))), 3);

    // The slide show moves on to the next picture page, across index pages, and from the
    // last picture back to the first.
    EXPECT_EQ(Value(Lines, "slide.from"), PageOf(5));
    EXPECT_EQ(Value(Lines, "slide.to"), PageOf(6));
    EXPECT_EQ(Value(Lines, "wrap.from"), PageOf(16));
    EXPECT_EQ(Value(Lines, "wrap.to"), PageOf(0));
}

} // namespace
