// Where the picture readers take their bytes from: a picture file read with ordinary reads as
// the reader asks for them (never mapped, so a file cut short is a failed read, not a bus
// error), or bytes in memory. The readers pull what they need, header first, so that a file
// refused from its header costs a few reads whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // The bytes the source holds: for a file, its size when it was opened.
    virtual std::uint64_t Size() const = 0;
    // Copies Count bytes from Offset into Buffer. False when they are not all there (beyond
    // Size(), or a file cut short since it was opened) or the read fails. Never throws.
    virtual bool Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept = 0;
    // False when the source no longer holds what it held when opened: a file whose size or
    // modification time has changed since (grown, shrunk or rewritten).
    virtual bool Unchanged() const noexcept = 0;
};

// Bytes in memory, which never change; the caller keeps them alive.
class TMemorySource : public TByteSource {
public:
    TMemorySource(const void* Data, std::size_t Size);
    std::uint64_t Size() const override { return FSize; }
    bool Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept override;
    bool Unchanged() const noexcept override { return true; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
};

// A picture file, open for as long as the object lives. Throws EInvalidGraphic("Cannot open
// file <name>") when it cannot be opened or is no regular file (a FIFO, device or socket, or a
// link to one), without ever waiting on it.
class TFileSource : public TByteSource {
public:
    explicit TFileSource(const std::string& FileName);
    ~TFileSource() override;
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;

    std::uint64_t Size() const override { return FSize; }
    bool Read(std::uint64_t Offset, void* Buffer, std::size_t Count) noexcept override;
    bool Unchanged() const noexcept override;

private:
    int FFd = -1;
    std::uint64_t FSize = 0;
    std::int64_t FModifiedSeconds = 0;
    long FModifiedNanoseconds = 0;
};

// Sequential reading of a source through a buffer, for the readers that take their data as a
// stream (libjpeg's source manager, libpng's read function).
class TSourceStream {
public:
    explicit TSourceStream(TByteSource& Source) : FSource(Source) {}
    TSourceStream(const TSourceStream&) = delete;
    TSourceStream& operator=(const TSourceStream&) = delete;

    // The offset of the next byte in the source.
    std::uint64_t Position() const { return FPosition; }
    // The bytes of the source, and those after Position().
    std::uint64_t Size() const { return FSource.Size(); }
    std::uint64_t Left() const { return FSource.Size() - FPosition; }
    // Reads the next bytes into the buffer: Data() and Count() then hold them and Position()
    // is after them. Count() is 0 at the end of the source; false when the read failed.
    bool Fill() noexcept;
    const std::uint8_t* Data() const { return FBuffer; }
    std::size_t Count() const { return FCount; }
    // Moves Position() on by Count bytes, to the end at most.
    void Skip(std::uint64_t Count) noexcept;

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    TByteSource& FSource;
    std::uint64_t FPosition = 0;
    std::size_t FCount = 0;
    std::uint8_t FBuffer[kBufferSize];
};
