// Growth of the command-line run with the album's size.
//
//   scale_bench [--sizes 400,4000,20000] [--descriptions] [--work <folder>] [--timeout <s>]
//               <velaro> [<velaro> ...]
//
// Makes the largest number of different 640 x 480 JPEGs once (kept in <work>/pictures
// for later runs), then at each size gives every program a fresh folder of that many
// pictures and times `velaro <folder>` on the offscreen platform, each program from a
// copy of its own with the default settings. The programs take turns at each size, so
// they share the machine's load. Prints seconds and milliseconds per picture, and the
// time per picture at each size over that at the smallest size (target: at most 1.25),
// and the same for the processor time, which the load of a shared machine disturbs less.
// With --descriptions every folder also holds an "imgdesc.dat" describing each picture.
#include "BenchRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        sizes.push_back(std::stoi(part));
    return sizes;
}

int CountThumbnails(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / "lvdata", ec))
        count += entry.path().extension() == ".jpg" ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {400, 4000, 20000};
    fs::path work = fs::temp_directory_path() / "lv-scale-bench";
    double timeout = 3600;
    bool descriptions = false;
    std::vector<fs::path> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sizes" && i + 1 < argc)
            sizes = ParseSizes(argv[++i]);
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (arg == "--descriptions")
            descriptions = true;
        else if (arg == "--timeout" && i + 1 < argc)
            timeout = std::stod(argv[++i]);
        else
            programs.push_back(fs::absolute(arg));
    }
    if (programs.empty() || sizes.empty()) {
        std::fprintf(stderr, "usage: scale_bench [--sizes 400,4000,20000] [--descriptions] "
                             "[--work <folder>] [--timeout <s>] <velaro> [<velaro> ...]\n");
        return 2;
    }
    int largest = 0;
    for (int n : sizes)
        largest = std::max(largest, n);
    std::printf("making %d pictures in %s\n", largest, (work / "pictures").c_str());
    std::fflush(stdout);
    bench::MakePictures(work / "pictures", largest,
                        static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2)));

    std::vector<fs::path> copies;
    for (std::size_t p = 0; p < programs.size(); ++p)
        copies.push_back(bench::PrepareProgram(programs[p], work / ("program" + std::to_string(p))));

    // perPicture[p][s], cpuPerPicture[p][s]: milliseconds per picture of program p at size s.
    std::vector<std::vector<double>> perPicture(programs.size());
    std::vector<std::vector<double>> cpuPerPicture(programs.size());
    std::printf("%8s  %-40s %9s %9s %11s %6s\n", "pictures", "program", "wall s", "cpu s",
                "ms/picture", "exit");
    for (int n : sizes) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const fs::path album = work / ("album" + std::to_string(p));
            bench::LinkPictures(work / "pictures", album, n);
            if (descriptions)
                bench::WriteDescriptions(album, n);
            const bench::RunResult r = bench::RunAlbum(copies[p], album, timeout);
            const int thumbs = CountThumbnails(album);
            perPicture[p].push_back(r.Wall * 1000 / n);
            cpuPerPicture[p].push_back(r.Cpu * 1000 / n);
            std::printf("%8d  %-40s %9.2f %9.2f %11.3f %6d\n", n, programs[p].c_str(), r.Wall, r.Cpu,
                        r.Wall * 1000 / n, r.Status);
            if (r.Status != 0 || thumbs != n)
                std::printf("          !! %d thumbnails made; standard error:\n%s\n", thumbs,
                            r.Errors.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("\ntime per picture over that at %d pictures (wall / processor):\n",
                sizes.front());
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf("  %s:", programs[p].c_str());
        for (std::size_t s = 1; s < sizes.size(); ++s)
            std::printf("  %d: %.2f / %.2f", sizes[s], perPicture[p][s] / perPicture[p][0],
                        cpuPerPicture[p][s] / cpuPerPicture[p][0]);
        std::printf("\n");
    }
    return 0;
}
