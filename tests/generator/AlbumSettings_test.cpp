/*
 * Checks the global AlbumSettings and FirstPageName: the values they hold when the program starts,
 * and that ResetAlbumSettings brings them back after changes. The first test reads the globals
 * untouched, so it depends on running before any test that assigns them. With a shuffled test
 * order it could see changed values.
 */
#include "Album.h"

#include <gtest/gtest.h>

namespace {

// The values at program start, before anything is assigned; checked before any test
// of this program changes them.
TEST(AlbumSettings, BuiltInDefaultsHoldAtStart) {
    // The reference reads the live global rather than a copy.
    const TAlbumSettings& S = AlbumSettings;
    EXPECT_EQ(S.AlbumFileName, "index.html");
    EXPECT_EQ(S.AlbumDirectory, ".");
    EXPECT_EQ(S.ThumbDirectory, "album");
    EXPECT_FALSE(S.EraseExistingFiles);
    EXPECT_EQ(S.EmptyThumbnail, "empty.jpg");
    EXPECT_FALSE(S.GenerateHTMLImages);
    EXPECT_EQ(S.NameMaxLen, 14);
    EXPECT_EQ(S.Font, "");
    EXPECT_FALSE(S.SlideShow);
    EXPECT_EQ(S.SlideShowDelay, 0);
    EXPECT_TRUE(S.ShowFileName);
    EXPECT_TRUE(S.ShowFileExtension);
    EXPECT_TRUE(S.ShowFileTime);
    EXPECT_TRUE(S.ShowFileSize);
    EXPECT_EQ(S.SortKind, 0);
    EXPECT_EQ(S.PreviousText, "");
    EXPECT_EQ(S.NextText, "");
    EXPECT_EQ(S.IndexText, "");
    EXPECT_EQ(S.ThumbsPerRow, 6);
    EXPECT_EQ(S.ThumbRowsPerFile, 1);
    EXPECT_EQ(S.ThumbGeometryW, 100);
    EXPECT_EQ(S.ThumbGeometryH, 100);
    EXPECT_EQ(S.AlbumName, "My Album");
    EXPECT_EQ(S.HeaderColor, "white");
    EXPECT_EQ(S.HeaderSize, "h2");
    EXPECT_EQ(S.AlbumHeader, "New Album");
    EXPECT_EQ(S.AlbumFooter, "");
    EXPECT_EQ(S.ThumbnailBorder, "0");
    EXPECT_EQ(S.TableBorder, "0");
    EXPECT_EQ(S.FontSize, "2");
    EXPECT_EQ(S.TextColor, "white");
    EXPECT_EQ(S.BgColor, "black");
    EXPECT_EQ(S.TableBgColor, "");
    EXPECT_FALSE(S.UseTableBgColor);
    EXPECT_EQ(S.BgImage, "");
    EXPECT_EQ(S.BgSound, "");
    EXPECT_EQ(S.LinkColor, "");
    EXPECT_EQ(S.VLinkColor, "");
    EXPECT_EQ(FirstPageName, "");
}

// A string, an integer, a path and the separate FirstPageName are changed, so the reset is seen to
// cover each kind.
TEST(AlbumSettings, ResetRestoresTheDefaults) {
    AlbumSettings.AlbumDirectory = "/pics/";
    AlbumSettings.ThumbsPerRow = 3;
    AlbumSettings.BgImage = "/pics/album/bg.jpg";
    FirstPageName = "index001.html";
    ResetAlbumSettings();
    EXPECT_EQ(AlbumSettings.AlbumDirectory, ".");
    EXPECT_EQ(AlbumSettings.ThumbsPerRow, 6);
    EXPECT_EQ(AlbumSettings.BgImage, "");
    EXPECT_EQ(FirstPageName, "");
}

} // namespace
