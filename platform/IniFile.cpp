#include "IniFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

#include "Exceptions.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "TextUtils.h"
#include "Utf8.h"

namespace {

constexpr std::size_t MaxValueChars = 2047;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

// What a line is: a section header, an entry, or something else (blank, comment, text).
struct Parsed {
    enum Kind { Other, Section, Entry } Kind = Other;
    std::string Name;  // section or key name, trimmed
    std::string Value; // entry value, trimmed
};

Parsed ParseLine(const std::string& raw) {
    Parsed p;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') {
        return p;
    }
    if (line[0] == '[') {
        const std::size_t close = line.find(']');
        p.Kind = Parsed::Section;
        p.Name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return p;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return p;
    }
    p.Kind = Parsed::Entry;
    p.Name = Trim(line.substr(0, eq));
    p.Value = Trim(line.substr(eq + 1));
    return p;
}

bool SameName(const std::string& a, const std::string& b) {
    return UpperText(a) == UpperText(b);
}

// The file's text, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& fileName) {
    try {
        TFileStream stream(fileName, TFileStream::Mode::OpenRead);
        return stream.ReadRest();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::size_t ContentStart(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Where Key lies in Section of Text.
struct Location {
    bool SectionFound = false;
    std::size_t InsertAt = 0;    // after the section's last entry (or its header)
    std::optional<TextLine> KeyLine; // the key's line, when present
    std::string Value;           // its value, when present
};

Location Find(const std::string& text, const std::string& section, const std::string& key) {
    Location loc;
    bool inSection = false;
    for (const TextLine& line : SplitLinePositions(text, ContentStart(text))) {
        const Parsed p = ParseLine(text.substr(line.Begin, line.End - line.Begin));
        if (p.Kind == Parsed::Section) {
            if (inSection) {
                break; // the first matching section is the one that counts
            }
            if (SameName(p.Name, section)) {
                inSection = true;
                loc.SectionFound = true;
                loc.InsertAt = line.Next;
            }
        } else if (inSection && p.Kind == Parsed::Entry) {
            loc.InsertAt = line.Next;
            if (!loc.KeyLine && SameName(p.Name, key)) {
                loc.KeyLine = line;
                loc.Value = p.Value;
            }
        }
    }
    return loc;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The first Max characters of S, never cutting a UTF-8 sequence.
std::string CutChars(const std::string& s, std::size_t max) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < s.size() && count < max; ++count) {
        pos += DecodeUtf8(s, pos).Length;
    }
    return s.substr(0, pos);
}

// Writes Text as the new content of FileName, always through a new file in the same
// folder that then replaces it. False on failure, with the old file as it was: a folder
// that takes no new file (a full disk) fails the save rather than rewriting the file in
// place, which would cut it off where the disk filled. Every write and the close are
// checked before the rename; no fsync per write (a save writes dozens of keys, each a
// whole rewrite), as the Windows profile functions give no durability against power loss
// either.
bool StoreText(const std::string& fileName, const std::string& text, bool existed) {
    if (existed && IsReadOnlyFile(fileName)) {
        return false;
    }
    static unsigned serial = 0;
    const std::string temp =
        fileName + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    try {
        {
            TFileStream stream(temp, TFileStream::Mode::CreateNew);
            stream.WriteText(text);
            stream.Close();
        }
        if (existed) {
            CopyFileAttributes(fileName, temp);
        }
        if (ReplaceFile(temp, fileName)) {
            return true;
        }
    } catch (const EFCreateError&) {
        return false;
    } catch (const Exception&) {
    }
    DeleteFile(temp);
    return false;
}

} // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const std::optional<std::string> text = ReadText(FFileName);
    if (!text) {
        return defaultValue;
    }
    const Location loc = Find(*text, section, key);
    if (!loc.KeyLine) {
        return defaultValue;
    }
    return CutChars(Unquote(loc.Value), MaxValueChars);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t defaultValue) const {
    return StrToIntDef(ReadString(section, key, std::string()), defaultValue);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) const {
    const std::string cleanValue = value.substr(0, value.find_first_of(std::string("\r\n\0", 3)));
    const std::optional<std::string> old = ReadText(FFileName);
    const bool existed = FileGetAttr(FFileName) >= 0;
    if (existed && !old) {
        throw EWriteError::UnableToWrite(FFileName); // a folder, or unreadable
    }
    std::string text = old.value_or(std::string());
    const std::string entry = key + "=" + cleanValue;
    const Location loc = Find(text, section, key);
    if (loc.KeyLine) {
        text.replace(loc.KeyLine->Begin, loc.KeyLine->End - loc.KeyLine->Begin, entry);
    } else {
        std::string insert = entry + "\r\n";
        std::size_t at = loc.InsertAt;
        if (!loc.SectionFound) {
            insert = "[" + section + "]\r\n" + insert;
            at = text.size();
        }
        // The line before may lack its line end (the last line of the file).
        if (at > ContentStart(text) && at == text.size() && text[at - 1] != '\n' &&
            text[at - 1] != '\r') {
            insert = "\r\n" + insert;
        }
        text.insert(at, insert);
    }
    if (!StoreText(FFileName, text, existed)) {
        throw EWriteError::UnableToWrite(FFileName);
    }
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) const {
    WriteString(section, key, std::to_string(value));
}

std::int32_t StrToIntDef(const std::string& s, std::int32_t defaultValue) {
    std::int32_t value = defaultValue;
    return TryStrToInt(s, value) ? value : defaultValue;
}
