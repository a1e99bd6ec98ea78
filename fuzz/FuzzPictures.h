// The body of the picture fuzzers, shared with the test that replays the kept inputs: one
// input through the programs' own road, the fitted decoding from a file and from bytes, with the
// properties every input must keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "ByteSource.h"
#include "FittedPicture.h"
#include "FuzzCommon.h"
#include "Picture.h"

namespace fuzz {

using TLoad = std::function<void(TDibGraphic&)>;

// What one fitted decoding must give: a true-colour picture inside the box, or an empty one
// (a fitted side of 0, or a failure).
inline void FitInto(const TLoad& Load, std::int32_t MaxWidth, std::int32_t MaxHeight) {
    TDibGraphic Fitted;
    try {
        Load(Fitted);
    } catch (const EInvalidGraphic&) {
        Check(Fitted.Empty(), "a failed decoding leaves the picture empty");
        return;
    } catch (const EZeroDivide&) {
        Check(Fitted.Empty(), "a failed fit leaves the picture empty");
        return;
    } catch (const EInvalidOp&) {
        Check(Fitted.Empty(), "a failed fit leaves the picture empty");
        return;
    }
    if (Fitted.Empty()) {
        return;
    }
    Check(Fitted.Width() >= 2 && Fitted.Width() <= MaxWidth && Fitted.Height() >= 2 &&
              Fitted.Height() <= MaxHeight,
          "fitted inside the box");
    Check(Fitted.PixelFormat() == TPixelFormat::pfTrueColor, "fitted as true colour");
    Check(Fitted.XDpi > 0 && Fitted.YDpi > 0, "a resolution");
}

// The input as a picture file of the extension, as the programs find their pictures: a file
// of this process in the temporary folder, removed when the object goes.
class TInputFile {
public:
    TInputFile(const std::uint8_t* Data, std::size_t Size, const std::string& Extension)
        : FPath((std::filesystem::temp_directory_path() /
                 ("lv-fuzz-" + std::to_string(::getpid()) + "." + Extension))
                    .string()) {
        const int Fd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        Check(Fd >= 0, "the input file can be made");
        std::size_t Done = 0;
        while (Done < Size) {
            const ssize_t N = ::write(Fd, Data + Done, Size - Done);
            Check(N > 0, "the input file can be written");
            Done += std::size_t(N);
        }
        ::close(Fd);
    }
    ~TInputFile() { ::unlink(FPath.c_str()); }
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Decodes Data as a picture of the extension as velaro makes a thumbnail (from the file, into
// its default box, stopping at a size that cannot be fitted) and as Tessivo makes its preview
// (into the preview's box, read to the end: its label of 176 x 131 less a margin of 2 on every
// side), the latter from the bytes in memory, which must read as the file does.
inline void Picture(const std::uint8_t* Data, std::size_t Size, const std::string& Extension) {
    {
        const TInputFile File(Data, Size, Extension);
        FitInto(
            [&](TDibGraphic& Fitted) {
                LoadFittedPicture(File.Path(), 100, 100, Fitted, TUnfittedSize::StopReading);
            },
            100, 100);
    }
    FitInto(
        [&](TDibGraphic& Fitted) {
            TMemorySource Source(Data, Size);
            LoadFittedPicture(Source, "x." + Extension, 172, 127, Fitted, TUnfittedSize::ReadToEnd);
        },
        172, 127);
}

} // namespace fuzz
