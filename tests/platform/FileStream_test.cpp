#include "FileStream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Exceptions.h"
#include "FileSystem.h"
#include "HelpFile.h"
#include "IniFile.h"
#include "TestFiles.h"

namespace {

TEST(Exceptions, CarryTheClassLibraryMessages) {
    EXPECT_EQ(EFOpenError("a.txt").Message(), "Cannot open file a.txt");
    EXPECT_EQ(EFCreateError("/x/b.txt").Message(), "Cannot create file /x/b.txt");
    EXPECT_EQ(EReadError().Message(), "Stream read error");
    EXPECT_EQ(EWriteError().Message(), "Stream write error");
    EXPECT_EQ(EWriteError::UnableToWrite("Settings.ini").Message(),
              "Unable to write to Settings.ini");
    EXPECT_EQ(EListError(-1).Message(), "List index out of bounds (-1)");
    EXPECT_EQ(EListError(7).Message(), "List index out of bounds (7)");
    EXPECT_EQ(EConvertError("bad").Message(), "bad");
    const Exception& E = EFOpenError("c");
    EXPECT_STREQ(E.what(), "Cannot open file c");
}

std::string MessageOf(const std::string& Name) {
    try {
        TFileStream S(Name);
    } catch (const EFOpenError& E) {
        return E.Message();
    }
    return "no error";
}

TEST(FileStream, OpenErrorsNameTheFileAsGiven) {
    TempDir Dir;
    ASSERT_TRUE(CreateDir(Dir / "sub"));
    EXPECT_EQ(MessageOf("missing.txt"), "Cannot open file missing.txt");
    EXPECT_EQ(MessageOf(Dir / "sub"), "Cannot open file " + Dir / "sub");
    EXPECT_EQ(MessageOf(""), "Cannot open file ");
}

TEST(FileStream, ReadsWholeAndShortAndRaisesOnShortReadBuffer) {
    TempDir Dir;
    WriteTestFile(Dir / "f", "hello");
    TFileStream S(Dir / "f");
    EXPECT_EQ(S.Size(), 5);
    char Buffer[8];
    EXPECT_EQ(S.Read(Buffer, 2), 2u);
    EXPECT_EQ(S.ReadRest(), "llo");
    EXPECT_EQ(S.Read(Buffer, 8), 0u);
    EXPECT_EQ(S.Seek(1), 1);
    EXPECT_THROW(S.ReadBuffer(Buffer, 5), EReadError);
}

// A file that is no regular file is never read: a named pipe would wait for a writer for
// ever, /dev/zero would never end. Every reader of the platform refuses them at once; an
// alarm ends the test program if one waits after all.
TEST(FileStream, ReadingRefusesEverythingButARegularFile) {
    TempDir Dir;
    ASSERT_EQ(mkfifo((Dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink((Dir / "pipe").c_str(), (Dir / "link-to-pipe").c_str()), 0);
    const std::string SockPath = Dir / "socket";
    const TBoundSocket Sock(SockPath);
    ASSERT_GE(Sock.Fd(), 0);
    alarm(20);
    for (const std::string& Name : {Dir / "pipe", Dir / "link-to-pipe", SockPath,
                                    std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(MessageOf(Name), "Cannot open file " + Name);
        EXPECT_EQ(TIniFile(Name).ReadString("Settings", "A", "default"), "default");
        EXPECT_FALSE(CHelpFile::Load(Name).has_value());
    }
    alarm(0);

    // A link to a regular file reads as the file.
    WriteTestFile(Dir / "plain", "text");
    ASSERT_EQ(symlink((Dir / "plain").c_str(), (Dir / "link").c_str()), 0);
    EXPECT_EQ(TFileStream(Dir / "link").ReadRest(), "text");
}

} // namespace
