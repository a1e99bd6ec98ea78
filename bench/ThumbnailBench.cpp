// Thumbnail cost against a bare decode of the same file by the same library.
//
//   thumbnail_bench <folder of photos> [repetitions] [imagemagick-times.txt]
//
// For each JPEG and PNG in the folder: the time of CreateThumbnail into a 100 x 100 box, that
// of a bare full decode (libjpeg / libpng rows read and discarded, as djpeg > /dev/null does),
// their ratio, the page faults of one thumbnail in a fresh process and of one made after
// another, and the peak memory of one thumbnail beside that of a bare decode and the size of
// libjpeg's coefficient buffer. A file that cannot be made into a thumbnail shows what the
// attempt cost. Then the geometric mean of the ratio per kind of file. A file of ImageMagick
// times (lines "<file name> <milliseconds>", as imagemagick_thumbs.sh prints them) adds the
// speed-up; with LV_BENCH_CONVERT=<ImageMagick convert binary> in the environment the bench
// instead runs ImageMagick itself (one thread) in every repetition, between the two timings.
// Times are the shortest processor time of the repetitions (see Now).
#include "AllocatorPolicy.h"
#include "Thumbnails.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct BenchErr {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};

// libjpeg from a file, rows discarded (grey files decode as grey). Returns false on a decode
// error.
bool BareJpeg(const char* Path, int* Width, int* Height, bool* Progressive, bool* Grey = nullptr) {
    std::FILE* F = std::fopen(Path, "rb");
    if (!F) {
        return false;
    }
    jpeg_decompress_struct D;
    BenchErr Err;
    D.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = [](j_common_ptr C) {
        std::longjmp(reinterpret_cast<BenchErr*>(C->err)->Jump, 1);
    };
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&D);
        std::fclose(F);
        return false;
    }
    jpeg_create_decompress(&D);
    jpeg_stdio_src(&D, F);
    jpeg_read_header(&D, TRUE);
    *Progressive = D.progressive_mode;
    if (Grey) {
        *Grey = D.jpeg_color_space == JCS_GRAYSCALE;
    }
    jpeg_start_decompress(&D);
    *Width = int(D.output_width);
    *Height = int(D.output_height);
    JSAMPARRAY Rows = (*D.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&D), JPOOL_IMAGE,
                                             D.output_width * JDIMENSION(D.output_components), 16);
    while (D.output_scanline < D.output_height) {
        jpeg_read_scanlines(&D, Rows, 16);
    }
    jpeg_finish_decompress(&D);
    jpeg_destroy_decompress(&D);
    std::fclose(F);
    return true;
}

// libpng from a file, rows discarded, no transformations.
bool BarePng(const char* Path, int* Width, int* Height) {
    std::FILE* F = std::fopen(Path, "rb");
    if (!F) {
        return false;
    }
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                             [](png_structp, png_const_charp) {});
    png_infop Info = png_create_info_struct(Png);
    static std::vector<png_byte> Row;
    if (setjmp(png_jmpbuf(Png))) {
        png_destroy_read_struct(&Png, &Info, nullptr);
        std::fclose(F);
        return false;
    }
    png_init_io(Png, F);
    png_read_info(Png, Info);
    const int Passes = png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);
    *Width = int(png_get_image_width(Png, Info));
    *Height = int(png_get_image_height(Png, Info));
    Row.resize(png_get_rowbytes(Png, Info));
    for (int P = 0; P < Passes; ++P) {
        for (int Y = 0; Y < *Height; ++Y) {
            png_read_row(Png, Row.data(), nullptr);
        }
    }
    png_destroy_read_struct(&Png, &Info, nullptr);
    std::fclose(F);
    return true;
}

// Times are processor time (user and system) in milliseconds, of this process or of a child,
// and the shortest of the repetitions counts: on a machine that others share, waiting for the
// processor does not count, and the least disturbed run is the one that shows the code.
double Now() {
    timespec T{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return double(T.tv_sec) * 1e3 + double(T.tv_nsec) / 1e6;
}

double Milliseconds(const timeval& T) {
    return double(T.tv_sec) * 1e3 + double(T.tv_usec) / 1e3;
}

double Shortest(const std::vector<double>& V) {
    return *std::min_element(V.begin(), V.end());
}

long StatusKb(const char* Key) {
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind(Key, 0) == 0) {
            return std::atol(Line.c_str() + std::strlen(Key));
        }
    }
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long MinorFaults() {
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return U.ru_minflt;
}

