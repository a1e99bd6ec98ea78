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
    int runs = 21;
    fs::path work = fs::temp_directory_path() / "lv-startup-bench";
    std::vector<fs::path> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::stoi(argv[++i]);
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else
            programs.push_back(fs::absolute(arg));
    }
    if (programs.empty() || runs < 1) {
        std::fprintf(stderr, "usage: startup_bench [--runs 21] [--work <folder>] <velaro> ...\n");
        return 2;
    }
    bench::MakePictures(work / "pictures", 1, 1);
    std::vector<fs::path> copies;
    for (std::size_t p = 0; p < programs.size(); ++p)
        copies.push_back(bench::PrepareProgram(programs[p], work / ("program" + std::to_string(p))));

    std::vector<std::vector<double>> first(programs.size());
    std::vector<std::vector<double>> whole(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const fs::path album = work / ("album" + std::to_string(p));
            bench::LinkPictures(work / "pictures", album, 1);
            const bench::RunResult r = bench::RunAlbum(copies[p], album, 60);
            if (r.Status != 0 || r.FirstOpen < 0) {
                std::fprintf(stderr, "%s: exit %d, picture %s opened\n%s", programs[p].c_str(),
                             r.Status, r.FirstOpen < 0 ? "never" : "", r.Errors.c_str());
                return 1;
            }
            first[p].push_back(r.FirstOpen);
            whole[p].push_back(r.Wall);
        }
    }
    std::printf("%d runs each; milliseconds (median / least)\n", runs);
    std::printf("%-44s %20s %20s\n", "program", "to first picture", "whole run");
    std::vector<double> medians;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const double least = *std::min_element(first[p].begin(), first[p].end());
        const double leastWhole = *std::min_element(whole[p].begin(), whole[p].end());
        medians.push_back(bench::Median(first[p]));
        std::printf("%-44s %10.1f / %7.1f %10.1f / %7.1f\n", programs[p].c_str(),
                    medians.back() * 1000, least * 1000, bench::Median(whole[p]) * 1000,
                    leastWhole * 1000);
    }
    for (std::size_t p = 1; p < programs.size(); ++p)
        std::printf("median to first picture, %s over %s: %.2f\n", programs[p].c_str(),
                    programs[0].c_str(), medians[p] / medians[0]);
    return 0;
}
