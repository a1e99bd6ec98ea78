// The device-independent picture: pixel format, palette, resolution and rows of pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Pixel formats by number, as the pictures of the album carry them.
enum class TPixelFormat : int {
    pfBlackWhite = 0, // 1 bit, 2-colour palette
    pfGrey16 = 1,     // 16 greys
    pfGrey256 = 2,    // 256 greys
    pfColor16 = 3,    // 16-colour palette
    pfColor256 = 4,   // 256-colour palette
    pfTrueColor = 5,  // 24-bit red, green, blue
};

struct TPaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// The screen's logical resolution, used wherever a file gives none.
constexpr int kScreenDpi = 96;

// Rows are stored top to bottom without padding: one byte per pixel (a palette index) for
// formats 0 to 4, three bytes (red, green, blue) for true colour. Every index in a row is
// below Palette.size(); a greyscale picture's palette holds its greys.
class TDibGraphic {
public:
    TDibGraphic() = default;
    TDibGraphic(const TDibGraphic& Other) { Assign(Other); }
    TDibGraphic& operator=(const TDibGraphic& Other) {
        Assign(Other);
        return *this;
    }
    TDibGraphic(TDibGraphic&&) noexcept = default;
    TDibGraphic& operator=(TDibGraphic&&) noexcept = default;
    virtual ~TDibGraphic() = default;

    // A copy with pixel format, palette, resolution and pixels.
    void Assign(const TDibGraphic& Other);
    // Gives the picture a size and format with undefined pixels; the palette is set to the
    // format's standard one (black and white, or the greys), empty for the colour formats.
    // Throws EInvalidGraphic for negative sizes and std::bad_alloc when memory runs out.
    void SetSize(int Width, int Height, TPixelFormat Format);
    // Back to the empty picture (0 x 0, black and white, no palette, screen resolution).
    void Clear();

    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    int BytesPerPixel() const { return FPixelFormat == TPixelFormat::pfTrueColor ? 3 : 1; }
    std::size_t RowBytes() const { return std::size_t(FWidth) * BytesPerPixel(); }
    std::uint8_t* ScanLine(int Y) { return FBits.get() + RowBytes() * std::size_t(Y); }
    const std::uint8_t* ScanLine(int Y) const { return FBits.get() + RowBytes() * std::size_t(Y); }

    std::vector<TPaletteEntry> Palette;
    int XDpi = kScreenDpi; // horizontal resolution, dots per inch
    int YDpi = kScreenDpi; // vertical resolution, dots per inch

private:
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pfBlackWhite;
    std::unique_ptr<std::uint8_t[]> FBits;
};

// The standard palettes: 2 (black, white), 16 or 256 evenly spaced greys.
std::vector<TPaletteEntry> GreyPalette(int Count);
// True when every palette entry is a grey (red = green = blue).
bool IsGreyPalette(const std::vector<TPaletteEntry>& Palette);
