// The byte source the readers pull from: a file read with ordinary reads, or bytes in memory,
// and what the readers make of a file that changes while they read it.
#include "ByteSource.h"
#include "FittedPicture.h"
#include "PictureReaders.h"

#include "JpegStructure.h"
#include "SampleData.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t Size) {
    std::vector<std::uint8_t> Bytes(Size);
    for (std::size_t I = 0; I < Size; ++I) {
        Bytes[I] = std::uint8_t(I * 7 + I / 251);
    }
    return Bytes;
}

// Sets the file's modification time well into the past, so that a rewrite within the same
// clock tick still shows as a change.
void MakeOld(const std::string& Path) {
    const timespec Times[2] = {{1000000000, 0}, {1000000000, 0}};
    // Both the access and the modification time are set; flags 0 follows symbolic links.
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

void Append(const std::string& Path, std::size_t Count) {
    // Appends Count bytes of 0x55 to the end of the file, so it grows and keeps its first bytes.
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(Fd, 0);
    const std::vector<std::uint8_t> More(Count, 0x55);
    ASSERT_EQ(::write(Fd, More.data(), More.size()), ssize_t(More.size()));
    ::close(Fd);
}

// Flips the second half of the bytes with XOR 0x5A and writes them from offset 0. The size stays
// the same, so only the content and the modification time show the change.
void Rewrite(const std::string& Path) {
    auto Bytes = ReadWholeFile(Path);
    for (std::size_t I = Bytes.size() / 2; I < Bytes.size(); ++I) {
        Bytes[I] ^= 0x5A;
    }
    const int Fd = ::open(Path.c_str(), O_WRONLY); // in place, as a copy over it writes
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::pwrite(Fd, Bytes.data(), Bytes.size(), 0), ssize_t(Bytes.size()));
    ::close(Fd);
}

// The ways a file changes under a reader.
struct TChange {
    const char* Name;
    std::function<void(const std::string&)> Apply;
};
// Each Apply changes the file in one way: cut to 100 bytes, 4096 bytes longer, or the same size
// with new content.
const TChange kChanges[] = {
    {"cut short", [](const std::string& P) { ASSERT_EQ(::truncate(P.c_str(), 100), 0); }},
    {"grown", [](const std::string& P) { Append(P, 4096); }},
    {"rewritten", [](const std::string& P) { Rewrite(P); }},
};

} // namespace

TEST(ByteSource, FileAndMemoryGiveTheSameBytesAndEndAtTheirSize) {
    TempDir Dir;
    const auto Bytes = Pattern(100000);
    WriteTestBytes(Dir / "data", Bytes);
    TMemorySource Memory(Bytes.data(), Bytes.size());
    TFileSource File(Dir / "data");
    struct TRead {
        std::uint64_t Offset;
        std::size_t Count;
        bool Whole;
    };
    // A read is whole only when Offset + Count does not pass the size. 100000 with 0 bytes ends
    // exactly at the end and succeeds, but 100001 with 0 bytes starts past it and fails. ~0ull - 4
    // plus 8 wraps a 64-bit sum, and that read must still fail.
    const TRead Reads[] = {{0, 16, true},         {99990, 10, true},    {99990, 11, false},
                           {100000, 0, true},     {100001, 0, false},   {0, 100000, true},
                           {50000, 70000, false}, {~0ull - 4, 8, false}};
    for (TByteSource* Source :
         {static_cast<TByteSource*>(&Memory), static_cast<TByteSource*>(&File)}) {
        EXPECT_EQ(Source->Size(), 100000u);
        EXPECT_TRUE(Source->Unchanged());
        for (const TRead& R : Reads) {
            std::vector<std::uint8_t> Got(R.Count);
            EXPECT_EQ(Source->Read(R.Offset, Got.data(), R.Count), R.Whole)
                << R.Offset << " " << R.Count;
            if (R.Whole) {
                // Bytes are compared only for whole reads; a failed read's buffer is not checked.
                EXPECT_TRUE(std::equal(Got.begin(), Got.end(), Bytes.begin() + long(R.Offset)));
            }
        }
    }
}

