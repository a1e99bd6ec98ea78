// Cost of one save of the settings: 41 keys written one by one into "Settings.ini", each
// write a whole rewrite of the file, as the main dialog's save does.
//
//   inifile_bench [folder] [repetitions]
//
// Prints the median and the slowest time of one save in milliseconds. The folder (default:
// the current one) decides the file system measured.
#include "IniFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string Folder = argc > 1 ? std::string(argv[1]) + "/" : std::string("./");
    const int Repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const std::string FileName = Folder + "inifile_bench_Settings.ini";
    std::remove(FileName.c_str());
    std::vector<double> Times;
    for (int R = 0; R < Repetitions; ++R) {
        const TIniFile Ini(FileName);
        const auto Start = std::chrono::steady_clock::now();
        for (int Key = 1; Key <= 41; ++Key) {
            if (Key % 3 == 0) {
                Ini.WriteString("Settings", "TextKey" + std::to_string(Key),
                                "a text value of some length " + std::to_string(R));
            } else {
                Ini.WriteInteger("Settings", "IntKey" + std::to_string(Key), Key * 1000 + R);
            }
        }
        Times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                .count());
    }
    std::remove(FileName.c_str());
    std::sort(Times.begin(), Times.end());
    std::printf("one save of 41 keys: median %.2f ms, slowest %.2f ms (%d saves)\n",
                Times[Times.size() / 2], Times.back(), Repetitions);
    return 0;
}
