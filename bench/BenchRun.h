// What the benchmarks of whole runs share: small different pictures, a program copy with
// its own settings, and one timed offscreen run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// Writes Count different 640 x 480 JPEGs "pic00001.jpg" ... into Folder (made when
// missing), Threads at a time; files already there are kept.
void MakePictures(const fs::path& Folder, int Count, int Threads);

// A fresh folder Folder holding hard links to the first Count pictures of Source.
void LinkPictures(const fs::path& Source, const fs::path& Folder, int Count);

// Writes Folder's "imgdesc.dat" with a description line for each of the first Count
// pictures.
void WriteDescriptions(const fs::path& Folder, int Count);

// Copies Program into Folder beside the default picture and help file found next to it,
// with a Settings.ini that keeps the defaults and never asks anything. Returns the copy.
fs::path PrepareProgram(const fs::path& Program, const fs::path& Folder);

struct RunResult {
    double Wall = 0;       // seconds from fork to exit
    double Cpu = 0;        // user + system seconds of the program
    double FirstOpen = -1; // seconds from fork to the first picture of Folder opened
    int Status = -1;       // exit status, -1 when killed or not started
    std::string Errors;    // what it wrote on standard error
};

// Runs `Program Folder` on the offscreen platform, standard input closed; killed after
// Timeout seconds. The first open of a ".jpg" file directly in Folder is seen through
// the kernel's change notices, so the program runs unchanged and untraced.
RunResult RunAlbum(const fs::path& Program, const fs::path& Folder, double Timeout);

// The median of Values (which it sorts).
double Median(std::vector<double>& Values);

} // namespace bench