TEST(ByteSource, StreamFillsItsBufferInOrderAndSkipsToTheEndAtMost) {
    const auto Bytes = Pattern(150000);
    TMemorySource Source(Bytes.data(), Bytes.size());
    TSourceStream Stream(Source);
    std::vector<std::uint8_t> Seen;
    while (true) {
        // Fill returns true even at the end, where it hands out a buffer of zero bytes.
        ASSERT_TRUE(Stream.Fill());
        if (Stream.Count() == 0) {
            break;
        }
        Seen.insert(Seen.end(), Stream.Data(), Stream.Data() + Stream.Count());
        // After each Fill, Position is the offset just past the buffer handed out.
        EXPECT_EQ(Stream.Position(), Seen.size());
    }
    EXPECT_EQ(Seen, Bytes);

    TSourceStream Skipping(Source);
    // After the skip, only the last 10 of the 150000 bytes remain for Fill.
    Skipping.Skip(149990);
    ASSERT_TRUE(Skipping.Fill());
    ASSERT_EQ(Skipping.Count(), 10u);
    EXPECT_EQ(Skipping.Data()[0], Bytes[149990]);
    // Skipping 1000 bytes past the end stops at the end instead of failing, leaving nothing.
    Skipping.Skip(1000);
    EXPECT_EQ(Skipping.Left(), 0u);
}

// A file cut short after it was opened is a failed read (a mapping would have raised SIGBUS);
// one grown, shrunk or rewritten is no longer what was opened.
TEST(ByteSource, AFileChangedAfterItWasOpenedShowsIt) {
    for (const TChange& Change : kChanges) {
        SCOPED_TRACE(Change.Name);
        TempDir Dir;
        const auto Bytes = Pattern(200000);
        WriteTestBytes(Dir / "data", Bytes);
        MakeOld(Dir / "data");
        TFileSource File(Dir / "data");
        std::vector<std::uint8_t> Got(1000);
        // One read before the change, so the source has used the file before it changes.
        ASSERT_TRUE(File.Read(199000, Got.data(), Got.size()));
        Change.Apply(Dir / "data");
        EXPECT_FALSE(File.Unchanged());
        // Size is still the size at opening, whichever way the file changed.
        EXPECT_EQ(File.Size(), 200000u);
        // The last 1000 bytes lie past a 100-byte cut, so only that read fails; grown and
        // rewritten files still give the bytes asked for.
        EXPECT_EQ(File.Read(199000, Got.data(), Got.size()),
                  std::string(Change.Name) != "cut short");
    }
}

namespace {

// Changes the file as soon as the reader has its header, then takes the rows.
class TChangingSink : public TPictureSink {
public:
    TChangingSink(std::function<void()> Change) : FChange(std::move(Change)) {}
    // Runs the change once the header is known, then returns true so the reader goes on to the
    // rows.
    bool Start(const TPictureInfo& Info) noexcept override {
        FWidth = Info.Width;
        FChange();
        return true;
    }
    // Accepts every row unseen; only the reader's outcome matters.
    bool Row(int, const std::uint8_t*) noexcept override { return true; }

private:
    std::function<void()> FChange;
    int FWidth = 0;
};

// Pictures larger than the readers' read-ahead, of each reader and layout.
struct TLargePicture {
    const char* Name;
    std::function<void(const std::string&)> Make;
};
const TLargePicture kLargePictures[] = {
    {"large.jpg",
     [](const std::string& P) {
         TTestJpegOptions O;
         O.Space = JCS_RGB;
         // A 1200 x 1200 RGB JPEG.
         ASSERT_TRUE(WriteTestJpeg(P, 1200, 1200, O));
     }},
    {"large.bmp",
     [](const std::string& P) {
         WriteTestBmp24(P, 300, 300, [](int X, int Y) {
             // 300 x 300 at 3 bytes a pixel is 270000 pixel bytes, over twice the 131072 of 128
             // KiB.
             return TestRgb{std::uint8_t(X), std::uint8_t(Y), std::uint8_t(X ^ Y)};
         });
     }},
    {"large.png",
     [](const std::string& P) {
         fs::copy_file(SampleData("libjpeg-turbo-testimages/monkey16.png"), P);
     }},
};

} // namespace

