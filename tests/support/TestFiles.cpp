#include "TestFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::error_code ec;
    FSavedCwd = fs::current_path(ec).string();
    std::string pattern = (fs::temp_directory_path() / "lvtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    FPath = fs::canonical(buffer.data()).string();
}

TempDir::~TempDir() {
    if (!FSavedCwd.empty() && chdir(FSavedCwd.c_str()) != 0) {
        ADD_FAILURE() << "cannot restore the current directory";
    }
    if (FPath.empty()) {
        return;
    }
    std::error_code ec;
    // Tests make files and folders read-only; give the owner write access back first.
    for (auto it = fs::recursive_directory_iterator(FPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(FPath, ec);
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

void WriteTestBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TBoundSocket::TBoundSocket(const std::string& path) {
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path) {
        return;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    FFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(FFd);
        FFd = -1;
    }
}

TBoundSocket::~TBoundSocket() {
    if (FFd >= 0) {
        close(FFd);
    }
}
