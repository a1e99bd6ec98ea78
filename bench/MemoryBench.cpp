// Resident memory of the programs around their pictures, in one process per measurement:
//
//   memory_bench preview <picture>   Tessivo's window (offscreen) on the picture's folder:
//                                    resident memory before the picture is selected, after
//                                    its preview, and the page faults of the preview
//   memory_bench album <folder>      velaro's run over the folder (its default settings):
//                                    resident memory before and after it, its peak, and
//                                    the page faults of the run per file of the folder
//
// and Tessivo's previews in a row, as a user makes them: the processor time and the page
// faults of each preview, and the resident memory before the first, after the last and once
// the window has been at rest for 3 s:
//
//   memory_bench [--return-each] same <picture> [times]   the picture's row shown again and
//                                                         again (default 5 times)
//   memory_bench [--return-each] keys <folder>            the first row, then a Down key for
//                                                         every further row, without a pause
//
// --return-each gives the freed memory back to the system after every preview, as the editor
// once did, so that one build shows both behaviours. bench/memory_bench.sh runs it for
// several builds side by side.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Album.h"
#include "ClientUI.h"
#include "TessivoFrm.h"

namespace {

// VmRSS of this process, in MB.
double ResidentMb() {
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind("VmRSS:", 0) == 0) {
            return std::stod(Line.substr(6)) / 1024;
        }
    }
    return 0;
}

bool ReturnEach = false;

long MinorFaults() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_minflt;
}

int Preview(const std::string& Picture) {
    const std::filesystem::path Path = std::filesystem::absolute(Picture);
    TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", Path.parent_path().string()});
    Dlg.show();
    QApplication::processEvents();
    int Row = -1;
    for (int I = 0; I < Dlg.ListView1->topLevelItemCount(); ++I) {
        if (Dlg.ListView1->topLevelItem(I)->text(0).toStdString() == Path.filename().string()) {
            Row = I;
        }
    }
    if (Row < 0) {
        std::fprintf(stderr, "%s is not listed\n", Picture.c_str());
        return 1;
    }
    QApplication::processEvents();
    const double Before = ResidentMb();
    const long Faults = MinorFaults();
    Dlg.ListView1->setCurrentItem(Dlg.ListView1->topLevelItem(Row));
    Dlg.ListView1Click();
    QApplication::processEvents();
    const long PreviewFaults = MinorFaults() - Faults;
    const double After = ResidentMb();
    const bool Shown = !Dlg.imgPreview->pixmap().isNull();
    std::printf("preview %-28s before %6.1f MB  after %6.1f MB  (%+.1f)  faults %ld%s\n",
                Path.filename().c_str(), Before, After, After - Before, PreviewFaults,
                Shown ? "" : "  NO PREVIEW");
    return Shown ? 0 : 1;
}

struct TUsage {
    double CpuMs;
    long Faults;
};

TUsage Usage() {
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    const auto Ms = [](const timeval& T) { return T.tv_sec * 1e3 + T.tv_usec / 1e3; };
    return {Ms(U.ru_utime) + Ms(U.ru_stime), U.ru_minflt + U.ru_majflt};
}

void RunEvents(int Milliseconds) {
    QEventLoop Loop;
    QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
    Loop.exec();
}

// One preview through Step, with what it cost.
template <typename TStep> TUsage Measure(TTessivoDlg& Dlg, TStep Step) {
    const TUsage Before = Usage();
    Step();
    QApplication::processEvents();
    if (ReturnEach) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    const TUsage After = Usage();
    if (Dlg.imgPreview->pixmap().isNull()) {
        std::printf("  NO PREVIEW\n");
    }
    return {After.CpuMs - Before.CpuMs, After.Faults - Before.Faults};
}

void Key(QWidget* Target, QEvent::Type Type) {
    QKeyEvent Event(Type, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Target, &Event);
}