TEST(PictureReaders, AFileChangedWhileItIsReadIsUnreadable) {
    for (const TLargePicture& Picture : kLargePictures) {
        for (const TChange& Change : kChanges) {
            SCOPED_TRACE(std::string(Picture.Name) + ", " + Change.Name);
            TempDir Dir;
            const std::string Path = Dir / Picture.Name;
            Picture.Make(Path);
            ASSERT_GT(fs::file_size(Path), 128u * 1024) << "larger than the read-ahead";
            MakeOld(Path);
            TFileSource Source(Path);
            {
                TChangingSink Untouched([] {});
                EXPECT_NO_THROW(ReadPicture(PictureReaderFor(Path), Source, Untouched));
            }
            // The file changes inside Start, after the header and before the rows.
            TChangingSink Sink([&] { Change.Apply(Path); });
            EXPECT_THROW(ReadPicture(PictureReaderFor(Path), Source, Sink), EInvalidGraphic);
        }
    }
}

// A file shorter than its header says, at any length, is unreadable, not a crash.
TEST(PictureReaders, AFileShorterThanItsHeaderSaysIsUnreadable) {
    TempDir Dir;
    for (const TLargePicture& Picture : kLargePictures) {
        const std::string Path = Dir / Picture.Name;
        Picture.Make(Path);
        const auto Bytes = ReadWholeFile(Path);
        // Cuts from inside the header (10, 60 bytes) to just short of the end (size - 100), each
        // written anew under one cut name.
        for (const std::size_t Keep : {std::size_t(10), std::size_t(60), std::size_t(2000),
                                       Bytes.size() / 2, Bytes.size() - 100}) {
            SCOPED_TRACE(std::string(Picture.Name) + " cut to " + std::to_string(Keep));
            const std::string Cut = Dir / ("cut-" + std::string(Picture.Name));
            WriteTestBytes(Cut,
                           std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + long(Keep)));
            TDibGraphic Fitted;
            // Even StopReading, which may end early, must throw here and leave Fitted empty.
            EXPECT_THROW(LoadFittedPicture(Cut, 100, 100, Fitted, TUnfittedSize::StopReading),
                         EInvalidGraphic);
            EXPECT_TRUE(Fitted.Empty());
        }
    }
}

namespace {

// Counts the bytes a reader takes.
class TCountingSource : public TMemorySource {
public:
    using TMemorySource::TMemorySource;
    bool Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept override {
        // Counts the bytes asked for, whether or not the read succeeds.
        FTaken += Count;
        return TMemorySource::Read(Offset, Buffer, Count);
    }
    std::uint64_t Taken() const { return FTaken; }

private:
    std::uint64_t FTaken = 0;
};

// Writes V as two bytes, high byte first, at At and At + 1.
void PutBigEndian16(std::vector<std::uint8_t>& B, std::size_t At, unsigned V) {
    B[At] = std::uint8_t(V >> 8), B[At + 1] = std::uint8_t(V);
}

} // namespace

