// Cost of the settings file's reads and writes.
//
//   inifile_bench [folder] [repetitions]        one save: 41 keys written one by one into
//                                               "Settings.ini", each write a whole rewrite of
//                                               the file, as the main dialog's save does
//   inifile_bench read [folder] [repetitions]   one load of the seven pages (46 keys read one
//                                               by one, each read the whole file) of files that
//                                               hold the saved keys after: nothing, a 1 MiB line
//                                               of garbage, a 1 MiB key name, a 1 MiB section
//                                               name, a million empty lines
//
// Prints the median and the slowest time in milliseconds. The folder (default: the current
// one) decides the file system measured.
#include "IniFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMiB = 1 << 20;

struct TTimes {
    double Median;
    double Slowest;
};

template <typename TBody> TTimes Time(int Repetitions, TBody Body) {
    std::vector<double> Times;
    for (int R = 0; R < Repetitions; ++R) {
        const auto Start = std::chrono::steady_clock::now();
        Body(R);
        Times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                .count());
    }
    std::sort(Times.begin(), Times.end());
    return {Times[Times.size() / 2], Times.back()};
}

// The 41 keys a save writes, as the lines of the section.
std::string SavedKeys() {
    std::string Text;
    for (int Key = 1; Key <= 41; ++Key) {
        Text += "Key" + std::to_string(Key) + "=" + std::to_string(Key * 1000) + "\r\n";
    }
    return Text;
}

// Bytes of every value but the line ends, the same in every run.
std::string Garbage(std::size_t Size) {
    std::string Text(Size, ' ');
    std::uint32_t State = 12345;
    for (char& C : Text) {
        do {
            State = State * 1664525u + 1013904223u;
            C = char(State >> 24);
        } while (C == '\r' || C == '\n');
    }
    return Text;
}

int Save(const std::string& Folder, int Repetitions) {
    const std::string FileName = Folder + "inifile_bench_Settings.ini";
    std::remove(FileName.c_str());
    const TTimes T = Time(Repetitions, [&](int R) {
        const TIniFile Ini(FileName);
        for (int Key = 1; Key <= 41; ++Key) {
            if (Key % 3 == 0) {
                Ini.WriteString("Settings", "TextKey" + std::to_string(Key),
                                "a text value of some length " + std::to_string(R));
            } else {
                Ini.WriteInteger("Settings", "IntKey" + std::to_string(Key), Key * 1000 + R);
            }
        }
    });
    std::remove(FileName.c_str());
    std::printf("one save of 41 keys: median %.2f ms, slowest %.2f ms (%d saves)\n", T.Median,
                T.Slowest, Repetitions);
    return 0;
}

int Read(const std::string& Folder, int Repetitions) {
    const std::string FileName = Folder + "inifile_bench_Settings.ini";
    struct TCase {
        const char* Name;
        std::string Before;    // before the section
        std::string InSection; // its first lines
    };
    const TCase Cases[] = {
        {"the keys alone", "", ""},
        {"a 1 MiB line of garbage first", Garbage(kMiB) + "\r\n", ""},
        {"a 1 MiB key name first", "", std::string(kMiB, 'k') + "=1\r\n"},
        {"a 1 MiB section name first", "[" + std::string(kMiB, 's') + "]\r\n", ""},
        {"a million empty lines first", std::string(kMiB, '\r'), ""},
    };
    for (const TCase& C : Cases) {
        std::ofstream(FileName, std::ios::binary) << C.Before << "[Settings]\r\n"
                                                  << C.InSection << SavedKeys();
        int Found = 0;
        const TTimes T = Time(Repetitions, [&](int) {
            const TIniFile Ini(FileName);
            Found = 0;
            for (int Key = 1; Key <= 46; ++Key) {
                Found += Ini.ReadInteger("Settings", "Key" + std::to_string(Key), -1) >= 0;
            }
        });
        std::printf("one load of 46 keys, %-30s median %8.2f ms, slowest %8.2f ms "
                    "(%d loads, %d keys found)\n",
                    C.Name, T.Median, T.Slowest, Repetitions, Found);
    }
    std::remove(FileName.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    const bool Reads = !Args.empty() && Args[0] == "read";
    if (Reads) {
        Args.erase(Args.begin());
    }
    const std::string Folder = !Args.empty() ? Args[0] + "/" : std::string("./");
    const int Repetitions = Args.size() > 1 ? std::max(1, std::atoi(Args[1].c_str())) : 20;
    return Reads ? Read(Folder, Repetitions) : Save(Folder, Repetitions);
}
