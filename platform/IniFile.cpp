#include "IniFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Exceptions.h"
#include "FileStream.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "TextUtils.h"
#include "Utf8.h"

namespace {

constexpr std::size_t kMaxValueChars = 2047;

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

std::string Trim(const std::string& S) {
    std::size_t B = 0;
    std::size_t E = S.size();
    while (B < E && IsBlank(S[B])) {
        ++B;
    }
    while (E > B && IsBlank(S[E - 1])) {
        --E;
    }
    return S.substr(B, E - B);
}

// What a line is: a section header, an entry, or something else (blank, comment, text).
struct Parsed {
    enum Kind { Other, Section, Entry } Kind = Other;
    std::string Name;  // section or key name, trimmed
    std::string Value; // entry value, trimmed
};

Parsed ParseLine(const std::string& Raw) {
    Parsed P;
    const std::string Line = Trim(Raw);
    if (Line.empty() || Line[0] == ';') {
        return P;
    }
    if (Line[0] == '[') {
        const std::size_t Close = Line.find(']');
        P.Kind = Parsed::Section;
        P.Name = Trim(Line.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
        return P;
    }
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos) {
        return P;
    }
    P.Kind = Parsed::Entry;
    P.Name = Trim(Line.substr(0, Eq));
    P.Value = Trim(Line.substr(Eq + 1));
    return P;
}

bool SameName(const std::string& A, const std::string& B) {
    return UpperText(A) == UpperText(B);
}

// The file's text, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& FileName) {
    try {
        TFileStream Stream(FileName);
        return Stream.ReadRest();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::size_t ContentStart(const std::string& Text) {
    return Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Where Key lies in Section of Text.
struct Location {
    bool SectionFound = false;
    std::size_t InsertAt = 0;        // after the section's last entry (or its header)
    std::optional<TextLine> KeyLine; // the key's line, when present
    std::string Value;               // its value, when present
};

Location Find(const std::string& Text, const std::string& Section, const std::string& Key) {
    Location Loc;
    bool InSection = false;
    for (const TextLine& Line : SplitLinePositions(Text, ContentStart(Text))) {
        const Parsed P = ParseLine(Text.substr(Line.Begin, Line.End - Line.Begin));
        if (P.Kind == Parsed::Section) {
            if (InSection) {
                break; // the first matching section is the one that counts
            }
            if (SameName(P.Name, Section)) {
                InSection = true;
                Loc.SectionFound = true;
                Loc.InsertAt = Line.Next;
            }
        } else if (InSection && P.Kind == Parsed::Entry) {
            Loc.InsertAt = Line.Next;
            if (!Loc.KeyLine && SameName(P.Name, Key)) {
                Loc.KeyLine = Line;
                Loc.Value = P.Value;
            }
        }
    }
    return Loc;
}

std::string Unquote(const std::string& V) {
    if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front()) {
        return V.substr(1, V.size() - 2);
    }
    return V;
}

// The first Max characters of S, never cutting a UTF-8 sequence.
std::string CutChars(const std::string& S, std::size_t Max) {
    std::size_t Pos = 0;
    for (std::size_t Count = 0; Pos < S.size() && Count < Max; ++Count) {
        Pos += DecodeUtf8(S, Pos).Length;
    }
    return S.substr(0, Pos);
}

// Writes Text as the new content of FileName through a new file that replaces it in one
// step (TNewFile). False on failure, with the old file as it was: a folder that takes no
// new file (a full disk) fails the save rather than rewriting the file in place, which
// would cut it off where the disk filled. No fsync (a save writes dozens of keys, each a
// whole rewrite), as the Windows profile functions give no durability against power loss
// either.
bool StoreText(const std::string& FileName, const std::string& Text) {
    try {
        TNewFile File(FileName);
        File.WriteText(Text);
        File.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& DefaultValue) const {
    const std::optional<std::string> Text = ReadText(FFileName);
    if (!Text) {
        return DefaultValue;
    }
    const Location Loc = Find(*Text, Section, Key);
    if (!Loc.KeyLine) {
        return DefaultValue;
    }
    return CutChars(Unquote(Loc.Value), kMaxValueChars);
}

std::int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Key,
                                   std::int32_t DefaultValue) const {
    return StrToIntDef(ReadString(Section, Key, std::string()), DefaultValue);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value) const {
    const std::string CleanValue = Value.substr(0, Value.find_first_of(std::string("\r\n\0", 3)));
    const std::optional<std::string> Old = ReadText(FFileName);
    // A folder, or a file that cannot be read, is not overwritten with a text that lost its
    // content. A link that leads to no file (dangling, or to a folder) holds no content: it is
    // replaced like a link to a file, never written through.
    const std::int32_t Attr = FileGetAttr(FFileName);
    const bool LinkToNoFile = IsSymbolicLink(FFileName) && (Attr & faArchive) == 0;
    if (Attr >= 0 && !Old && !LinkToNoFile) {
        throw EWriteError::UnableToWrite(FFileName);
    }
    std::string Text = Old.value_or(std::string());
    const std::string Entry = Key + "=" + CleanValue;
    const Location Loc = Find(Text, Section, Key);
    if (Loc.KeyLine) {
        Text.replace(Loc.KeyLine->Begin, Loc.KeyLine->End - Loc.KeyLine->Begin, Entry);
    } else {
        std::string Insert = Entry + "\r\n";
        std::size_t At = Loc.InsertAt;
        if (!Loc.SectionFound) {
            Insert = "[" + Section + "]\r\n" + Insert;
            At = Text.size();
        }
        // The line before may lack its line end (the last line of the file).
        if (At > ContentStart(Text) && At == Text.size() && Text[At - 1] != '\n' &&
            Text[At - 1] != '\r') {
            Insert = "\r\n" + Insert;
        }
        Text.insert(At, Insert);
    }
    if (!StoreText(FFileName, Text)) {
        throw EWriteError::UnableToWrite(FFileName);
    }
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key,
                            std::int32_t Value) const {
    WriteString(Section, Key, std::to_string(Value));
}

std::int32_t StrToIntDef(const std::string& S, std::int32_t DefaultValue) {
    std::int32_t Value = DefaultValue;
    return TryStrToInt(S, Value) ? Value : DefaultValue;
}
