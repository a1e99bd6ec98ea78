// Test helper: the marker structure of a JPEG file, parsed without libjpeg.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct JpegComponent {
    int Id = 0;
    int H = 0;
    int V = 0;
    int QuantTable = 0;
};

struct JpegStructure {
    bool Valid = false;             // SOI first, EOI last, every segment complete
    std::vector<int> Markers;       // every marker after SOI, in order (0xE0 APP0, 0xDB DQT ...)
    std::vector<std::uint8_t> App0; // the APP0 payload after its length field
    int FrameMarker = 0;            // 0xC0 baseline, 0xC2 progressive ...
    int Width = 0;
    int Height = 0;
    std::vector<JpegComponent> Components;
    std::array<std::vector<int>, 4> QuantTables; // natural (row-major) order, 64 entries
    int ScanCount = 0;
    bool HasRestart = false; // DRI segment or RSTn markers
};

// The JPEG standard's example table (0 luminance, 1 chrominance) scaled by libjpeg's quality
// rule and limited to 1..255, in natural order.
std::vector<int> ScaledStandardTable(int Which, int Quality);

JpegStructure ParseJpegStructure(const std::vector<std::uint8_t>& Bytes);
std::vector<std::uint8_t> ReadWholeFile(const std::string& Path);
