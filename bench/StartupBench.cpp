// Start-up of the command-line run: the time from starting `velaro <folder>` to its first
// picture opened, and to its end, on a folder of one small picture.
//
//   startup_bench [--runs 21] [--work <folder>] <velaro> [<velaro> ...]
//
// Every run gets a fresh folder; the programs take turns, so they share the machine's
// load. Prints the median and the least time of each program, and each program's median
// over the first one's.
#include "BenchRun.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int Runs = 21;
    fs::path Work = fs::temp_directory_path() / "lv-startup-bench";
    std::vector<fs::path> Programs;
    for (int I = 1; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--runs" && I + 1 < argc) {
            Runs = std::stoi(argv[++I]);
        } else if (Arg == "--work" && I + 1 < argc) {
            Work = argv[++I];
        } else {
            Programs.push_back(fs::absolute(Arg));
        }
    }
    if (Programs.empty() || Runs < 1) {
        std::fprintf(stderr, "usage: startup_bench [--runs 21] [--work <folder>] <velaro> ...\n");
        return 2;
    }
    bench::MakePictures(Work / "pictures", 1, 1);
    std::vector<fs::path> Copies;
    for (std::size_t P = 0; P < Programs.size(); ++P) {
        Copies.push_back(
            bench::PrepareProgram(Programs[P], Work / ("program" + std::to_string(P))));
    }

    std::vector<std::vector<double>> First(Programs.size());
    std::vector<std::vector<double>> Whole(Programs.size());
    for (int Run = 0; Run < Runs; ++Run) {
        for (std::size_t P = 0; P < Programs.size(); ++P) {
            const fs::path Album = Work / ("album" + std::to_string(P));
            bench::LinkPictures(Work / "pictures", Album, 1);
            const bench::RunResult R = bench::RunAlbum(Copies[P], Album, 60);
            if (R.Status != 0 || R.FirstOpen < 0) {
                std::fprintf(stderr, "%s: exit %d, picture %s opened\n%s", Programs[P].c_str(),
                             R.Status, R.FirstOpen < 0 ? "never" : "", R.Errors.c_str());
                return 1;
            }
            First[P].push_back(R.FirstOpen);
            Whole[P].push_back(R.Wall);
        }
    }
    std::printf("%d runs each; milliseconds (median / least)\n", Runs);
    std::printf("%-44s %20s %20s\n", "program", "to first picture", "whole run");
    std::vector<double> Medians;
    for (std::size_t P = 0; P < Programs.size(); ++P) {
        const double Least = *std::min_element(First[P].begin(), First[P].end());
        const double LeastWhole = *std::min_element(Whole[P].begin(), Whole[P].end());
        Medians.push_back(bench::Median(First[P]));
        std::printf("%-44s %10.1f / %7.1f %10.1f / %7.1f\n", Programs[P].c_str(),
                    Medians.back() * 1000, Least * 1000, bench::Median(Whole[P]) * 1000,
                    LeastWhole * 1000);
    }
    for (std::size_t P = 1; P < Programs.size(); ++P) {
        std::printf("median to first picture, %s over %s: %.2f\n", Programs[P].c_str(),
                    Programs[0].c_str(), Medians[P] / Medians[0]);
    }
    return 0;
}
