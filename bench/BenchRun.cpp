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

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string PictureName(int index) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "pic%05d.jpg", index + 1);
    return name.data();
}

// Bands of colour, a checker pattern and a block whose place and colour follow Index:
// every picture differs, and each compresses like a simple photo.
void WritePicture(const fs::path& path, int index) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    std::vector<JSAMPLE> row(kWidth * 3);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot create " + path.string());
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err); // a write error ends the bench: exit() is fine here
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    jpeg_start_compress(&c, TRUE);
    const int blockX = (index * 37) % (kWidth - 64);
    const int blockY = (index * 53) % (kHeight - 64);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            JSAMPLE* p = &row[static_cast<std::size_t>(x) * 3];
            const bool inBlock = x >= blockX && x < blockX + 64 && y >= blockY && y < blockY + 64;
            const bool checker = ((x / 40) + (y / 40) + index) % 2 == 0;
            p[0] = static_cast<JSAMPLE>(inBlock ? index * 7 : (x + index) / 3);
            p[1] = static_cast<JSAMPLE>(inBlock ? 255 - index : (y * 2 + index) / 4);
            p[2] = static_cast<JSAMPLE>(checker ? 200 : 40 + index % 100);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void MakePictures(const fs::path& folder, int count, int threads) {
    fs::create_directories(folder);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = t; i < count; i += threads) {
                const fs::path path = folder / PictureName(i);
                if (!fs::exists(path))
                    WritePicture(path, i);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
}

void LinkPictures(const fs::path& source, const fs::path& folder, int count) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        fs::create_hard_link(source / PictureName(i), folder / PictureName(i));
}

void WriteDescriptions(const fs::path& folder, int count) {
    std::ofstream out(folder / kDescriptionFileName, std::ios::binary);
    for (int i = 0; i < count; ++i)
        out << PictureName(i) << "|Picture " << i + 1 << " of the album\r\n";
}

fs::path PrepareProgram(const fs::path& program, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path copy = folder / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    for (const char* beside : {"default.jpg", "lumivar.hlp"}) {
        const fs::path from = program.parent_path() / beside;
        if (fs::exists(from))
            fs::copy_file(from, folder / beside, fs::copy_options::overwrite_existing);
    }
    // The defaults, written out, so that a settings file left beside the original
    // program never changes what is measured.
    std::ofstream ini(folder / "Settings.ini");
    ini << "[Settings]\n"
           "CreateMultipleFiles=1\nThumbsPerRow=6\nThumbRowsPerFile=25\n"
           "ThumbGeometryW=100\nThumbGeometryH=100\nGenerateHTMLImages=1\n"
           "LaunchDefaultBrowser=0\nExitAfterGenerating=1\nEraseExistingFiles=1\n";
    return copy;
}

RunResult RunAlbum(const fs::path& program, const fs::path& folder, double timeout) {
    RunResult result;
    const int notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notify < 0 || inotify_add_watch(notify, folder.c_str(), IN_OPEN) < 0)
        throw std::runtime_error("cannot watch " + folder.string());
    const fs::path errors = folder.parent_path() / (folder.filename().string() + ".stderr");
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(err, 2);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::array<pollfd, 2> fds{{{notify, POLLIN, 0}, {exited, POLLIN, 0}}};
    std::array<char, 4096> buffer;
    rusage usage{};
    bool done = false;
    while (!done) {
        const double left = timeout - Since(start);
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        poll(fds.data(), exited >= 0 ? 2 : 1, static_cast<int>(std::min(left, 0.05) * 1000) + 1);
        for (ssize_t n; (n = read(notify, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t pos = 0; pos < n;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + pos, sizeof event);
                const std::string name(buffer.data() + pos + sizeof event,
                                       strnlen(buffer.data() + pos + sizeof event, event.len));
                pos += static_cast<ssize_t>(sizeof event + event.len);
                if (result.FirstOpen < 0 && name.ends_with(".jpg"))
                    result.FirstOpen = Since(start);
            }
        }
        int status = 0;
        done = wait4(pid, &status, WNOHANG, &usage) == pid;
        if (done)
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.Wall = Since(start);
    if (!done) {
        int status = 0;
        wait4(pid, &status, 0, &usage);
    }
    result.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (exited >= 0)
        close(exited);
    close(notify);
    std::ifstream in(errors);
    result.Errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

double Median(std::vector<double>& values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace bench
