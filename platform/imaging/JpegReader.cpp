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

TJpegJob* JobOf(j_common_ptr cinfo) {
    // The error manager is the job's, and the job's first member is the decompressor.
    return reinterpret_cast<TJpegJob*>(cinfo);
}

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    TJpegJob* job = JobOf(cinfo);
    (*cinfo->err->format_message)(cinfo, job->Message);
    std::longjmp(job->Jump, 1);
}

// Warnings are dropped, except that data ending early means a damaged file.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(cinfo);
}

extern "C" void JpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->progressive_mode && d->input_scan_number > MaxJpegScans) {
        TJpegJob* job = JobOf(cinfo);
        std::snprintf(job->Message, sizeof job->Message, "JPEG file has more than %d scans",
                      MaxJpegScans);
        std::longjmp(job->Jump, 1);
    }
}

void SetMessage(TJpegJob* job, const char* text) {
    std::snprintf(job->Message, sizeof job->Message, "%s", text);
}

// Header, colour space and size checks. Only plain data here (see above).
bool ReadHeaderStep(TJpegJob* job) {
    if (setjmp(job->Jump))
        return false;
    job->Info.err = jpeg_std_error(&job->ErrorMgr);
    job->ErrorMgr.error_exit = JpegErrorExit;
    job->ErrorMgr.emit_message = JpegEmitMessage;
    jpeg_create_decompress(&job->Info);
    job->Created = true;
    job->Progress.progress_monitor = JpegProgress;
    job->Info.progress = &job->Progress;
    jpeg_mem_src(&job->Info, job->Data, static_cast<unsigned long>(job->Size));
    jpeg_read_header(&job->Info, TRUE);
    jpeg_decompress_struct& info = job->Info;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        SetMessage(job, "CMYK JPEG files are not supported");
        return false;
    }
    const std::uint64_t pixels = std::uint64_t(info.image_width) * info.image_height;
    if (pixels > MaxPicturePixels()) {
        SetMessage(job, "JPEG image is too large");
        return false;
    }
    // Checked against the data before anything is allocated: a Huffman-coded sequential scan
    // spends at least two bits on every block (a DC code, then an end-of-block or AC code), so
    // the data left holds a quarter byte per MCU at least; a progressive file codes the DC of
    // every block of its first component with a bit or more.
    if (!info.arith_code) {
        const std::uint64_t left = info.src->bytes_in_buffer;
        std::uint64_t needBits;
        if (info.progressive_mode) {
            const jpeg_component_info& c = info.comp_info[0];
            needBits = std::uint64_t(c.width_in_blocks) * c.height_in_blocks;
        } else {
            const std::uint64_t mcuW = 8u * unsigned(info.max_h_samp_factor);
            const std::uint64_t mcuH = 8u * unsigned(info.max_v_samp_factor);
            needBits = 2 * ((info.image_width + mcuW - 1) / mcuW) *
                       ((info.image_height + mcuH - 1) / mcuH);
        }
        if (left * 8 < needBits) {
            SetMessage(job, "Premature end of JPEG file");
            return false;
        }
    }
    info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    return true;
}

// Decodes all rows into the sink, in place where it offers room. Only plain data here (see
// above).
bool DecodeStep(TJpegJob* job, TPictureSink* sink) {
    if (setjmp(job->Jump))
        return false;
    jpeg_decompress_struct& info = job->Info;
    jpeg_start_decompress(&info);
    const JDIMENSION rowBytes = info.output_width * JDIMENSION(info.output_components);
    constexpr JDIMENSION batch = 16; // a whole iMCU row per call where possible
    JSAMPARRAY own = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               rowBytes, batch);
    JSAMPROW rows[batch];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        JDIMENSION room = 0;
        while (room < batch && first + room < info.output_height &&
               (rows[room] = sink->RowBuffer(int(first + room))) != nullptr)
            ++room;
        JDIMENSION got;
        if (room > 0) {
            got = jpeg_read_scanlines(&info, rows, room);
        } else {
            got = jpeg_read_scanlines(&info, own, batch);
            for (JDIMENSION i = 0; i < got; ++i)
                rows[i] = own[i];
        }
        for (JDIMENSION i = 0; i < got; ++i)
            if (!sink->Row(int(first + i), rows[i])) {
                SetMessage(job, "JPEG image is not valid");
                return false;
            }
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct TJobGuard {
    TJpegJob* Job;
    ~TJobGuard() {
        if (Job->Created)
            jpeg_destroy_decompress(&Job->Info);
    }
};

int DensityToDpi(unsigned unit, unsigned density) {
    if (density == 0)
        return ScreenDpi;
    if (unit == 1)
        return int(density);
    if (unit == 2)
        return int(std::nearbyint(density * 2.54));
    return ScreenDpi;
}

} // namespace

void ReadJpeg(const std::uint8_t* data, std::size_t size, TPictureSink& sink) {
    std::unique_ptr<TJpegJob> job;
    try {
        job = std::make_unique<TJpegJob>();
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    job->Data = data;
    job->Size = size;
    const TJobGuard guard{job.get()};
    if (size == 0)
        throw EInvalidGraphic("Empty input file");
    if (!ReadHeaderStep(job.get()))
        throw EInvalidGraphic(job->Message);

    const jpeg_decompress_struct& hdr = job->Info;
    TPictureInfo info;
    info.Width = int(hdr.image_width);
    info.Height = int(hdr.image_height);
    if (hdr.out_color_space == JCS_GRAYSCALE) {
        info.PixelFormat = TPixelFormat::pfGrey256;
        info.Palette = GreyPalette(256);
    } else {
        info.PixelFormat = TPixelFormat::pfTrueColor;
    }
    if (hdr.saw_JFIF_marker) {
        info.XDpi = DensityToDpi(hdr.density_unit, hdr.X_density);
        info.YDpi = DensityToDpi(hdr.density_unit, hdr.Y_density);
    }
    if (!sink.Start(info))
        throw EInvalidGraphic("JPEG image is not valid");
    if (!DecodeStep(job.get(), &sink))
        throw EInvalidGraphic(job->Message);
}
