// Whole albums generated from small fixture folders, compared byte for byte with the
// pages written out here line by line.
#include "GenerateFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gentest::GenerateTest;
using gentest::Join;
using gentest::WriteFile;

// The first line of every page's head.
const std::string Charset =
    R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)";

// The fixed part of every mouse-over link after its status text.
const std::string Tail =
    R"('; return true;" OnMouseOut="this.className='off'; window.status=''; return true;">)";

std::string Link(const std::string& Url, const std::string& Text) {
    return R"(<a href=")" + Url + R"(" OnMouseOver="this.className='over'; window.status=')" +
           Text + Tail + Text + "</a>";
}

class GoldenPages : public GenerateTest {};

// One index page with every block, picture pages with slide show, a description of two
// lines, names with a blank and an apostrophe.
TEST_F(GoldenPages, OnePageWithPicturePagesAndEverything) {
    AddPicture("z.bmp", 100);
    AddPicture("a b.jpg", 2048);
    AddPicture("c'est.png", 1536);
    WriteFile(Pics + "imgdesc.dat", "a b.jpg|Line one<br>Line two<br>\r\n");
    WriteFile(T / "assets/bg.jpg", "background");
    WriteFile(T / "assets/sound.mid", "sound");
    TAlbumSettings& S = AlbumSettings;
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    S.SlideShowDelay = 5;
    S.PreviousText = "Prev";
    S.NextText = "Next";
    S.IndexText = "Index";
    S.AlbumName = "Trip";
    S.AlbumHeader = "Summer 2001";
    S.AlbumFooter = "Made by me";
    S.Font = "Arial";
    S.LinkColor = "#FF0000";
    S.VLinkColor = "#00FF00";
    S.TableBorder = "1";
    S.UseTableBgColor = true;
    S.TableBgColor = "#123456";
    S.BgImage = T / "assets/bg.jpg";
    S.BgSound = T / "assets/sound.mid";
    S.SortKind = 1;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index.html");
    EXPECT_EQ(S.BgImage, Thumbs + "bg.jpg");
    EXPECT_EQ(S.BgSound, Thumbs + "sound.mid");
    EXPECT_EQ(gentest::ReadFile(Thumbs + "bg.jpg"), "background");

    const std::string Cell = R"(<td align="center" valign="center" width="100" height="100">)";
    const std::string Caption = R"(<td align="center" valign="top"><font size="2">)";
    // clang-format off
    EXPECT_EQ(Page(Pics + "index.html"),
              Join({
                  "<html>",
                  "<head>",
                  Charset,
                  R"(<meta name="DESCRIPTION" content="Summer 2001">)",
                  R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                  "<title>",
                  "Trip",
                  "</title>",
                  "</head>",
                  R"(<body background="lvdata/bg.jpg" bgcolor="black" text="white" link="#FF0000" vlink="#00FF00">)",
                  R"(<bgsound src="lvdata/sound.mid">)",
                  R"(<font face="Arial">)",
                  "<p>",
                  "<center>",
                  R"(<h2><font color="white">Summer 2001</font></h2>)",
                  "</center>",
                  "&nbsp;",
                  "</p>",
                  "<p>",
                  "<center>",
                  R"(<table border="1" bgcolor="#123456">)",
                  "<tr>",
                  "<td><br></td>",
                  "<td><br></td>",
                  "<td><br></td>",
                  "</tr>",
                  R"(<tr id="row1">)",
                  Cell + R"(<a href="lvdata/a%20b.html" OnMouseOver="this.className='over'; window.status='a b.jpg)" + Tail + R"(<img src="lvdata/a%20b.jpg" border="0" alt="a b.jpg"></a></td>)",
                  Cell + R"(<a href="lvdata/c%27est.html" OnMouseOver="this.className='over'; window.status='c´est.png)" + Tail + R"(<img src="lvdata/c%27est.jpg" border="0" alt="c'est.png"></a></td>)",
                  Cell + R"(<a href="lvdata/z.html" OnMouseOver="this.className='over'; window.status='z.bmp)" + Tail + R"(<img src="lvdata/z.jpg" border="0" alt="z.bmp"></a></td>)",
                  "</tr>",
                  "<tr>",
                  Caption + R"(<a href ="lvdata/a%20b.html" OnMouseOver="this.className='over'; window.status='a b.jpg)" + Tail + R"(a b.jpg</a><br>01.02.2001<br>2 kB<br></font><p><br></p></td>)",
                  Caption + R"(<a href ="lvdata/c%27est.html" OnMouseOver="this.className='over'; window.status='c´est.png)" + Tail + R"(c'est.png</a><br>01.02.2001<br>2 kB<br></font><p><br></p></td>)",
                  Caption + R"(<a href ="lvdata/z.html" OnMouseOver="this.className='over'; window.status='z.bmp)" + Tail + R"(z.bmp</a><br>01.02.2001<br>0 kB<br></font><p><br></p></td>)",
                  "</tr>",
                  "</table>",
                  "</center>",
                  "</p>",
                  "<p>",
                  R"(<font size="2">)",
                  "<center>",
                  "<br>",
                  "Made by me",
                  "</center>",
                  "</font>",
                  "</p>",
                  "</font>",
                  "</body>",
                  "</html>",
              }));
    // clang-format on

    // The three picture pages share everything but these lines.
    struct PictureCase {
        std::string File, Name, Refresh, Nav, Img;
        bool Described;
    };
    const std::string IndexLink =
        R"( | <a href="../index.html#row1" OnMouseOver="this.className='over'; window.status='Index)" +
        Tail + "Index</a> | ";
    const PictureCase Cases[] = {
        {"a b.html", "a b.jpg", "c%27est.html", "Prev" + IndexLink + Link("c%27est.html", "Next"),
         R"(<img src="../a%20b.jpg" alt="a b.jpg, 01.02.2001, 2 kB">)", true},
        {"c'est.html", "c'est.png", "z.html",
         Link("a%20b.html", "Prev") + IndexLink + Link("z.html", "Next"),
         R"(<img src="../c%27est.png" alt="c'est.png, 01.02.2001, 2 kB">)", false},
        {"z.html", "z.bmp", "a%20b.html", Link("c%27est.html", "Prev") + IndexLink + "Next",
         R"(<img src="../z.bmp" alt="z.bmp, 01.02.2001, 0 kB">)", false},
    };
    for (const PictureCase& C : Cases) {
        SCOPED_TRACE(C.File);
        std::vector<std::string> Lines = {
            "<html>",
            "<head>",
            Charset,
            R"(<meta name="DESCRIPTION" content=")" + C.Name + R"(">)",
            R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
            R"(<meta http-equiv="REFRESH" content=5;url=")" + C.Refresh + R"(">)",
            "<title>",
            C.Name,
            "</title>",
            "</head>",
            R"(<body background="bg.jpg" bgcolor="black" text="white" link="#FF0000" vlink="#00FF00">)",
            R"(<bgsound src="sound.mid">)",
            R"(<font face="Arial">)",
            "<p>",
            "<center>",
            R"(<font size="3">)",
            C.Nav,
            "</font>",
            "</center>",
            "</p>",
            "<p>",
            "<center>",
            C.Img,
            "</center>",
            "</p>",
        };
        if (C.Described)
            Lines.insert(Lines.end(), {"<p>", "<center>", "<table>", "<tr>", "<td>",
                                       R"(<font size="2">)", "Line one<br>Line two<br>", "</font>",
                                       "</td>", "</tr>", "</table>", "</center>", "</p>"});
        Lines.insert(Lines.end(),
                     {"<p>", R"(<font size="2">)", "<center>", "<br>", "Made by me", "</center>",
                      "</font>", "</p>", "</font>", "</body>", "</html>"});
        EXPECT_EQ(Page(Thumbs + C.File), Join(Lines));
    }
}

