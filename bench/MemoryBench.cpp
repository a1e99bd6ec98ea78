// Resident memory of the programs around their pictures, in one process per measurement:
//
//   memory_bench preview <picture>   Tessivo's window (offscreen) on the picture's folder:
//                                    resident memory before the picture is selected, after
//                                    its preview, and the page faults of the preview
//   memory_bench album <folder>      velaro's run over the folder (its default settings):
//                                    resident memory before and after it, its peak, and
//                                    the page faults of the run per file of the folder
//
// bench/memory_bench.sh runs it for several builds side by side.
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    if (Argc != 3 || (std::strcmp(Argv[1], "preview") != 0 && std::strcmp(Argv[1], "album") != 0)) {
        std::fprintf(stderr, "usage: memory_bench preview <picture> | album <folder>\n");
        return 2;
    }
    if (std::strcmp(Argv[1], "album") == 0) {
        return Album(Argv[2]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    return Preview(Argv[2]);
}
