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
    jpeg_source_mgr Source;
    TSourceStream* Stream;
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

// The source manager: the stream's buffer, refilled as libjpeg asks. At the end of the data
// it gives an end-of-image marker and warns, as libjpeg's own sources do (a damaged file, see
// JpegEmitMessage); a failed read (a file cut short while it is read) ends the decoding.
TJpegJob* JobOf(j_decompress_ptr Cinfo) {
    return JobOf(reinterpret_cast<j_common_ptr>(Cinfo));
}

// What the source gives after the data: an end-of-image marker.
constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

extern "C" void InitSource(j_decompress_ptr) {}

extern "C" boolean FillInputBuffer(j_decompress_ptr Cinfo) {
    TJpegJob* Job = JobOf(Cinfo);
    if (!Job->Stream->Fill()) {
        SetMessage(Job, "Cannot read the JPEG file");
        std::longjmp(Job->Jump, 1);
    }
    if (Job->Stream->Count() == 0) {
        WARNMS(Cinfo, JWRN_JPEG_EOF);
        Job->Source.next_input_byte = kEndOfImage;
        Job->Source.bytes_in_buffer = 2;
        return TRUE;
    }
    Job->Source.next_input_byte = Job->Stream->Data();
    Job->Source.bytes_in_buffer = Job->Stream->Count();
    return TRUE;
}

extern "C" void SkipInputData(j_decompress_ptr Cinfo, long Count) {
    if (Count <= 0) {
        return;
    }
    TJpegJob* Job = JobOf(Cinfo);
    jpeg_source_mgr& Source = Job->Source;
    if (std::size_t(Count) <= Source.bytes_in_buffer) {
        Source.next_input_byte += Count;
        Source.bytes_in_buffer -= std::size_t(Count);
        return;
    }
    Job->Stream->Skip(std::uint64_t(Count) - Source.bytes_in_buffer);
    Source.bytes_in_buffer = 0; // the next read refills
}

extern "C" void TermSource(j_decompress_ptr) {}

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
    Job->Source.next_input_byte = nullptr;
    Job->Source.bytes_in_buffer = 0;
    Job->Source.init_source = InitSource;
    Job->Source.fill_input_buffer = FillInputBuffer;
    Job->Source.skip_input_data = SkipInputData;
    Job->Source.resync_to_restart = jpeg_resync_to_restart;
    Job->Source.term_source = TermSource;
    Job->Info.src = &Job->Source;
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
        const std::uint64_t Left = Info.src->bytes_in_buffer + Job->Stream->Left();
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

void ReadJpeg(TByteSource& Source, TPictureSink& Sink) {
    std::unique_ptr<TJpegJob> Job;
    std::unique_ptr<TSourceStream> Stream;
    try {
        Job = std::make_unique<TJpegJob>();
        Stream = std::make_unique<TSourceStream>(Source);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Out of memory");
    }
    Job->Stream = Stream.get();
    const TJobGuard Guard{Job.get()};
    if (Source.Size() == 0) {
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
