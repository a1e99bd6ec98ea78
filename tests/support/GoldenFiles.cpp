/*
 * Compares written text with expected files in the tests' source folder. On a mismatch it reports
 * the first differing byte, its line number and that line from both sides, with control bytes
 * escaped.
 */
#include "GoldenFiles.h"

#include "TestFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The line of Text that starts at Begin, with its end ("\r\n", "\n" or none) and other
// control bytes made visible.
std::string VisibleLine(const std::string& Text, std::size_t Begin) {
    const std::size_t End = Text.find('\n', Begin);
    // The kept line includes its "\n", so a difference in line endings shows up in the message.
    const std::string Line =
        Text.substr(Begin, End == std::string::npos ? std::string::npos : End + 1 - Begin);
    std::string Shown;
    for (const char C : Line) {
        if (C == '\r') {
            Shown += "\\r";
        } else if (C == '\n') {
            Shown += "\\n";
        } else if (C == '\t') {
            Shown += "\\t";
        } else if (static_cast<unsigned char>(C) < 0x20) {
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned char>(C));
            Shown += Hex;
        } else {
            Shown += C;
        }
    }
    // A Begin at or past the end, as when the written text stops before that line, gives "(end of
    // text)".
    return Begin >= Text.size() ? "(end of text)" : Shown;
}

} // namespace

std::string TestSourcePath(const std::string& Rel) {
    return std::string(LV_TESTS_SOURCE_DIR) + "/" + Rel;
}

testing::AssertionResult SameAsFile(const std::string& Actual, const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
        return testing::AssertionFailure() << "expected file " << Path << " cannot be read";
    }
    std::ostringstream S;
    S << In.rdbuf();
    const std::string Expected = S.str();
    if (Actual == Expected) {
        return testing::AssertionSuccess();
    }
    // The first differing byte, then the start of its line.
    std::size_t At = 0;
    while (At < Actual.size() && At < Expected.size() && Actual[At] == Expected[At]) {
        ++At;
    }
    const std::size_t Begin = At == 0 ? 0 : Expected.rfind('\n', At - 1) + 1;
    std::size_t Line = 1;
    // Lines are counted in Expected only. The bytes before At match on both sides, so Begin also
    // starts the line in Actual.
    for (std::size_t I = 0; I < Begin; ++I) {
        Line += Expected[I] == '\n';
    }
    return testing::AssertionFailure()
           << "differs from " << Path << " (" << Expected.size() << " bytes expected, "
           << Actual.size() << " written) first on line " << Line << ", byte " << At + 1
           << ":\n  expected: " << VisibleLine(Expected, Begin)
           << "\n  written:  " << VisibleLine(Actual, Begin);
}

testing::AssertionResult SameAsGolden(const std::string& Path, const std::string& Name) {
    return SameAsFile(ReadTestFile(Path), TestSourcePath("generator/golden/" + Name));
}