// Thirteen pictures, six per row, one row per page: pages of 6, 6 and 1 with the
// navigation block, no title, heading or footer, captions with the date only, the table
// colour switched off.
TEST_F(GoldenPages, ThreeIndexPagesWithoutPicturePages) {
    for (int I = 1; I <= 13; ++I)
        AddPicture((I < 10 ? "p0" : "p") + std::to_string(I) + ".jpg");
    TAlbumSettings& S = AlbumSettings;
    S.AlbumName = "";
    S.AlbumHeader = "";
    S.AlbumFooter = "";
    S.ShowFileName = false;
    S.ShowFileSize = false;
    S.TableBgColor = "#FFFFFF";
    S.PreviousText = "&lt;&lt; back"; // settings texts go into the page unchanged
    S.NextText = "more &gt;&gt;";
    S.SortKind = 1;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index001.html");
    EXPECT_FALSE(gentest::Exists(Pics + "index.html"));
    EXPECT_FALSE(gentest::Exists(Pics + "index004.html"));
    const std::string Back = "&lt;&lt; back";
    const std::string More = "more &gt;&gt;";
    const std::vector<std::string> NavLines = {
        Back + " | " + Link("index002.html", More),
        Link("index001.html", Back) + " | " + Link("index003.html", More),
        Link("index002.html", Back) + " | " + More,
    };
    for (int P = 0; P < 3; ++P) {
        SCOPED_TRACE(P + 1);
        std::vector<std::string> Lines = {
            "<html>",
            "<head>",
            Charset,
            R"(<meta name="DESCRIPTION" content="">)",
            R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
            "</head>",
            R"(<body bgcolor="black" text="white" link="" vlink="">)",
            "<p>",
            "<center>",
            R"(<font size="3">)",
            NavLines[P],
            "</font>",
            "</center>",
            "&nbsp;",
            "</p>",
            "<p>",
            "<center>",
            R"(<table border="0">)",
            "<tr>",
            "<td><br></td>",
            "<td><br></td>",
            "<td><br></td>",
            "<td><br></td>",
            "<td><br></td>",
            "<td><br></td>",
            "</tr>",
            R"(<tr id="row1">)",
        };
        const int First = P * 6 + 1;
        const int Last = P == 2 ? 13 : First + 5;
        for (int I = First; I <= Last; ++I) {
            const std::string Name = (I < 10 ? "p0" : "p") + std::to_string(I) + ".jpg";
            Lines.push_back(
                R"(<td align="center" valign="center" width="100" height="100"><a href=")" + Name +
                R"(" OnMouseOver="this.className='over'; window.status=')" + Name + Tail +
                R"(<img src="lvdata/)" + Name + R"(" border="0" alt=")" + Name + R"("></a></td>)");
        }
        Lines.insert(Lines.end(), {"</tr>", "<tr>"});
        for (int I = First; I <= Last; ++I)
            Lines.push_back(
                R"(<td align="center" valign="top"><font size="2">01.02.2001<br></font><p><br></p></td>)");
        Lines.insert(Lines.end(), {"</tr>", "</table>", "</center>", "</p>", "</body>", "</html>"});
        EXPECT_EQ(Page(Pics + "index00" + std::to_string(P + 1) + ".html"), Join(Lines));
    }
}