// ImageMagick's thumbnail of the same file, as imagemagick_thumbs.sh runs it.
double TimeConvert(const char* Convert, const std::string& Path, const std::string& Out) {
    const pid_t Pid = fork();
    if (Pid == 0) {
        setenv("MAGICK_THREAD_LIMIT", "1", 1);
        setenv("OMP_NUM_THREADS", "1", 1);
        execl(Convert, Convert, Path.c_str(), "-filter", "Lanczos", "-resize", "100x100",
              "-quality", "85", "-interlace", "JPEG", Out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    rusage U{};
    if (Pid > 0) {
        wait4(Pid, &Status, 0, &U);
    }
    return Pid > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0
               ? Milliseconds(U.ru_utime) + Milliseconds(U.ru_stime)
               : -1;
}

struct TUsage {
    long Faults = 0;
    double PeakMb = 0;
};

// What one piece of work costs in a fresh process: the bench runs itself again
// ("--measure <what> <file> <output>"), so that the work meets an allocator and libraries
// untouched by earlier files.
enum class TWork { Decode, Thumbnail, NextThumbnail };
const char* const kWorkNames[] = {"decode", "thumbnail", "next-thumbnail"};

TUsage InChild(TWork Work, const std::string& Path, const std::string& Out) {
    int Fds[2];
    if (pipe(Fds) != 0) {
        return {};
    }
    const pid_t Pid = fork();
    if (Pid == 0) {
        close(Fds[0]);
        dup2(Fds[1], STDOUT_FILENO);
        execl("/proc/self/exe", "thumbnail_bench", "--measure", kWorkNames[int(Work)], Path.c_str(),
              Out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Fds[1]);
    TUsage U;
    if (Pid < 0 || read(Fds[0], &U, sizeof U) != sizeof U) {
        U = {};
    }
    close(Fds[0]);
    if (Pid > 0) {
        waitpid(Pid, nullptr, 0);
    }
    return U;
}

bool BareDecode(const std::string& Path) {
    int W, H;
    bool Progressive;
    const bool Png = fs::path(Path).extension() == ".png" || fs::path(Path).extension() == ".PNG";
    return Png ? BarePng(Path.c_str(), &W, &H) : BareJpeg(Path.c_str(), &W, &H, &Progressive);
}

// The child's side: minor page faults and the growth of the resident set at its peak, over
// the work alone (a next thumbnail is measured after one of the same file).
int Measure(const std::string& What, const std::string& Path, const std::string& Out) {
    if (What == "next-thumbnail") {
        CreateThumbnail(Path, Out, 100, 100);
    }
    ResetPeak();
    const long Rss = StatusKb("VmRSS:");
    const long Faults = MinorFaults();
    if (What == "decode") {
        BareDecode(Path);
    } else {
        CreateThumbnail(Path, Out, 100, 100);
    }
    const TUsage U{MinorFaults() - Faults, double(StatusKb("VmHWM:") - Rss) / 1024};
    return write(STDOUT_FILENO, &U, sizeof U) == sizeof U ? 0 : 1;
}

// The size of libjpeg's whole-picture coefficient buffer, which a progressive file needs: 64
// two-byte coefficients per block of every component, rows and columns of blocks rounded up
// to the component's sampling factors. 0 for a sequential file, which needs none.
double CoefficientMb(const char* Path) {
    std::FILE* F = std::fopen(Path, "rb");
    if (!F) {
        return 0;
    }
    jpeg_decompress_struct D;
    BenchErr Err;
    D.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = [](j_common_ptr C) {
        std::longjmp(reinterpret_cast<BenchErr*>(C->err)->Jump, 1);
    };
    double Bytes = 0;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&D);
        std::fclose(F);
        return 0;
    }
    jpeg_create_decompress(&D);
    jpeg_stdio_src(&D, F);
    jpeg_read_header(&D, TRUE);
    if (D.progressive_mode) {
        for (int C = 0; C < D.num_components; ++C) {
            const jpeg_component_info& Ci = D.comp_info[C];
            auto RoundUp = [](unsigned V, unsigned M) { return (V + M - 1) / M * M; };
            Bytes += double(RoundUp(Ci.width_in_blocks, unsigned(Ci.h_samp_factor))) *
                     RoundUp(Ci.height_in_blocks, unsigned(Ci.v_samp_factor)) * 64 * 2;
        }
    }
    jpeg_destroy_decompress(&D);
    std::fclose(F);
    return Bytes / (1024 * 1024);
}

} // namespace

