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
    const Exception& e = EFOpenError("c");
    EXPECT_STREQ(e.what(), "Cannot open file c");
}

template <typename E> std::string MessageOf(const std::string& name, TFileStream::Mode mode) {
    try {
        TFileStream s(name, mode);
    } catch (const E& e) {
        return e.Message();
    }
    return "no error";
}

TEST(FileStream, OpenAndCreateErrorsNameTheFileAsGiven) {
    TempDir dir;
    ASSERT_TRUE(CreateDir(dir / "sub"));
    WriteTestFile(dir / "file", "x");
    using M = TFileStream::Mode;
    EXPECT_EQ(MessageOf<EFOpenError>("missing.txt", M::OpenRead), "Cannot open file missing.txt");
    EXPECT_EQ(MessageOf<EFOpenError>(dir / "sub", M::OpenRead), "Cannot open file " + dir / "sub");
    EXPECT_EQ(MessageOf<EFOpenError>(dir / "missing", M::OpenWrite),
              "Cannot open file " + dir / "missing");
    EXPECT_EQ(MessageOf<EFCreateError>(dir / "sub", M::Create),
              "Cannot create file " + dir / "sub");
    EXPECT_EQ(MessageOf<EFCreateError>(dir / "file/x", M::Create),
              "Cannot create file " + dir / "file/x");
    EXPECT_EQ(MessageOf<EFCreateError>(dir / "file", M::CreateNew),
              "Cannot create file " + dir / "file");
    EXPECT_EQ(MessageOf<EFCreateError>("", M::Create), "Cannot create file ");
}

TEST(FileStream, CreateEmptiesAndOpenWriteKeeps) {
    TempDir dir;
    const std::string f = dir / "f";
    WriteTestFile(f, "abcdef");
    {
        TFileStream s(f, TFileStream::Mode::OpenWrite);
        s.WriteText("XY");
    }
    EXPECT_EQ(ReadTestFile(f), "XYcdef");
    {
        TFileStream s(f, TFileStream::Mode::Create);
        EXPECT_EQ(s.Size(), 0);
        s.WriteText("new");
        s.Close();
        s.Close();
    }
    EXPECT_EQ(ReadTestFile(f), "new");
}

TEST(FileStream, ReadsWholeAndShortAndRaisesOnShortReadBuffer) {
    TempDir dir;
    WriteTestFile(dir / "f", "hello");
    TFileStream s(dir / "f", TFileStream::Mode::OpenRead);
    EXPECT_EQ(s.Size(), 5);
    char buffer[8];
    EXPECT_EQ(s.Read(buffer, 2), 2u);
    EXPECT_EQ(s.ReadRest(), "llo");
    EXPECT_EQ(s.Read(buffer, 8), 0u);
    EXPECT_EQ(s.Seek(1), 1);
    EXPECT_THROW(s.ReadBuffer(buffer, 5), EReadError);
    EXPECT_EQ(s.Write("x", 1), 0u) << "opened for reading";
}

TEST(FileStream, AFullDiskRaisesStreamWriteError) {
    TFileStream s("/dev/full", TFileStream::Mode::OpenWrite);
    try {
        s.WriteText("data");
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

// A file that is no regular file is never read: a named pipe would wait for a writer for
// ever, /dev/zero would never end. Every reader of the platform refuses them at once; an
// alarm ends the test program if one waits after all.
TEST(FileStream, ReadingRefusesEverythingButARegularFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink((dir / "pipe").c_str(), (dir / "link-to-pipe").c_str()), 0);
    const std::string sockPath = dir / "socket";
    const TBoundSocket sock(sockPath);
    ASSERT_GE(sock.Fd(), 0);
    alarm(20);
    for (const std::string& name : {dir / "pipe", dir / "link-to-pipe", sockPath,
                                    std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf<EFOpenError>(name, TFileStream::Mode::OpenRead),
                  "Cannot open file " + name);
        EXPECT_EQ(TIniFile(name).ReadString("Settings", "A", "default"), "default");
        EXPECT_FALSE(CHelpFile::Load(name).has_value());
    }
    alarm(0);

    // A link to a regular file reads as the file.
    WriteTestFile(dir / "plain", "text");
    ASSERT_EQ(symlink((dir / "plain").c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(TFileStream(dir / "link", TFileStream::Mode::OpenRead).ReadRest(), "text");
}

} // namespace