// One picture whose name holds "å", a blank and "<", ">": the safe form in texts and
// attributes, percent-encoding in URLs. Border 2 gives 104 x 104 cells, all captions off
// give no caption row, the slide show of a single picture refreshes to itself, and empty
// link texts still give the index link.
TEST_F(GoldenPages, SinglePictureAlbumWithSafeNameAndBorder) {
    const std::string Name = "\xC3\xA5 <b>.png";
    AddPicture(Name, 500);
    TAlbumSettings& S = AlbumSettings;
    S.AlbumFileName = "photos.htm";
    S.ThumbDirectory = "album";
    S.GenerateHTMLImages = true;
    S.SlideShow = true;
    S.ThumbnailBorder = "2";
    S.ShowFileName = false;
    S.ShowFileTime = false;
    S.ShowFileSize = false;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "photos.htm");
    const std::string Safe = "\xC3\xA5 &lt;b&gt;.png";
    const std::string Url = "%C3%A5%20%3Cb%3E";
    // clang-format off
    EXPECT_EQ(Page(Pics + "photos.htm"),
              Join({
                  "<html>",
                  "<head>",
                  Charset,
                  R"(<meta name="DESCRIPTION" content="New Album">)",
                  R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                  "<title>",
                  "My Album",
                  "</title>",
                  "</head>",
                  R"(<body bgcolor="black" text="white" link="" vlink="">)",
                  "<p>",
                  "<center>",
                  R"(<h2><font color="white">New Album</font></h2>)",
                  "</center>",
                  "&nbsp;",
                  "</p>",
                  "<p>",
                  "<center>",
                  R"(<table border="0">)",
                  "<tr>",
                  "<td><br></td>",
                  "</tr>",
                  R"(<tr id="row1">)",
                  R"(<td align="center" valign="center" width="104" height="104"><a href="album/)" + Url + R"(.html" OnMouseOver="this.className='over'; window.status=')" + Safe + Tail + R"(<img src="album/)" + Url + R"(.jpg" border="2" alt=")" + Safe + R"("></a></td>)",
                  "</tr>",
                  "</table>",
                  "</center>",
                  "</p>",
                  "</body>",
                  "</html>",
              }));
    // clang-format on
    // clang-format off
    EXPECT_EQ(Page(Pics + "album/\xC3\xA5 <b>.html"),
              Join({
                  "<html>",
                  "<head>",
                  Charset,
                  R"(<meta name="DESCRIPTION" content=")" + Safe + R"(">)",
                  R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                  R"(<meta http-equiv="REFRESH" content=0;url=")" + Url + R"(.html">)",
                  "<title>",
                  Safe,
                  "</title>",
                  "</head>",
                  R"(<body bgcolor="black" text="white" link="" vlink="">)",
                  "<p>",
                  "<center>",
                  R"(<font size="3">)",
                  R"( | <a href="../photos.htm#row1" OnMouseOver="this.className='over'; window.status=')" + Tail + "</a> | ",
                  "</font>",
                  "</center>",
                  "</p>",
                  "<p>",
                  "<center>",
                  R"(<img src="../)" + Url + R"(.png" alt=")" + Safe + R"(">)",
                  "</center>",
                  "</p>",
                  "</body>",
                  "</html>",
              }));
    // clang-format on
}

