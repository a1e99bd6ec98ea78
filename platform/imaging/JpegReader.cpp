// JPEG through libjpeg at full size: greyscale as 256 greys, everything else as RGB; CMYK and
// YCCK are refused. Resolution from the JFIF density (dots per inch, or dots per centimetre
// times 2.54 rounded to nearest, ties to even).
//
// libjpeg reports errors by longjmp. The library is called only from the two step functions
// below, which hold no objects with destructors; C++ objects live in ReadJpeg, above them.
#include "Picture.h"
#include "PictureReaders.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct TJpegJob {
    jpeg_decompress_struct Info;
    jpeg_error_mgr ErrorMgr;
    jpeg_progress_mgr Progress;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Created;
    const std::uint8_t* Data;
    std::size_t Size;
};

TJpegJob* JobOf(j_common_ptr Cinfo) {
    // The error manager is the job's, and the job's first member is the decompressor.
    return reinterpret_cast<TJpegJob*>(Cinfo);
}

extern "C" void JpegErrorExit(j_common_ptr Cinfo) {
    TJpegJob* Job = JobOf(Cinfo);
    (*Cinfo->err->format_message)(Cinfo, Job->Message);
    std::longjmp(Job->Jump, 1);
}

// Warnings are dropped, except that data ending early means a damaged file.
extern "C" void JpegEmitMessage(j_common_ptr Cinfo, int Level) {
    if (Level < 0 && Cinfo->err->msg_code == JWRN_JPEG_EOF) {
        JpegErrorExit(Cinfo);
    }
}

extern "C" void JpegProgress(j_common_ptr Cinfo) {
    auto* D = reinterpret_cast<j_decompress_ptr>(Cinfo);
    if (D->progressive_mode && D->input_scan_number > kMaxJpegScans) {
        TJpegJob* Job = JobOf(Cinfo);
        std::snprintf(Job->Message, sizeof Job->Message, "JPEG file has more than %d scans",
                      kMaxJpegScans);
        std::longjmp(Job->Jump, 1);
    }
}

void SetMessage(TJpegJob* Job, const char* Text) {
    std::snprintf(Job->Message, sizeof Job->Message, "%s", Text);
}

// Header, colour space and size checks. Only plain data here (see above).
bool ReadHeaderStep(TJpegJob* Job) {
    if (setjmp(Job->Jump)) {
        return false;
    }
    Job->Info.err = jpeg_std_error(&Job->ErrorMgr);
    Job->ErrorMgr.error_exit = JpegErrorExit;
    Job->ErrorMgr.emit_message = JpegEmitMessage;
    jpeg_create_decompress(&Job->Info);
    Job->Created = true;
    Job->Progress.progress_monitor = JpegProgress;
    Job->Info.progress = &Job->Progress;
    jpeg_mem_src(&Job->Info, Job->Data, static_cast<unsigned long>(Job->Size));
    jpeg_read_header(&Job->Info, TRUE);
    jpeg_decompress_struct& Info = Job->Info;
    if (Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK) {
        SetMessage(Job, "CMYK JPEG files are not supported");
        return false;
    }
    const std::uint64_t Pixels = std::uint64_t(Info.image_width) * Info.image_height;
    if (Pixels > MaxPicturePixels()) {
        SetMessage(Job, "JPEG image is too large");
        return false;
    }
    // Checked against the data before anything is allocated: a Huffman-coded sequential scan
    // spends at least two bits on every block (a DC code, then an end-of-block or AC code), so
    // the data left holds a quarter byte per MCU at least; a progressive file codes the DC of
    // every block of its first component with a bit or more.
    if (!Info.arith_code) {
        const std::uint64_t Left = Info.src->bytes_in_buffer;
        std::uint64_t NeedBits;
        if (Info.progressive_mode) {
            const jpeg_component_info& C = Info.comp_info[0];
            NeedBits = std::uint64_t(C.width_in_blocks) * C.height_in_blocks;
        } else {
            const std::uint64_t McuW = 8u * unsigned(Info.max_h_samp_factor);
            const std::uint64_t McuH = 8u * unsigned(Info.max_v_samp_factor);
            NeedBits = 2 * ((Info.image_width + McuW - 1) / McuW) *
                       ((Info.image_height + McuH - 1) / McuH);
        }
        if (Left * 8 < NeedBits) {
            SetMessage(Job, "Premature end of JPEG file");
            return false;
        }
    }
    Info.out_color_space = Info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    return true;
}

