// Thumbnail cost against a bare decode of the same file by the same library.
//
//   thumbnail_bench <folder of photos> [repetitions] [imagemagick-times.txt]
//
// For each JPEG and PNG in the folder: the median time of CreateThumbnail into a 100 x 100
// box, the median time of a bare full decode (libjpeg / libpng rows read and discarded, as
// djpeg > /dev/null does), their ratio, the page faults and the peak memory of one thumbnail.
// Then the geometric mean of the ratio per kind of file. A file of ImageMagick times (lines
// "<file name> <milliseconds>", as imagemagick_thumbs.sh prints them) adds the speed-up; with
// LV_BENCH_CONVERT=<ImageMagick convert binary> in the environment the bench instead runs
// ImageMagick itself (one thread) in every repetition, between the two timings, so that all
// three see the same machine load.
#include "Thumbnails.h"

#include <algorithm>
#include <chrono>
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

double Now() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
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
    const double t = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("MAGICK_THREAD_LIMIT", "1", 1);
        setenv("OMP_NUM_THREADS", "1", 1);
        execl(convert, convert, path.c_str(), "-filter", "Lanczos", "-resize", "100x100",
              "-quality", "85", "-interlace", "JPEG", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Now() - t : -1;
}

struct TUsage {
    long Faults = 0;
    double PeakMb = 0;
};

// Runs `work` once in a forked child and reports its minor page faults and the growth of its
// resident set at the peak.
template <class F> TUsage InChild(F work) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ResetPeak();
        const long rss = StatusKb("VmRSS:");
        const long faults = MinorFaults();
        work();
        TUsage u{MinorFaults() - faults, double(StatusKb("VmHWM:") - rss) / 1024};
        (void)!write(fds[1], &u, sizeof u);
        _exit(0);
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

} // namespace

int main(int argc, char** argv) {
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
    std::printf("%-30s %-11s %5s %9s %9s %6s %7s %8s %8s %8s %6s\n", "file", "kind", "MP", "decode",
                "thumb", "ratio", "faults", "peak MB", "dec. MB", "24bit MB", "IM x");
    for (const fs::path& file : files) {
        const std::string path = file.string();
        const bool png = file.extension() == ".png" || file.extension() == ".PNG";
        int w = 0, h = 0;
        bool progressive = false;
        std::vector<double> decode, thumb, magickRuns;
        bool ok = true;
        // One untimed round of each warms the page cache and the allocator.
        ok = png ? BarePng(path.c_str(), &w, &h) : BareJpeg(path.c_str(), &w, &h, &progressive);
        ok = ok && CreateThumbnail(path, out, 100, 100);
        if (!ok) {
            std::printf("%-34s failed\n", file.filename().c_str());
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
            magick[file.filename().string()] = Median(magickRuns);
        // Page faults and peak memory of one bare decode and of one thumbnail, each in a fresh
        // child process, so that neither inherits the other's heap.
        const TUsage decodeUse = InChild([&] {
            png ? BarePng(path.c_str(), &w, &h) : BareJpeg(path.c_str(), &w, &h, &progressive);
        });
        const TUsage thumbUse = InChild([&] { CreateThumbnail(path, out, 100, 100); });
        const long faults = thumbUse.Faults;
        const double peakMb = thumbUse.PeakMb, decodePeakMb = decodeUse.PeakMb;

        const std::string kind = png ? "png" : progressive ? "progressive" : "baseline";
        const double d = Median(decode), t = Median(thumb);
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
        std::printf("%-30.30s %-11s %5.1f %7.1fms %7.1fms %6.2f %7ld %8.1f %8.1f %8.1f %6s\n",
                    file.filename().c_str(), kind.c_str(), w * double(h) / 1e6, d, t, t / d, faults,
                    peakMb, decodePeakMb, w * 3.0 * h / (1024 * 1024), im.c_str());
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