// Two rows on a page and picture pages across two index pages: the second row's anchor
// and the picture pages' index links name the row that holds the thumbnail, the first
// picture of page 2 goes back to the last of page 1, and every colour, size and border
// setting lands where it belongs.
TEST_F(GoldenPages, TwoRowsPerPageWithPicturePagesAcrossPages) {
    for (const char* Name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        AddPicture(Name);
    TAlbumSettings& S = AlbumSettings;
    S.ThumbsPerRow = 2;
    S.ThumbRowsPerFile = 2;
    S.GenerateHTMLImages = true;
    S.AlbumName = "T";
    S.AlbumHeader = "H";
    S.HeaderSize = "h1";
    S.HeaderColor = "yellow";
    S.TextColor = "silver";
    S.BgColor = "navy";
    S.FontSize = "4";
    S.TableBorder = "3";
    S.PreviousText = "Back";
    S.NextText = "On";
    S.IndexText = "Up";
    S.ShowFileTime = false;

    Generate();

    EXPECT_EQ(GetErrorLog(), "");
    EXPECT_EQ(FirstPageName, "index001.html");
    const auto Cell = [](const std::string& X) {
        return R"(<td align="center" valign="center" width="100" height="100"><a href="lvdata/)" +
               X + R"(.html" OnMouseOver="this.className='over'; window.status=')" + X + ".jpg" +
               Tail + R"(<img src="lvdata/)" + X + R"(.jpg" border="0" alt=")" + X +
               R"(.jpg"></a></td>)";
    };
    const auto Caption = [](const std::string& X) {
        return R"(<td align="center" valign="top"><font size="4"><a href ="lvdata/)" + X +
               R"(.html" OnMouseOver="this.className='over'; window.status=')" + X + ".jpg" + Tail +
               X + R"(.jpg</a><br>1 kB<br></font><p><br></p></td>)";
    };
    // clang-format off
    EXPECT_EQ(Page(Pics + "index001.html"),
              Join({
                  "<html>",
                  "<head>",
                  Charset,
                  R"(<meta name="DESCRIPTION" content="H">)",
                  R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                  "<title>",
                  "T",
                  "</title>",
                  "</head>",
                  R"(<body bgcolor="navy" text="silver" link="" vlink="">)",
                  "<p>",
                  "<center>",
                  R"(<font size="5">)",
                  "Back | " + Link("index002.html", "On"),
                  "</font>",
                  "</center>",
                  "&nbsp;",
                  "</p>",
                  "<p>",
                  "<center>",
                  R"(<h1><font color="yellow">H</font></h1>)",
                  "</center>",
                  "&nbsp;",
                  "</p>",
                  "<p>",
                  "<center>",
                  R"(<table border="3">)",
                  "<tr>",
                  "<td><br></td>",
                  "<td><br></td>",
                  "</tr>",
                  R"(<tr id="row1">)",
                  Cell("a"),
                  Cell("b"),
                  "</tr>",
                  "<tr>",
                  Caption("a"),
                  Caption("b"),
                  "</tr>",
                  R"(<tr id="row2">)",
                  Cell("c"),
                  Cell("d"),
                  "</tr>",
                  "<tr>",
                  Caption("c"),
                  Caption("d"),
                  "</tr>",
                  "</table>",
                  "</center>",
                  "</p>",
                  "</body>",
                  "</html>",
              }));
    // clang-format on
    struct PictureCase {
        std::string X, Nav;
    };
    const auto Up = [](const std::string& Url) {
        return R"( | <a href="../)" + Url +
               R"(" OnMouseOver="this.className='over'; window.status='Up)" + Tail + "Up</a> | ";
    };
    const PictureCase Cases[] = {
        {"a", "Back" + Up("index001.html#row1") + Link("b.html", "On")},
        {"c", Link("b.html", "Back") + Up("index001.html#row2") + Link("d.html", "On")},
        {"e", Link("d.html", "Back") + Up("index002.html#row1") + "On"},
    };
    for (const PictureCase& C : Cases) {
        SCOPED_TRACE(C.X);
        EXPECT_EQ(Page(Thumbs + C.X + ".html"),
                  Join({
                      "<html>",
                      "<head>",
                      Charset,
                      R"(<meta name="DESCRIPTION" content=")" + C.X + R"(.jpg">)",
                      R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                      "<title>",
                      C.X + ".jpg",
                      "</title>",
                      "</head>",
                      R"(<body bgcolor="navy" text="silver" link="" vlink="">)",
                      "<p>",
                      "<center>",
                      R"(<font size="5">)",
                      C.Nav,
                      "</font>",
                      "</center>",
                      "</p>",
                      "<p>",
                      "<center>",
                      R"(<img src="../)" + C.X + R"(.jpg" alt=")" + C.X + R"(.jpg, 1 kB">)",
                      "</center>",
                      "</p>",
                      "</body>",
                      "</html>",
                  }));
    }
}

