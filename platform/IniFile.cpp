#include "IniFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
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

// S without the blanks around it.
std::string_view Trim(std::string_view S) {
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

// What a line is: a section header, an entry, or something else (blank, comment, text). The
// names and the value are views into the line.
struct Parsed {
    enum Kind { Other, Section, Entry } Kind = Other;
    std::string_view Name;  // section or key name, trimmed
    std::string_view Value; // entry value, trimmed
};

Parsed ParseLine(std::string_view Raw) {
    Parsed P;
    const std::string_view Line = Trim(Raw);
    if (Line.empty() || Line[0] == ';') {
        return P;
    }
    if (Line[0] == '[') {
        const std::size_t Close = Line.find(']');
        P.Kind = Parsed::Section;
        P.Name = Trim(Line.substr(1, Close == std::string_view::npos ? Close : Close - 1));
        return P;
    }
    const std::size_t Eq = Line.find('=');
    if (Eq == std::string_view::npos) {
        return P;
    }
    P.Kind = Parsed::Entry;
    P.Name = Trim(Line.substr(0, Eq));
    P.Value = Trim(Line.substr(Eq + 1));
    return P;
}

// Names compared character by character without regard to case, up to the first difference:
// a name as long as the file costs no more than the name it is compared with.
bool SameName(std::string_view A, std::string_view B) {
    std::size_t I = 0;
    std::size_t J = 0;
    while (I < A.size() && J < B.size()) {
        const Utf8Char CA = DecodeUtf8(A, I);
        const Utf8Char CB = DecodeUtf8(B, J);
        if (UpperChar(CA.Code) != UpperChar(CB.Code)) {
            return false;
        }
        I += CA.Length;
        J += CB.Length;
    }
    return I == A.size() && J == B.size();
}

// The file's text, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& FileName) {
    try {
        return TFileStream(FileName).ReadRest();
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
    std::string_view Value;          // its value, when present
};

// One pass over the text that looks at each byte a bounded number of times, so that the time
// grows with the file's size alone, whatever its lines hold.
Location Find(const std::string& Text, const std::string& Section, const std::string& Key) {
    Location Loc;
    bool InSection = false;
    for (std::size_t Pos = ContentStart(Text); Pos < Text.size();) {
        if (Text[Pos] == '\r' || Text[Pos] == '\n') {
            ++Pos; // an empty line, which changes nothing
            continue;
        }
        const TextLine Line = LineAt(Text, Pos);
        Pos = Line.Next;
        const Parsed P =
            ParseLine(std::string_view(Text).substr(Line.Begin, Line.End - Line.Begin));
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

std::string_view Unquote(std::string_view V) {
    if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front()) {
        return V.substr(1, V.size() - 2);
    }
    return V;
}

// The first Max characters of S, never cutting a UTF-8 sequence.
std::string CutChars(std::string_view S, std::size_t Max) {
    std::size_t Pos = 0;
    for (std::size_t Count = 0; Pos < S.size() && Count < Max; ++Count) {
        Pos += DecodeUtf8(S, Pos).Length;
    }
    return std::string(S.substr(0, Pos));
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
