/*
 * Prepares and times whole runs of a program over a folder of pictures. MakePictures writes a pool
 * of different JPEGs once, and LinkPictures fills a fresh folder with hard links into that pool,
 * so the pool must exist first. WriteDescriptions and PrepareProgram add a description file and a
 * program copy with fixed settings. RunAlbum forks that copy on the folder and watches the folder
 * through inotify for the first picture opened. It collects wall time, processor time, exit status
 * and standard error, and Median summarises repeated timings.
 */
#include "BenchRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <jpeglib.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "clsDir.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point Start) {
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

std::string PictureName(int Index) {
    std::array<char, 32> Name{};
    // Index 0 gives "pic00001.jpg"; the five zero-padded digits make name order match number order
    // up to 99999.
    std::snprintf(Name.data(), Name.size(), "pic%05d.jpg", Index + 1);
    return Name.data();
}

// Bands of colour, a checker pattern and a block whose place and colour follow Index:
// every picture differs, and each compresses like a simple photo.
void WritePicture(const fs::path& Path, int Index) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    std::vector<JSAMPLE> Row(kWidth * 3);
    std::FILE* Out = std::fopen(Path.c_str(), "wb");
    if (Out == nullptr) {
        throw std::runtime_error("cannot create " + Path.string());
    }
    jpeg_compress_struct C;
    jpeg_error_mgr Err;
    C.err = jpeg_std_error(&Err); // a write error ends the bench: exit() is fine here
    jpeg_create_compress(&C);
    jpeg_stdio_dest(&C, Out);
    C.image_width = kWidth;
    C.image_height = kHeight;
    C.input_components = 3;
    C.in_color_space = JCS_RGB;
    jpeg_set_defaults(&C);
    jpeg_set_quality(&C, 75, TRUE);
    jpeg_start_compress(&C, TRUE);
    // The offset modulo the size minus 64 keeps the 64-pixel block inside the picture: Index 20
    // gives X 740 % 576 = 164 and Y 1060 % 416 = 228.
    const int BlockX = (Index * 37) % (kWidth - 64);
    const int BlockY = (Index * 53) % (kHeight - 64);
    for (int Y = 0; Y < kHeight; ++Y) {
        for (int X = 0; X < kWidth; ++X) {
            JSAMPLE* P = &Row[static_cast<std::size_t>(X) * 3];
            const bool InBlock = X >= BlockX && X < BlockX + 64 && Y >= BlockY && Y < BlockY + 64;
            const bool Checker = ((X / 40) + (Y / 40) + Index) % 2 == 0;
            P[0] = static_cast<JSAMPLE>(InBlock ? Index * 7 : (X + Index) / 3);
            P[1] = static_cast<JSAMPLE>(InBlock ? 255 - Index : (Y * 2 + Index) / 4);
            P[2] = static_cast<JSAMPLE>(Checker ? 200 : 40 + Index % 100);
        }
        // The one-row buffer is reused for every scanline, so memory stays at one row whatever the
        // height.
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_write_scanlines(&C, Rows, 1);
    }
    jpeg_finish_compress(&C);
    jpeg_destroy_compress(&C);
    // Buffered write errors may surface only at close, so its result is checked.
    if (std::fclose(Out) != 0) {
        throw std::runtime_error("cannot write " + Path.string());
    }
}

} // namespace

void MakePictures(const fs::path& Folder, int Count, int Threads) {
    fs::create_directories(Folder);
    std::vector<std::thread> Workers;
    for (int T = 0; T < Threads; ++T) {
        // Worker T takes indexes T, T+Threads, T+2*Threads and so on (with 3 threads, worker 1
        // writes 1, 4, 7…), so no two workers write the same file. Capturing by reference holds
        // because every worker is joined before return.
        Workers.emplace_back([&, T] {
            for (int I = T; I < Count; I += Threads) {
                const fs::path Path = Folder / PictureName(I);
                if (!fs::exists(Path)) {
                    WritePicture(Path, I);
                }
            }
        });
    }
    for (std::thread& W : Workers) {
        W.join();
    }
}

void LinkPictures(const fs::path& Source, const fs::path& Folder, int Count) {
    // Clearing first drops pictures from a larger earlier size and anything a previous run wrote.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    for (int I = 0; I < Count; ++I) {
        // Throws when a source picture is missing or Folder lies on another file system than
        // Source.
        fs::create_hard_link(Source / PictureName(I), Folder / PictureName(I));
    }
}

void WriteDescriptions(const fs::path& Folder, int Count) {
    std::ofstream Out(Folder / kDescriptionFileName, std::ios::binary);
    for (int I = 0; I < Count; ++I) {
        Out << PictureName(I) << "|Picture " << I + 1 << " of the album\r\n";
    }
}