// The caption's visible name in whole pages: cut to NameMaxLen, extension dropped.
TEST_F(GoldenPages, CaptionNamesInThePage) {
    struct Case {
        std::string File;
        int MaxLen;
        bool Ext;
        std::string Visible;
    };
    const Case Cases[] = {
        {"DSC_0001_holiday.jpg", 14, true, "DSC_0001_ho..."},
        {"DSC_0001_holiday.jpg", 4, true, "D..."},
        {"DSC_0001_holiday.jpg", 3, true, "DSC"},
        {"DSC_0001_holiday.jpg", 0, true, ""},
        {"exactly14b.jpg", 14, true, "exactly14b.jpg"},
        {"holiday.2001.jpg", 14, false, "holiday.2001"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File + " " + std::to_string(C.MaxLen));
        gentest::TempDir D;
        Pics = D.Path;
        AddPicture(C.File);
        ResetAlbumSettings();
        Configure();
        TAlbumSettings& S = AlbumSettings;
        S.AlbumName = "";
        S.AlbumHeader = "";
        S.ShowFileTime = false;
        S.ShowFileSize = false;
        S.NameMaxLen = C.MaxLen;
        S.ShowFileExtension = C.Ext;

        Generate();

        // clang-format off
        EXPECT_EQ(
            Page(Pics + "index.html"),
            Join({
                "<html>",
                "<head>",
                Charset,
                R"(<meta name="DESCRIPTION" content="">)",
                R"(<meta name="GENERATOR" content="Lumivar 2.0">)",
                "</head>",
                R"(<body bgcolor="black" text="white" link="" vlink="">)",
                "<p>",
                "<center>",
                R"(<table border="0">)",
                "<tr>",
                "<td><br></td>",
                "</tr>",
                R"(<tr id="row1">)",
                R"(<td align="center" valign="center" width="100" height="100"><a href=")" + C.File + R"(" OnMouseOver="this.className='over'; window.status=')" + C.File + Tail + R"(<img src="lvdata/)" + C.File + R"(" border="0" alt=")" + C.File + R"("></a></td>)",
                "</tr>",
                "<tr>",
                R"(<td align="center" valign="top"><font size="2"><a href =")" + C.File + R"(" OnMouseOver="this.className='over'; window.status=')" + C.File + Tail + C.Visible + R"(</a><br></font><p><br></p></td>)",
                "</tr>",
                "</table>",
                "</center>",
                "</p>",
                "</body>",
                "</html>",
            }));
        // clang-format on
        FreeItems();
    }
}

} // namespace
