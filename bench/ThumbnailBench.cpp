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
#include "Thumbnails.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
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

// libjpeg from a file, rows discarded. Returns false on a decode error.
bool BareJpeg(const char* path, int* width, int* height, bool* progressive) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    jpeg_decompress_struct d;
    BenchErr err;
    d.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<BenchErr*>(c->err)->Jump, 1);
    };
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    *progressive = d.progressive_mode;
    jpeg_start_decompress(&d);
    *width = int(d.output_width);
    *height = int(d.output_height);
    JSAMPARRAY rows = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                             d.output_width * JDIMENSION(d.output_components), 16);
    while (d.output_scanline < d.output_height)
        jpeg_read_scanlines(&d, rows, 16);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return true;
}

// libpng from a file, rows discarded, no transformations.
bool BarePng(const char* path, int* width, int* height) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                             [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    static std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *width = int(png_get_image_width(png, info));
    *height = int(png_get_image_height(png, info));
    row.resize(png_get_rowbytes(png, info));
    for (int p = 0; p < passes; ++p)
        for (int y = 0; y < *height; ++y)
            png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Times are processor time (user and system) in milliseconds, of this process or of a child,
// and the shortest of the repetitions counts: on a machine that others share, waiting for the
// processor does not count, and the least disturbed run is the one that shows the code.
double Now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Milliseconds(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

double Shortest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// ImageMagick's thumbnail of the same file, as imagemagick_thumbs.sh runs it.
double TimeConvert(const char* convert, const std::string& path, const std::string& out) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("MAGICK_THREAD_LIMIT", "1", 1);
        setenv("OMP_NUM_THREADS", "1", 1);
        execl(convert, convert, path.c_str(), "-filter", "Lanczos", "-resize", "100x100",
              "-quality", "85", "-interlace", "JPEG", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage u{};
    if (pid > 0)
        wait4(pid, &status, 0, &u);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? Milliseconds(u.ru_utime) + Milliseconds(u.ru_stime)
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
const char* const WorkNames[] = {"decode", "thumbnail", "next-thumbnail"};

TUsage InChild(TWork work, const std::string& path, const std::string& out) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        execl("/proc/self/exe", "thumbnail_bench", "--measure", WorkNames[int(work)],
              path.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    TUsage u;
    if (pid < 0 || read(fds[0], &u, sizeof u) != sizeof u)
        u = {};
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return u;
}

bool BareDecode(const std::string& path) {
    int w, h;
    bool progressive;
    const bool png = fs::path(path).extension() == ".png" || fs::path(path).extension() == ".PNG";
    return png ? BarePng(path.c_str(), &w, &h) : BareJpeg(path.c_str(), &w, &h, &progressive);
}

// The child's side: minor page faults and the growth of the resident set at its peak, over
// the work alone (a next thumbnail is measured after one of the same file).
int Measure(const std::string& what, const std::string& path, const std::string& out) {
    if (what == "next-thumbnail")
        CreateThumbnail(path, out, 100, 100);
    ResetPeak();
    const long rss = StatusKb("VmRSS:");
    const long faults = MinorFaults();
    if (what == "decode")
        BareDecode(path);
    else
        CreateThumbnail(path, out, 100, 100);
    const TUsage u{MinorFaults() - faults, double(StatusKb("VmHWM:") - rss) / 1024};
    return write(STDOUT_FILENO, &u, sizeof u) == sizeof u ? 0 : 1;
}

// The size of libjpeg's whole-picture coefficient buffer, which a progressive file needs: 64
// two-byte coefficients per block of every component, rows and columns of blocks rounded up
// to the component's sampling factors. 0 for a sequential file, which needs none.
double CoefficientMb(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return 0;
    jpeg_decompress_struct d;
    BenchErr err;
    d.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<BenchErr*>(c->err)->Jump, 1);
    };
    double bytes = 0;
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        return 0;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    if (d.progressive_mode)
        for (int c = 0; c < d.num_components; ++c) {
            const jpeg_component_info& ci = d.comp_info[c];
            auto roundUp = [](unsigned v, unsigned m) { return (v + m - 1) / m * m; };
            bytes += double(roundUp(ci.width_in_blocks, unsigned(ci.h_samp_factor))) *
                     roundUp(ci.height_in_blocks, unsigned(ci.v_samp_factor)) * 64 * 2;
        }
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return bytes / (1024 * 1024);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], argv[3], argv[4]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [repetitions] [imagemagick-times.txt]\n", argv[0]);
        return 2;
    }
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::map<std::string, double> magick;
    if (argc > 3) {
        std::ifstream in(argv[3]);
        std::string name;
        double ms;
        while (in >> name >> ms)
            magick[name] = ms;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(argv[1])) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".png"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    const std::string out = (fs::temp_directory_path() / "thumbnail_bench.jpg").string();
    const std::string magickOut = (fs::temp_directory_path() / "thumbnail_bench_im.jpg").string();
    const char* convert = std::getenv("LV_BENCH_CONVERT");

    std::map<std::string, std::vector<double>> ratios, speedups;
    std::printf("%-30s %-11s %5s %9s %9s %6s %7s %7s %8s %8s %8s %8s %6s\n", "file", "kind", "MP",
                "decode", "thumb", "ratio", "faults", "next", "peak MB", "dec. MB", "coef MB",
                "24bit MB", "IM x");
    for (const fs::path& file : files) {
        const std::string path = file.string();
        const bool png = file.extension() == ".png" || file.extension() == ".PNG";
        int w = 0, h = 0;
        bool progressive = false;
        std::vector<double> decode, thumb, magickRuns;
        bool ok = true;
        // One untimed round of each warms the page cache and the allocator.
        ok = png ? BarePng(path.c_str(), &w, &h) : BareJpeg(path.c_str(), &w, &h, &progressive);
        if (ok && !CreateThumbnail(path, out, 100, 100))
            ok = false;
        if (!ok) {
            // What a refused file costs: the thumbnail attempt in a fresh child.
            const TUsage use = InChild(TWork::Thumbnail, path, out);
            std::printf("%-30.30s %-11s %5s %9s %9s %6s %7ld %7s %8.1f   (%.1f MB file)\n",
                        file.filename().c_str(), "refused", "-", "-", "-", "-", use.Faults, "-",
                        use.PeakMb, double(fs::file_size(file)) / (1024 * 1024));
            continue;
        }
        for (int r = 0; r < reps; ++r) {
            double t = Now();
            png ? BarePng(path.c_str(), &w, &h) : BareJpeg(path.c_str(), &w, &h, &progressive);
            decode.push_back(Now() - t);
            t = Now();
            CreateThumbnail(path, out, 100, 100);
            thumb.push_back(Now() - t);
            if (convert) {
                const double ms = TimeConvert(convert, path, magickOut);
                if (ms >= 0)
                    magickRuns.push_back(ms);
            }
        }
        if (!magickRuns.empty())
            magick[file.filename().string()] = Shortest(magickRuns);
        // Page faults and peak memory of one bare decode and of one thumbnail, each in a fresh
        // child process, so that neither inherits the other's heap.
        const TUsage decodeUse = InChild(TWork::Decode, path, out);
        const TUsage thumbUse = InChild(TWork::Thumbnail, path, out);
        // And of a thumbnail after the first, as in an album: the same file made once before.
        const TUsage nextUse = InChild(TWork::NextThumbnail, path, out);
        const double peakMb = thumbUse.PeakMb, decodePeakMb = decodeUse.PeakMb;

        const std::string kind = png ? "png" : progressive ? "progressive" : "baseline";
        const double d = Shortest(decode), t = Shortest(thumb);
        ratios[kind].push_back(t / d);
        ratios["all"].push_back(t / d);
        std::string im = "-";
        if (auto it = magick.find(file.filename().string()); it != magick.end()) {
            speedups[kind].push_back(it->second / t);
            std::ostringstream s;
            s.precision(1);
            s << std::fixed << it->second / t;
            im = s.str();
        }
        std::printf(
            "%-30.30s %-11s %5.1f %7.1fms %7.1fms %6.2f %7ld %7ld %8.1f %8.1f %8.1f %8.1f %6s\n",
            file.filename().c_str(), kind.c_str(), w * double(h) / 1e6, d, t, t / d,
            thumbUse.Faults, nextUse.Faults, peakMb, decodePeakMb,
            png ? 0.0 : CoefficientMb(path.c_str()), w * 3.0 * h / (1024 * 1024), im.c_str());
    }
    auto geomean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += std::log(x);
        return std::exp(s / double(v.size()));
    };
    std::printf("\ngeometric mean of thumbnail / bare decode:\n");
    for (const auto& [kind, v] : ratios)
        std::printf("  %-12s %5.2f  (%zu files)\n", kind.c_str(), geomean(v), v.size());
    if (!speedups.empty()) {
        std::printf("geometric mean speed-up against ImageMagick:\n");
        for (const auto& [kind, v] : speedups)
            std::printf("  %-12s %5.1f x (%zu files)\n", kind.c_str(), geomean(v), v.size());
    }
    return 0;
}