// A picture refused from its header costs that header, not the file: the readers pull their
// bytes header first. Each file declares a picture beyond the size limit, then 32 MB follow.
TEST(PictureReaders, AFileRefusedFromItsHeaderIsReadNoFurther) {
    TempDir Dir;
    ASSERT_TRUE(WriteTestJpeg(Dir / "a.jpg", 64, 64, {}));
    auto Jpeg = ReadWholeFile(Dir / "a.jpg");
    // In a JPEG baseline frame header (FF C0), the length takes 2 bytes and the precision 1, so
    // the height sits at I + 5 and the width at I + 7. Only the first such marker is changed.
    for (std::size_t I = 2; I + 8 < Jpeg.size(); ++I) {
        if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0) {
            PutBigEndian16(Jpeg, I + 5, 60000), PutBigEndian16(Jpeg, I + 7, 60000);
            break;
        }
    }
    auto Png = ReadWholeFile(SampleData("pngsuite/basn2c08.png"));
    // After the 8-byte signature, the 4-byte chunk length and the 4-byte type "IHDR", width and
    // height are big-endian at 16 and 20; 0xEA60 is 60000.
    Png[16] = Png[17] = 0, Png[18] = 0xEA, Png[19] = 0x60; // IHDR width 60000
    Png[20] = Png[21] = 0, Png[22] = 0xEA, Png[23] = 0x60; // and height
    WriteTestBmp24(Dir / "a.bmp", 8, 8, [](int, int) { return TestRgb{}; });
    auto Bmp = ReadWholeFile(Dir / "a.bmp");
    // BMP width and height are little-endian at 18 and 22; only the low two bytes change, since an
    // 8 x 8 picture leaves the high ones zero.
    Bmp[18] = 0x60, Bmp[19] = 0xEA, Bmp[22] = 0x60, Bmp[23] = 0xEA; // 60000 x 60000

    const struct {
        const char* Name;
        std::vector<std::uint8_t>& Bytes;
    } Cases[] = {{"huge.jpg", Jpeg}, {"huge.png", Png}, {"huge.bmp", Bmp}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case works on a copy, so the padding never reaches the shared vectors.
        std::vector<std::uint8_t> Bytes = C.Bytes;
        const std::size_t Header = Bytes.size();
        // 32 MiB of 0x41 follow the real file, so reading them all would exceed the 256 KiB limit
        // many times over.
        Bytes.resize(Header + (32u << 20), 0x41);
        TCountingSource Source(Bytes.data(), Bytes.size());
        TDibGraphic Fitted;
        EXPECT_THROW(LoadFittedPicture(Source, C.Name, 100, 100, Fitted, TUnfittedSize::ReadToEnd),
                     EInvalidGraphic);
        EXPECT_LE(Source.Taken(), 256u * 1024);
    }
}

// The programs read files, the fuzzers bytes: both give the same pixels, or the same error,
// for every sample picture.
TEST(LoadFittedPicture, FromBytesAndFromTheFileTheSamePixels) {
    int Compared = 0;
    for (const auto& Entry : fs::recursive_directory_iterator(SampleData())) {
        const std::string Path = Entry.path().string();
        // Skips directories and files that no reader claims.
        if (!Entry.is_regular_file() || !FindPictureReader(Path)) {
            continue;
        }
        const auto Bytes = ReadWholeFile(Path);
        TMemorySource Memory(Bytes.data(), Bytes.size());
        TDibGraphic FromFile, FromBytes;
        // The sentinel lets a success on one path and a throw on the other show as unequal
        // strings.
        std::string FileError = "(decoded)", BytesError = "(decoded)";
        try {
            LoadFittedPicture(Path, 172, 127, FromFile, TUnfittedSize::ReadToEnd);
        } catch (const std::exception& E) {
            FileError = E.what();
        }
        try {
            LoadFittedPicture(Memory, Path, 172, 127, FromBytes, TUnfittedSize::ReadToEnd);
        } catch (const std::exception& E) {
            BytesError = E.what();
        }
        EXPECT_EQ(FileError, BytesError) << Path;
        // ASSERT ends the test at the first file whose sizes differ, before rows are compared.
        ASSERT_EQ(FromFile.Width(), FromBytes.Width()) << Path;
        ASSERT_EQ(FromFile.Height(), FromBytes.Height()) << Path;
        for (int Y = 0; Y < FromFile.Height(); ++Y) {
            ASSERT_TRUE(std::equal(FromFile.ScanLine(Y), FromFile.ScanLine(Y) + FromFile.RowBytes(),
                                   FromBytes.ScanLine(Y)))
                << Path << " row " << Y;
        }
        ++Compared;
    }
    // More than 300 compared pictures shows the sample data was actually found and walked.
    EXPECT_GT(Compared, 300);
}
