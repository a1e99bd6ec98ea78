// An open file, closed when the object is destroyed. Opening and writing errors raise
// the class library's exceptions (Exceptions.h). The read-only emulation of
// FileSystem.h applies: a read-only file cannot be opened for writing or created anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TFileStream {
public:
    enum class Mode {
        OpenRead,      // existing regular file (or a link to one), reading only
        OpenWrite,     // existing file, writing, content kept
        OpenReadWrite, // existing file, reading and writing, content kept
        Create,        // new or emptied file, reading and writing
        CreateNew,     // new file only; fails when the name exists
    };

    // Opens FileName; raises EFOpenError (open modes) or EFCreateError (create modes)
    // with FileName as given; the name is reached through the pins (PinnedFolder.h). OpenRead
    // refuses a named pipe, a device or a socket without waiting on it (OpenRegularFile).
    TFileStream(const std::string& FileName, Mode OpenMode);
    ~TFileStream();
    TFileStream(TFileStream&& Other) noexcept;
    TFileStream& operator=(TFileStream&& Other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads up to Count bytes; the number read, 0 at the end or when the read fails.
    std::size_t Read(void* Buffer, std::size_t Count);
    // As Read, but a failing system read raises EReadError ("Stream read error"), so that
    // only the end of the file gives fewer than Count bytes.
    std::size_t ReadSome(void* Buffer, std::size_t Count);
    // Reads exactly Count bytes or raises EReadError.
    void ReadBuffer(void* Buffer, std::size_t Count);
    // The rest of the file from the current position.
    std::string ReadRest();
    // Writes up to Count bytes; the number written, fewer when the write fails.
    std::size_t Write(const void* Buffer, std::size_t Count);
    // Writes all of Count bytes or raises EWriteError ("Stream write error").
    void WriteBuffer(const void* Buffer, std::size_t Count);
    // WriteBuffer of a text.
    void WriteText(std::string_view Text);
    // Size of the file in bytes.
    std::int64_t Size() const;
    // Its modification time as a packed MS-DOS date-time in local time; -1 when unknown.
    std::int32_t Age() const;
    // Its permission bits (07777); 0 when unknown.
    std::uint32_t Permissions() const;
    // Moves to an absolute position; the new position.
    std::int64_t Seek(std::int64_t Position);
    // Forces the written data to the disk; raises EWriteError when that fails.
    void Flush();
    // Closes the file; raises EWriteError when the system reports a failure. Calling it
    // again does nothing.
    void Close();
    // The name the stream was opened with.
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    int FHandle = -1;
};
