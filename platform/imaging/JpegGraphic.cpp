// The JPEG writer. libjpeg reports errors by longjmp: it is called only from CompressStep,
// which holds no objects with destructors; C++ objects live in SaveToFile, above it.
#include "JpegGraphic.h"

#include "Exceptions.h"
#include "ImagingErrors.h"
#include "NewFile.h"

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct TCompressJob {
    jpeg_compress_struct Info;
    jpeg_error_mgr ErrorMgr;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Created;
    // The stream goes into Out, which always holds the current buffer (libjpeg's own memory
    // destination frees a buffer it outgrows while the caller still points to it, so a
    // failure after that would free it twice).
    jpeg_destination_mgr Dest;
    unsigned char* Out; // malloc'ed, freed by the caller
    std::size_t OutCapacity;
    std::size_t OutSize;
    const TDibGraphic* Picture;
    int Quality;
    bool Progressive;
    std::uint8_t* RgbRow; // a grey row widened to RGB
};

extern "C" void CompressErrorExit(j_common_ptr Cinfo) {
    auto* Job = reinterpret_cast<TCompressJob*>(Cinfo);
    (*Cinfo->err->format_message)(Cinfo, Job->Message);
    std::longjmp(Job->Jump, 1);
}

extern "C" void CompressEmitMessage(j_common_ptr, int) {}

[[noreturn]] void OutOfMemory(j_compress_ptr Cinfo) {
    Cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
    Cinfo->err->msg_parm.i[0] = 0;
    (*Cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(Cinfo));
    std::abort(); // error_exit never returns
}

extern "C" void InitDestination(j_compress_ptr Cinfo) {
    auto* Job = reinterpret_cast<TCompressJob*>(Cinfo);
    if (!Job->Out) {
        Job->Out = static_cast<unsigned char*>(std::malloc(4096));
        if (!Job->Out) {
            OutOfMemory(Cinfo);
        }
        Job->OutCapacity = 4096;
    }
    Job->Dest.next_output_byte = Job->Out;
    Job->Dest.free_in_buffer = Job->OutCapacity;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr Cinfo) {
    auto* Job = reinterpret_cast<TCompressJob*>(Cinfo);
    const std::size_t Used = Job->OutCapacity;
    auto* Bigger = static_cast<unsigned char*>(std::realloc(Job->Out, 2 * Used));
    if (!Bigger) {
        OutOfMemory(Cinfo); // Out still holds the old buffer
    }
    Job->Out = Bigger;
    Job->OutCapacity = 2 * Used;
    Job->Dest.next_output_byte = Bigger + Used;
    Job->Dest.free_in_buffer = Used;
    return TRUE;
}

extern "C" void TermDestination(j_compress_ptr Cinfo) {
    auto* Job = reinterpret_cast<TCompressJob*>(Cinfo);
    Job->OutSize = Job->OutCapacity - Job->Dest.free_in_buffer;
}

unsigned Density(int Dpi) {
    return Dpi < 0 ? 0 : Dpi > 65535 ? 65535 : unsigned(Dpi);
}

// Only plain data here (see above).
bool CompressStep(TCompressJob* Job) {
    if (setjmp(Job->Jump)) {
        return false;
    }
    jpeg_compress_struct& C = Job->Info;
    C.err = jpeg_std_error(&Job->ErrorMgr);
    Job->ErrorMgr.error_exit = CompressErrorExit;
    Job->ErrorMgr.emit_message = CompressEmitMessage;
    jpeg_create_compress(&C);
    Job->Created = true;
    Job->Dest.init_destination = InitDestination;
    Job->Dest.empty_output_buffer = EmptyOutputBuffer;
    Job->Dest.term_destination = TermDestination;
    C.dest = &Job->Dest;
    const TDibGraphic& Pic = *Job->Picture;
    C.image_width = JDIMENSION(Pic.Width());
    C.image_height = JDIMENSION(Pic.Height());
    C.input_components = 3;
    C.in_color_space = JCS_RGB;
    jpeg_set_defaults(&C); // YCbCr 4:2:0, JFIF 1.01, integer DCT, no restarts, no smoothing
    jpeg_set_quality(&C, Job->Quality, TRUE);
    if (Job->Progressive) {
        jpeg_simple_progression(&C);
        C.optimize_coding = TRUE;
    }
    C.write_JFIF_header = TRUE;
    C.density_unit = 1;
    C.X_density = UINT16(Density(Pic.XDpi));
    C.Y_density = UINT16(Density(Pic.YDpi));
    jpeg_start_compress(&C, TRUE);
    const bool Grey = Pic.PixelFormat() == TPixelFormat::pfGrey256;
    while (C.next_scanline < C.image_height) {
        const int Y = int(C.next_scanline);
        const std::uint8_t* In = Pic.ScanLine(Y);
        JSAMPROW Row;
        if (Grey) {
            for (int X = 0; X < Pic.Width(); ++X) {
                const TPaletteEntry E =
                    In[X] < Pic.Palette.size() ? Pic.Palette[In[X]] : TPaletteEntry{};
                Job->RgbRow[3 * X] = E.Red, Job->RgbRow[3 * X + 1] = E.Green,
                                Job->RgbRow[3 * X + 2] = E.Blue;
            }
            Row = Job->RgbRow;
        } else {
            Row = const_cast<JSAMPROW>(In);
        }
        jpeg_write_scanlines(&C, &Row, 1);
    }
    jpeg_finish_compress(&C);
    return true;
}

struct TJobGuard {
    TCompressJob* Job;
    ~TJobGuard() {
        if (Job->Created) {
            jpeg_destroy_compress(&Job->Info);
        }
        std::free(Job->Out);
    }
};

} // namespace

void TJpegGraphic::SaveToFile(const std::string& FileName) const {
    // The stream goes into a new file that takes FileName's place only when complete
    // (TNewFile): a failed write leaves the old file as it was. What the picture refuses is
    // refused after the creation, as before, so FileName is then left as an empty file.
    TNewFile File(FileName);
    const auto Refuse = [&File](const std::string& Message) {
        File.Commit();
        return EInvalidGraphic(Message);
    };
    if (Empty() ||
        (PixelFormat() != TPixelFormat::pfGrey256 && PixelFormat() != TPixelFormat::pfTrueColor)) {
        throw Refuse("JPEG images must be 256 greys or true colour");
    }
    if (Quality < 1 || Quality > 100) {
        throw Refuse("JPEG quality must be between 1 and 100");
    }

    std::unique_ptr<TCompressJob> Job;
    std::unique_ptr<std::uint8_t[]> RgbRow;
    try {
        Job = std::make_unique<TCompressJob>();
        RgbRow = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(Width()) * 3);
    } catch (const std::bad_alloc&) {
        throw Refuse("Out of memory");
    }
    Job->Picture = this;
    Job->Quality = Quality;
    Job->Progressive = Progressive;
    Job->RgbRow = RgbRow.get();
    const TJobGuard Guard{Job.get()};
    if (!CompressStep(Job.get())) {
        throw Refuse(Job->Message);
    }
    try {
        File.Write(Job->Out, Job->OutSize);
        File.Commit();
    } catch (const EWriteError&) {
        throw EWriteError::UnableToWrite(FileName);
    }
}
