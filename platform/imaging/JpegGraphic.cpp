// The JPEG writer. libjpeg reports errors by longjmp: it is called only from CompressStep,
// which holds no objects with destructors; C++ objects live in SaveToFile, above it.
#include "JpegGraphic.h"

#include "ImagingErrors.h"

#include <csetjmp>
#include <cstdio>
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

extern "C" void CompressErrorExit(j_common_ptr cinfo) {
    auto* job = reinterpret_cast<TCompressJob*>(cinfo);
    (*cinfo->err->format_message)(cinfo, job->Message);
    std::longjmp(job->Jump, 1);
}

extern "C" void CompressEmitMessage(j_common_ptr, int) {}

[[noreturn]] void OutOfMemory(j_compress_ptr cinfo) {
    cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
    cinfo->err->msg_parm.i[0] = 0;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    std::abort(); // error_exit never returns
}

extern "C" void InitDestination(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TCompressJob*>(cinfo);
    if (!job->Out) {
        job->Out = static_cast<unsigned char*>(std::malloc(4096));
        if (!job->Out)
            OutOfMemory(cinfo);
        job->OutCapacity = 4096;
    }
    job->Dest.next_output_byte = job->Out;
    job->Dest.free_in_buffer = job->OutCapacity;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TCompressJob*>(cinfo);
    const std::size_t used = job->OutCapacity;
    auto* bigger = static_cast<unsigned char*>(std::realloc(job->Out, 2 * used));
    if (!bigger)
        OutOfMemory(cinfo); // Out still holds the old buffer
    job->Out = bigger;
    job->OutCapacity = 2 * used;
    job->Dest.next_output_byte = bigger + used;
    job->Dest.free_in_buffer = used;
    return TRUE;
}

extern "C" void TermDestination(j_compress_ptr cinfo) {
    auto* job = reinterpret_cast<TCompressJob*>(cinfo);
    job->OutSize = job->OutCapacity - job->Dest.free_in_buffer;
}

unsigned Density(int dpi) {
    return dpi < 0 ? 0 : dpi > 65535 ? 65535 : unsigned(dpi);
}

// Only plain data here (see above).
bool CompressStep(TCompressJob* job) {
    if (setjmp(job->Jump))
        return false;
    jpeg_compress_struct& c = job->Info;
    c.err = jpeg_std_error(&job->ErrorMgr);
    job->ErrorMgr.error_exit = CompressErrorExit;
    job->ErrorMgr.emit_message = CompressEmitMessage;
    jpeg_create_compress(&c);
    job->Created = true;
    job->Dest.init_destination = InitDestination;
    job->Dest.empty_output_buffer = EmptyOutputBuffer;
    job->Dest.term_destination = TermDestination;
    c.dest = &job->Dest;
    const TDibGraphic& pic = *job->Picture;
    c.image_width = JDIMENSION(pic.Width());
    c.image_height = JDIMENSION(pic.Height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c); // YCbCr 4:2:0, JFIF 1.01, integer DCT, no restarts, no smoothing
    jpeg_set_quality(&c, job->Quality, TRUE);
    if (job->Progressive) {
        jpeg_simple_progression(&c);
        c.optimize_coding = TRUE;
    }
    c.write_JFIF_header = TRUE;
    c.density_unit = 1;
    c.X_density = UINT16(Density(pic.XDpi));
    c.Y_density = UINT16(Density(pic.YDpi));
    jpeg_start_compress(&c, TRUE);
    const bool grey = pic.PixelFormat() == TPixelFormat::pfGrey256;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        const std::uint8_t* in = pic.ScanLine(y);
        JSAMPROW row;
        if (grey) {
            for (int x = 0; x < pic.Width(); ++x) {
                const TPaletteEntry e =
                    in[x] < pic.Palette.size() ? pic.Palette[in[x]] : TPaletteEntry{};
                job->RgbRow[3 * x] = e.Red, job->RgbRow[3 * x + 1] = e.Green,
                                job->RgbRow[3 * x + 2] = e.Blue;
            }
            row = job->RgbRow;
        } else {
            row = const_cast<JSAMPROW>(in);
        }
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

struct TJobGuard {
    TCompressJob* Job;
    ~TJobGuard() {
        if (Job->Created)
            jpeg_destroy_compress(&Job->Info);
        std::free(Job->Out);
    }
};

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void TJpegGraphic::SaveToFile(const std::string& fileName) const {
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file)
        throw EInvalidGraphic("Cannot create file " + fileName);
    if (Empty() ||
        (PixelFormat() != TPixelFormat::pfGrey256 && PixelFormat() != TPixelFormat::pfTrueColor))
        throw EInvalidGraphic("JPEG images must be 256 greys or true colour");
    if (Quality < 1 || Quality > 100)
        throw EInvalidGraphic("JPEG quality must be between 1 and 100");

    std::unique_ptr<TCompressJob> job;
    std::unique_ptr<std::uint8_t[]> rgbRow;
    try {
        job = std::make_unique<TCompressJob>();
        rgbRow = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(Width()) * 3);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    job->Picture = this;
    job->Quality = Quality;
    job->Progressive = Progressive;
    job->RgbRow = rgbRow.get();
    const TJobGuard guard{job.get()};
    if (!CompressStep(job.get()))
        throw EInvalidGraphic(job->Message);
    const std::size_t written = std::fwrite(job->Out, 1, job->OutSize, file.get());
    std::FILE* f = file.release();
    if (std::fclose(f) != 0 || written != job->OutSize)
        throw EInvalidGraphic("Unable to write to " + fileName);
}