// Decodes all rows into the sink, in place where it offers room. Only plain data here (see
// above).
bool DecodeStep(TJpegJob* Job, TPictureSink* Sink) {
    if (setjmp(Job->Jump)) {
        return false;
    }
    jpeg_decompress_struct& Info = Job->Info;
    jpeg_start_decompress(&Info);
    const JDIMENSION RowBytes = Info.output_width * JDIMENSION(Info.output_components);
    constexpr JDIMENSION kBatch = 16; // a whole iMCU row per call where possible
    JSAMPARRAY Own = (*Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE,
                                               RowBytes, kBatch);
    JSAMPROW Rows[kBatch];
    while (Info.output_scanline < Info.output_height) {
        const JDIMENSION First = Info.output_scanline;
        JDIMENSION Room = 0;
        while (Room < kBatch && First + Room < Info.output_height &&
               (Rows[Room] = Sink->RowBuffer(int(First + Room))) != nullptr) {
            ++Room;
        }
        JDIMENSION Got;
        if (Room > 0) {
            Got = jpeg_read_scanlines(&Info, Rows, Room);
        } else {
            Got = jpeg_read_scanlines(&Info, Own, kBatch);
            for (JDIMENSION I = 0; I < Got; ++I) {
                Rows[I] = Own[I];
            }
        }
        for (JDIMENSION I = 0; I < Got; ++I) {
            if (!Sink->Row(int(First + I), Rows[I])) {
                SetMessage(Job, "JPEG image is not valid");
                return false;
            }
        }
    }
    jpeg_finish_decompress(&Info);
    return true;
}

struct TJobGuard {
    TJpegJob* Job;
    ~TJobGuard() {
        if (Job->Created) {
            jpeg_destroy_decompress(&Job->Info);
        }
    }
};

int DensityToDpi(unsigned Unit, unsigned Density) {
    if (Density == 0) {
        return kScreenDpi;
    }
    if (Unit == 1) {
        return int(Density);
    }
    if (Unit == 2) {
        return int(std::nearbyint(Density * 2.54));
    }
    return kScreenDpi;
}

} // namespace

void ReadJpeg(const std::uint8_t* Data, std::size_t Size, TPictureSink& Sink) {
    std::unique_ptr<TJpegJob> Job;
    try {
        Job = std::make_unique<TJpegJob>();
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    Job->Data = Data;
    Job->Size = Size;
    const TJobGuard Guard{Job.get()};
    if (Size == 0) {
        throw EInvalidGraphic("Empty input file");
    }
    if (!ReadHeaderStep(Job.get())) {
        throw EInvalidGraphic(Job->Message);
    }

    const jpeg_decompress_struct& Hdr = Job->Info;
    TPictureInfo Info;
    Info.Width = int(Hdr.image_width);
    Info.Height = int(Hdr.image_height);
    if (Hdr.out_color_space == JCS_GRAYSCALE) {
        Info.PixelFormat = TPixelFormat::pfGrey256;
        Info.Palette = GreyPalette(256);
    } else {
        Info.PixelFormat = TPixelFormat::pfTrueColor;
    }
    if (Hdr.saw_JFIF_marker) {
        Info.XDpi = DensityToDpi(Hdr.density_unit, Hdr.X_density);
        Info.YDpi = DensityToDpi(Hdr.density_unit, Hdr.Y_density);
    }
    if (!Sink.Start(Info)) {
        throw EInvalidGraphic("JPEG image is not valid");
    }
    if (!DecodeStep(Job.get(), &Sink)) {
        throw EInvalidGraphic(Job->Message);
    }
}