int main(int argc, char** argv) {
    // The thumbnails are made as velaro's run makes them, each reusing the memory of the last.
    KeepFreedMemoryForReuse();
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0) {
        return Measure(argv[2], argv[3], argv[4]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [repetitions] [imagemagick-times.txt]\n", argv[0]);
        return 2;
    }
    const int Reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::map<std::string, double> Magick;
    if (argc > 3) {
        std::ifstream In(argv[3]);
        std::string Name;
        double Ms;
        while (In >> Name >> Ms) {
            Magick[Name] = Ms;
        }
    }
    std::vector<fs::path> Files;
    for (const auto& E : fs::directory_iterator(argv[1])) {
        std::string Ext = E.path().extension().string();
        std::transform(Ext.begin(), Ext.end(), Ext.begin(), ::tolower);
        if (E.is_regular_file() && (Ext == ".jpg" || Ext == ".jpeg" || Ext == ".png")) {
            Files.push_back(E.path());
        }
    }
    std::sort(Files.begin(), Files.end());
    const std::string Out = (fs::temp_directory_path() / "thumbnail_bench.jpg").string();
    const std::string MagickOut = (fs::temp_directory_path() / "thumbnail_bench_im.jpg").string();
    const char* Convert = std::getenv("LV_BENCH_CONVERT");

    std::map<std::string, std::vector<double>> Ratios, Speedups;
    std::printf("%-30s %-11s %5s %9s %9s %6s %7s %7s %8s %8s %8s %8s %6s\n", "file", "kind", "MP",
                "decode", "thumb", "ratio", "faults", "next", "peak MB", "dec. MB", "coef MB",
                "24bit MB", "IM x");
    for (const fs::path& File : Files) {
        const std::string Path = File.string();
        const bool Png = File.extension() == ".png" || File.extension() == ".PNG";
        int W = 0, H = 0;
        bool Progressive = false, Grey = false;
        std::vector<double> Decode, Thumb, MagickRuns;
        bool Ok = true;
        // One untimed round of each warms the page cache and the allocator.
        Ok = Png ? BarePng(Path.c_str(), &W, &H)
                 : BareJpeg(Path.c_str(), &W, &H, &Progressive, &Grey);
        if (Ok && !CreateThumbnail(Path, Out, 100, 100)) {
            Ok = false;
        }
        if (!Ok) {
            // What a refused file costs: the thumbnail attempt in a fresh child.
            const TUsage Use = InChild(TWork::Thumbnail, Path, Out);
            std::printf("%-30.30s %-11s %5s %9s %9s %6s %7ld %7s %8.1f   (%.1f MB file)\n",
                        File.filename().c_str(), "refused", "-", "-", "-", "-", Use.Faults, "-",
                        Use.PeakMb, double(fs::file_size(File)) / (1024 * 1024));
            continue;
        }
        for (int R = 0; R < Reps; ++R) {
            double T = Now();
            Png ? BarePng(Path.c_str(), &W, &H) : BareJpeg(Path.c_str(), &W, &H, &Progressive);
            Decode.push_back(Now() - T);
            T = Now();
            CreateThumbnail(Path, Out, 100, 100);
            Thumb.push_back(Now() - T);
            if (Convert) {
                const double Ms = TimeConvert(Convert, Path, MagickOut);
                if (Ms >= 0) {
                    MagickRuns.push_back(Ms);
                }
            }
        }
        if (!MagickRuns.empty()) {
            Magick[File.filename().string()] = Shortest(MagickRuns);
        }
        // Page faults and peak memory of one bare decode and of one thumbnail, each in a fresh
        // child process, so that neither inherits the other's heap.
        const TUsage DecodeUse = InChild(TWork::Decode, Path, Out);
        const TUsage ThumbUse = InChild(TWork::Thumbnail, Path, Out);
        // And of a thumbnail after the first, as in an album: the same file made once before.
        const TUsage NextUse = InChild(TWork::NextThumbnail, Path, Out);
        const double PeakMb = ThumbUse.PeakMb, DecodePeakMb = DecodeUse.PeakMb;

        const std::string Kind = Png           ? "png"
                                 : Grey        ? (Progressive ? "grey-progr." : "grey")
                                 : Progressive ? "progressive"
                                               : "baseline";
        const double D = Shortest(Decode), T = Shortest(Thumb);
        Ratios[Kind].push_back(T / D);
        Ratios["all"].push_back(T / D);
        std::string Im = "-";
        if (auto It = Magick.find(File.filename().string()); It != Magick.end()) {
            Speedups[Kind].push_back(It->second / T);
            std::ostringstream S;
            S.precision(1);
            S << std::fixed << It->second / T;
            Im = S.str();
        }
        std::printf(
            "%-30.30s %-11s %5.1f %7.1fms %7.1fms %6.2f %7ld %7ld %8.1f %8.1f %8.1f %8.1f %6s\n",
            File.filename().c_str(), Kind.c_str(), W * double(H) / 1e6, D, T, T / D,
            ThumbUse.Faults, NextUse.Faults, PeakMb, DecodePeakMb,
            Png ? 0.0 : CoefficientMb(Path.c_str()), W * 3.0 * H / (1024 * 1024), Im.c_str());
    }
    auto Geomean = [](const std::vector<double>& V) {
        double S = 0;
        for (double X : V) {
            S += std::log(X);
        }
        return std::exp(S / double(V.size()));
    };
    std::printf("\ngeometric mean of thumbnail / bare decode:\n");
    for (const auto& [kind, v] : Ratios) {
        std::printf("  %-12s %5.2f  (%zu files)\n", kind.c_str(), Geomean(v), v.size());
    }
    if (!Speedups.empty()) {
        std::printf("geometric mean speed-up against ImageMagick:\n");
        for (const auto& [kind, v] : Speedups) {
            std::printf("  %-12s %5.1f x (%zu files)\n", kind.c_str(), Geomean(v), v.size());
        }
    }
    return 0;
}