fs::path PrepareProgram(const fs::path& Program, const fs::path& Folder) {
    fs::create_directories(Folder);
    const fs::path Copy = Folder / Program.filename();
    fs::copy_file(Program, Copy, fs::copy_options::overwrite_existing);
    for (const char* Beside : {"default.jpg", "lumivar.hlp"}) {
        const fs::path From = Program.parent_path() / Beside;
        if (fs::exists(From)) {
            fs::copy_file(From, Folder / Beside, fs::copy_options::overwrite_existing);
        }
    }
    // The defaults, written out, so that a settings file left beside the original
    // program never changes what is measured.
    std::ofstream Ini(Folder / "Settings.ini");
    Ini << "[Settings]\n"
           "CreateMultipleFiles=1\nThumbsPerRow=6\nThumbRowsPerFile=25\n"
           "ThumbGeometryW=100\nThumbGeometryH=100\nGenerateHTMLImages=1\n"
           "LaunchDefaultBrowser=0\nExitAfterGenerating=1\nEraseExistingFiles=1\n";
    return Copy;
}

RunResult RunAlbum(const fs::path& Program, const fs::path& Folder, double Timeout) {
    RunResult Result;
    // The watch is set before the fork so the child's first open cannot be missed. Non-blocking
    // lets the read loop below drain the queue and stop.
    const int Notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (Notify < 0 || inotify_add_watch(Notify, Folder.c_str(), IN_OPEN) < 0) {
        throw std::runtime_error("cannot watch " + Folder.string());
    }
    // Named after the folder and placed beside it rather than inside the watched folder.
    const fs::path Errors = Folder.parent_path() / (Folder.filename().string() + ".stderr");
    const Clock::time_point Start = Clock::now();
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int In = open("/dev/null", O_RDONLY);
        const int Err = open(Errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(In, 0);
        dup2(Err, 2);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(Program.c_str(), Program.c_str(), Folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The pidfd turns readable when the child exits and wakes poll at once. If it cannot be
    // opened, only the watch is polled and the exit is noticed within one timeout slice.
    const int Exited = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
    std::array<pollfd, 2> Fds{{{Notify, POLLIN, 0}, {Exited, POLLIN, 0}}};
    std::array<char, 4096> Buffer;
    rusage Usage{};
    bool Done = false;
    while (!Done) {
        const double Left = Timeout - Since(Start);
        if (Left <= 0) {
            kill(Pid, SIGKILL);
            break;
        }
        // Waits at most 50 ms or the time left. The +1 stops truncation from giving a zero
        // timeout: 0.0004 s left gives 0 + 1 = 1 ms.
        poll(Fds.data(), Exited >= 0 ? 2 : 1, static_cast<int>(std::min(Left, 0.05) * 1000) + 1);
        for (ssize_t N; (N = read(Notify, Buffer.data(), Buffer.size())) > 0;) {
            for (ssize_t Pos = 0; Pos < N;) {
                inotify_event Event;
                // Copying the header avoids a misaligned read. The name follows it, padded with
                // NULs to Event.len bytes, so strnlen stays inside the event.
                std::memcpy(&Event, Buffer.data() + Pos, sizeof Event);
                const std::string Name(Buffer.data() + Pos + sizeof Event,
                                       strnlen(Buffer.data() + Pos + sizeof Event, Event.len));
                Pos += static_cast<ssize_t>(sizeof Event + Event.len);
                // Only the first ".jpg" open is recorded; a watch on Folder reports only its
                // direct entries.
                if (Result.FirstOpen < 0 && Name.ends_with(".jpg")) {
                    Result.FirstOpen = Since(Start);
                }
            }
        }
        int Status = 0;
        // WNOHANG reaps the child if it has ended and fills Usage with its resource use, without
        // blocking.
        Done = wait4(Pid, &Status, WNOHANG, &Usage) == Pid;
        if (Done) {
            // A child ended by a signal, including the SIGKILL above, reports -1.
            Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        }
    }
    Result.Wall = Since(Start);
    // After the kill, a blocking wait reaps the child so its processor time still reaches Usage.
    if (!Done) {
        int Status = 0;
        wait4(Pid, &Status, 0, &Usage);
    }
    Result.Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                 static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    if (Exited >= 0) {
        close(Exited);
    }
    close(Notify);
    std::ifstream In(Errors);
    Result.Errors.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    return Result;
}

double Median(std::vector<double>& Values) {
    if (Values.empty()) {
        return 0;
    }
    std::sort(Values.begin(), Values.end());
    const std::size_t Mid = Values.size() / 2;
    // {3, 1, 2} sorts to 1, 2, 3 and gives 2; {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) /
    // 2 = 2.5.
    return Values.size() % 2 == 1 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

} // namespace bench