int Run(const std::string& Mode, const std::string& Path, int Times) {
    const std::filesystem::path Picture = std::filesystem::absolute(Path);
    const std::string Folder = Mode == "same" ? Picture.parent_path().string() : Picture.string();
    TTessivoDlg Dlg(std::vector<std::string>{"Tessivo", Folder});
    Dlg.show();
    QApplication::processEvents();
    const int Rows = Dlg.ListView1->topLevelItemCount();
    int Row = 0;
    if (Mode == "same") {
        Row = -1;
        for (int I = 0; I < Rows; ++I) {
            if (Dlg.ListView1->topLevelItem(I)->text(0).toStdString() ==
                Picture.filename().string()) {
                Row = I;
            }
        }
    }
    if (Row < 0 || Rows == 0) {
        std::fprintf(stderr, "%s: nothing to preview\n", Path.c_str());
        return 1;
    }
    Dlg.ListView1->setFocus();
    RunEvents(100);
    const double Before = ResidentMb();
    std::vector<TUsage> Costs;
    Dlg.ListView1->setCurrentItem(Dlg.ListView1->topLevelItem(Row));
    Costs.push_back(Measure(Dlg, [&] { Dlg.ListView1Click(); }));
    const int Count = Mode == "same" ? Times : Rows;
    for (int I = 1; I < Count; ++I) {
        if (Mode == "same") {
            Costs.push_back(Measure(Dlg, [&] { Dlg.ListView1Click(); }));
        } else {
            Costs.push_back(Measure(Dlg, [&] {
                Key(Dlg.ListView1, QEvent::KeyPress);
                Key(Dlg.ListView1, QEvent::KeyRelease);
            }));
        }
    }
    const double After = ResidentMb();
    RunEvents(3000);
    const double AtRest = ResidentMb();
    double Total = 0;
    long Faults = 0;
    std::printf("  per preview (ms / faults):");
    for (std::size_t I = 0; I < Costs.size(); ++I) {
        std::printf("%s %.0f/%ld", I % 10 == 0 && I > 0 ? "\n                             " : "",
                    Costs[I].CpuMs, Costs[I].Faults);
        Total += Costs[I].CpuMs;
        Faults += Costs[I].Faults;
    }
    const std::size_t Later = Costs.size() > 1 ? Costs.size() - 1 : 1;
    std::printf("\n  %zu previews: %.0f ms in all; after the first %.0f ms and %ld faults each\n",
                Costs.size(), Total, (Total - Costs[0].CpuMs) / double(Later),
                (Faults - Costs[0].Faults) / long(Later));
    std::printf("  resident: before %.1f MB, after the last %.1f MB, 3 s later %.1f MB (%+.1f)\n",
                Before, After, AtRest, AtRest - Before);
    return 0;
}

int Album(const std::string& Folder) {
    AlbumSettings.AlbumDirectory = std::filesystem::absolute(Folder).string();
    AlbumSettings.EraseExistingFiles = true;
    const double Before = ResidentMb();
    const long Faults = MinorFaults();
    Generate();
    const long RunFaults = MinorFaults() - Faults;
    const double After = ResidentMb();
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    const auto Pictures = std::distance(std::filesystem::directory_iterator(Folder),
                                        std::filesystem::directory_iterator{});
    std::printf("album   %-28s before %6.1f MB  after %6.1f MB  (%+.1f)  peak %6.1f MB  "
                "faults %ld per file%s\n",
                std::filesystem::path(Folder).filename().c_str(), Before, After, After - Before,
                Usage.ru_maxrss / 1024.0, RunFaults / std::max<long>(Pictures, 1),
                GetErrorLog().empty() ? "" : "  ERRORS");
    return 0;
}

} // namespace

int main(int Argc, char** Argv) {
    std::vector<std::string> Args(Argv + 1, Argv + Argc);
    if (!Args.empty() && Args[0] == "--return-each") {
        ReturnEach = true;
        Args.erase(Args.begin());
    }
    const bool Sequence = Args.size() >= 2 && (Args[0] == "same" || Args[0] == "keys");
    if (!Sequence && (Args.size() != 2 || (Args[0] != "preview" && Args[0] != "album"))) {
        std::fprintf(stderr, "usage: memory_bench preview <picture> | album <folder> |\n"
                             "       [--return-each] same <picture> [times] | "
                             "[--return-each] keys <folder>\n");
        return 2;
    }
    if (Args[0] == "album") {
        return Album(Args[1]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    if (Sequence) {
        return Run(Args[0], Args[1], Args.size() > 2 ? std::max(1, std::stoi(Args[2])) : 5);
    }
    return Preview(Args[1]);
}
