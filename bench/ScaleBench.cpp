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

std::vector<int> ParseSizes(const std::string& Text) {
    std::vector<int> Sizes;
    std::stringstream In(Text);
    for (std::string Part; std::getline(In, Part, ',');) {
        Sizes.push_back(std::stoi(Part));
    }
    return Sizes;
}

int CountThumbnails(const fs::path& Folder) {
    int Count = 0;
    std::error_code Ec;
    for (const auto& Entry : fs::directory_iterator(Folder / "lvdata", Ec)) {
        Count += Entry.path().extension() == ".jpg" ? 1 : 0;
    }
    return Count;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> Sizes = {400, 4000, 20000};
    fs::path Work = fs::temp_directory_path() / "lv-scale-bench";
    double Timeout = 3600;
    bool Descriptions = false;
    std::vector<fs::path> Programs;
    for (int I = 1; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--sizes" && I + 1 < argc) {
            Sizes = ParseSizes(argv[++I]);
        } else if (Arg == "--work" && I + 1 < argc) {
            Work = argv[++I];
        } else if (Arg == "--descriptions") {
            Descriptions = true;
        } else if (Arg == "--timeout" && I + 1 < argc) {
            Timeout = std::stod(argv[++I]);
        } else {
            Programs.push_back(fs::absolute(Arg));
        }
    }
    if (Programs.empty() || Sizes.empty()) {
        std::fprintf(stderr, "usage: scale_bench [--sizes 400,4000,20000] [--descriptions] "
                             "[--work <folder>] [--timeout <s>] <velaro> [<velaro> ...]\n");
        return 2;
    }
    int Largest = 0;
    for (int N : Sizes) {
        Largest = std::max(Largest, N);
    }
    std::printf("making %d pictures in %s\n", Largest, (Work / "pictures").c_str());
    std::fflush(stdout);
    bench::MakePictures(Work / "pictures", Largest,
                        static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2)));

    std::vector<fs::path> Copies;
    for (std::size_t P = 0; P < Programs.size(); ++P) {
        Copies.push_back(
            bench::PrepareProgram(Programs[P], Work / ("program" + std::to_string(P))));
    }

    // perPicture[p][s], cpuPerPicture[p][s]: milliseconds per picture of program p at size s.
    std::vector<std::vector<double>> PerPicture(Programs.size());
    std::vector<std::vector<double>> CpuPerPicture(Programs.size());
    std::printf("%8s  %-40s %9s %9s %11s %6s\n", "pictures", "program", "wall s", "cpu s",
                "ms/picture", "exit");
    for (int N : Sizes) {
        for (std::size_t P = 0; P < Programs.size(); ++P) {
            const fs::path Album = Work / ("album" + std::to_string(P));
            bench::LinkPictures(Work / "pictures", Album, N);
            if (Descriptions) {
                bench::WriteDescriptions(Album, N);
            }
            const bench::RunResult R = bench::RunAlbum(Copies[P], Album, Timeout);
            const int Thumbs = CountThumbnails(Album);
            PerPicture[P].push_back(R.Wall * 1000 / N);
            CpuPerPicture[P].push_back(R.Cpu * 1000 / N);
            std::printf("%8d  %-40s %9.2f %9.2f %11.3f %6d\n", N, Programs[P].c_str(), R.Wall,
                        R.Cpu, R.Wall * 1000 / N, R.Status);
            if (R.Status != 0 || Thumbs != N) {
                std::printf("          !! %d thumbnails made; standard error:\n%s\n", Thumbs,
                            R.Errors.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf("\ntime per picture over that at %d pictures (wall / processor):\n", Sizes.front());
    for (std::size_t P = 0; P < Programs.size(); ++P) {
        std::printf("  %s:", Programs[P].c_str());
        for (std::size_t S = 1; S < Sizes.size(); ++S) {
            std::printf("  %d: %.2f / %.2f", Sizes[S], PerPicture[P][S] / PerPicture[P][0],
                        CpuPerPicture[P][S] / CpuPerPicture[P][0]);
        }
        std::printf("\n");
    }
    return 0;
}
