/*
 * Reads the help HTML with plain string scans rather than a parser. Parse gathers every <style>
 * body, then walks the <section> tags; it reads "id" and "data-context" through Attribute and
 * ContextNumbers, keeps the raw body, and takes the title from HeadingText, which strips tags and
 * decodes references. Tag names and attribute keys match without regard to ASCII case. Load reads
 * the whole file before parsing. FindTopic and FindContext scan topics in file order and return
 * the first match.
 */
#include "HelpFile.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Exceptions.h"
#include "FileStream.h"

namespace {

// Only A-Z change, so UTF-8 bytes and the locale never affect matching.
char LowerAscii(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool EqualNoCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return LowerAscii(X) == LowerAscii(Y);
           });
}

// Position of `what` (lower-case) in `text` from `from` on, ignoring ASCII case.
size_t FindNoCase(std::string_view Text, std::string_view What, size_t From) {
    // An empty needle gives npos, and so does a From too far along, since the loop then never
    // runs.
    if (What.empty() || Text.size() < What.size()) {
        return std::string_view::npos;
    }
    for (size_t I = From; I + What.size() <= Text.size(); ++I) {
        size_t K = 0;
        while (K < What.size() && LowerAscii(Text[I + K]) == What[K]) {
            ++K;
        }
        if (K == What.size()) {
            return I;
        }
    }
    return std::string_view::npos;
}

// Opening tag "<name" followed by a blank, ">" or "/", so that "<sections>" is no "<section".
size_t FindTag(std::string_view Text, std::string_view Name, size_t From) {
    for (size_t Pos = FindNoCase(Text, Name, From); Pos != std::string_view::npos;
         Pos = FindNoCase(Text, Name, Pos + 1)) {
        size_t End = Pos + Name.size();
        // A name at the very end has no following character, and any later match would end even
        // further along, so the search stops here.
        if (End >= Text.size()) {
            return std::string_view::npos;
        }
        char C = Text[End];
        // For example, "<section id=a>" matches because a blank follows "<section"; "<sections>"
        // is skipped because "s" follows.
        if (C == '>' || C == '/' || std::isspace(static_cast<unsigned char>(C))) {
            return Pos;
        }
    }
    return std::string_view::npos;
}

bool IsBlank(char C) {
    return std::isspace(static_cast<unsigned char>(C)) != 0;
}

// Value of attribute `name` inside the attribute text of one tag ("" when absent).
std::string Attribute(std::string_view Attrs, std::string_view Name) {
    size_t I = 0;
    while (I < Attrs.size()) {
        // Skipping "/" here means the slash of a self-closing tag such as `<x a="1"/>` is never
        // read as a key.
        while (I < Attrs.size() && (IsBlank(Attrs[I]) || Attrs[I] == '/')) {
            ++I;
        }
        size_t Start = I;
        while (I < Attrs.size() && !IsBlank(Attrs[I]) && Attrs[I] != '=' && Attrs[I] != '/') {
            ++I;
        }
        std::string_view Key = Attrs.substr(Start, I - Start);
        while (I < Attrs.size() && IsBlank(Attrs[I])) {
            ++I;
        }
        std::string Value;
        if (I < Attrs.size() && Attrs[I] == '=') {
            ++I;
            while (I < Attrs.size() && IsBlank(Attrs[I])) {
                ++I;
            }
            if (I < Attrs.size() && (Attrs[I] == '"' || Attrs[I] == '\'')) {
                char Quote = Attrs[I++];
                size_t Close = Attrs.find(Quote, I);
                if (Close == std::string_view::npos) {
                    Close = Attrs.size();
                }
                Value = Attrs.substr(I, Close - I);
                I = Close + 1;
            } else {
                // An unquoted value runs to the next blank only, so in `id=a/` the value is "a/".
                size_t Vstart = I;
                while (I < Attrs.size() && !IsBlank(Attrs[I])) {
                    ++I;
                }
                Value = Attrs.substr(Vstart, I - Vstart);
            }
        }
        // This is reached when nothing was consumed, e.g. trailing blanks at the end; stepping on
        // guarantees the loop advances. When a key repeats, the first occurrence wins.
        if (Key.empty() && I == Start) {
            ++I; // a stray character: step over it
        } else if (EqualNoCase(Key, Name)) {
            return Value;
        }
    }
    return {};
}

std::vector<int> ContextNumbers(std::string_view Text) {
    std::vector<int> Numbers;
    size_t I = 0;
    while (I < Text.size()) {
        // Blanks and commas both separate numbers, so "100, 200" and "100 200" give the same list.
        while (I < Text.size() && (IsBlank(Text[I]) || Text[I] == ',')) {
            ++I;
        }
        size_t Start = I;
        while (I < Text.size() && !IsBlank(Text[I]) && Text[I] != ',') {
            ++I;
        }
        int Value = 0;
        auto [end, ec] = std::from_chars(Text.data() + Start, Text.data() + I, Value);
        // Only whole tokens that are valid ints are kept: "100 2x 99999999999" gives {100}, since
        // "2x" has leftover text and the last overflows.
        if (ec == std::errc() && end == Text.data() + I && I > Start) {
            Numbers.push_back(Value);
        }
    }
    return Numbers;
}

struct NamedEntity {
    std::string_view Name;
    char32_t Code;
};

constexpr NamedEntity kNamedEntities[] = {
    {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},     {"apos", U'\''},
    {"nbsp", 0xA0},    {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"laquo", 0xAB},    {"raquo", 0xBB},
    {"bull", 0x2022},  {"middot", 0xB7},  {"times", 0xD7},   {"deg", 0xB0},      {"copy", 0xA9},
    {"reg", 0xAE},     {"trade", 0x2122}, {"rarr", 0x2192},  {"larr", 0x2190},   {"aring", 0xE5},
    {"auml", 0xE4},    {"ouml", 0xF6},    {"uuml", 0xFC},    {"Aring", 0xC5},    {"Auml", 0xC4},
    {"Ouml", 0xD6},    {"Uuml", 0xDC},    {"eacute", 0xE9},  {"egrave", 0xE8},   {"szlig", 0xDF},
};

// The character of one reference's name ("ndash", "#8211", "#x2013"); 0 when unknown.
char32_t EntityCode(std::string_view Name) {
    // "#x2013" is read in base 16 and "#8211" in base 10; "#" alone falls through to the named
    // table and gives 0.
    if (Name.size() > 1 && Name[0] == '#') {
        const bool Hex = Name[1] == 'x' || Name[1] == 'X';
        std::string_view Digits = Name.substr(Hex ? 2 : 1);
        unsigned long Value = 0;
        auto [end, ec] =
            std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, Hex ? 16 : 10);
        // Zero, surrogates and values above U+10FFFF return 0, which DecodeEntities treats as
        // unknown, so such a reference stays as written.
        if (ec != std::errc() || end != Digits.data() + Digits.size() || Digits.empty() ||
            Value == 0 || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) {
            return 0;
        }
        return static_cast<char32_t>(Value);
    }
    for (const NamedEntity& E : kNamedEntities) {
        // Names compare case-sensitively, so "Auml" and "auml" give different characters.
        if (E.Name == Name) {
            return E.Code;
        }
    }
    return 0;
}

// Text of the first <h1> .. <h3> of a body, tags removed and blanks collapsed.
std::string HeadingText(std::string_view Body) {
    // Each level is searched over the whole body, so an <h1> wins even when an <h2> comes before
    // it.
    for (std::string_view Tag : {"<h1", "<h2", "<h3"}) {
        size_t Open = FindTag(Body, Tag, 0);
        if (Open == std::string_view::npos) {
            continue;
        }
        size_t Start = Body.find('>', Open);
        if (Start == std::string_view::npos) {
            // A heading tag without its ">" gives an empty title; lower levels are not tried.
            return {};
        }
        // The close tag lacks its ">" ("</h1"), so "</h1 >" also ends the heading.
        std::string CloseTag = "</" + std::string(Tag.substr(1));
        size_t End = FindNoCase(Body, CloseTag, Start);
        if (End == std::string_view::npos) {
            End = Body.size();
        }
        std::string Text;
        bool InTag = false;
        bool PendingBlank = false;
        // Blanks collapse to one space and leading or trailing blanks are dropped: "  A \n B "
        // gives "A B". Decoding happens after tag removal, so "&lt;" never opens a tag.
        for (char C : Body.substr(Start + 1, End - Start - 1)) {
            if (C == '<') {
                InTag = true;
            } else if (C == '>') {
                InTag = false;
            } else if (!InTag) {
                if (IsBlank(C)) {
                    PendingBlank = !Text.empty();
                } else {
                    if (PendingBlank) {
                        Text += ' ';
                    }
                    PendingBlank = false;
                    Text += C;
                }
            }
        }
        return DecodeEntities(Text);
    }
    return {};
}

} // namespace

std::string DecodeEntities(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    size_t I = 0;
    while (I < Text.size()) {
        if (Text[I] == '&') {
            // Names are short; a longer run is no reference.
            size_t Semi = Text.find(';', I + 1);
            if (Semi != std::string_view::npos && Semi - I <= 10) {
                if (char32_t Code = EntityCode(Text.substr(I + 1, Semi - I - 1))) {
                    AppendUtf8(Out, static_cast<long>(Code));
                    I = Semi + 1;
                    continue;
                }
            }
        }
        // When a reference is unknown, only "&" is copied and the scan resumes at the next
        // character, so in "&foo&amp;" the inner "&amp;" is still decoded.
        Out += Text[I++];
    }
    return Out;
}

CHelpFile CHelpFile::Parse(std::string_view Html) {
    CHelpFile File;

    for (size_t Pos = FindTag(Html, "<style", 0); Pos != std::string_view::npos;
         Pos = FindTag(Html, "<style", Pos + 1)) {
        size_t Start = Html.find('>', Pos);
        if (Start == std::string_view::npos) {
            break;
        }
        size_t End = FindNoCase(Html, "</style>", Start);
        if (End == std::string_view::npos) {
            End = Html.size();
        }
        // All style bodies are concatenated in document order with no separator.
        File.FStyle.append(Html.substr(Start + 1, End - Start - 1));
    }

    size_t Pos = FindTag(Html, "<section", 0);
    while (Pos != std::string_view::npos) {
        size_t AttrStart = Pos + std::string_view("<section").size();
        size_t TagEnd = Html.find('>', AttrStart);
        if (TagEnd == std::string_view::npos) {
            break;
        }
        std::string_view Attrs = Html.substr(AttrStart, TagEnd - AttrStart);
        size_t Close = FindNoCase(Html, "</section>", TagEnd);
        // Searching from TagEnd keeps the current tag from matching itself.
        size_t Next = FindTag(Html, "<section", TagEnd);
        // Sections do not nest: a new one ends the previous one even without its end tag.
        size_t BodyEnd = std::min({Close, Next, Html.size()});

        CHelpTopic Topic;
        Topic.FId = Attribute(Attrs, "id");
        Topic.FContexts = ContextNumbers(Attribute(Attrs, "data-context"));
        Topic.FBody = Html.substr(TagEnd + 1, BodyEnd - TagEnd - 1);
        Topic.FTitle = HeadingText(Topic.FBody);
        // A section without an id is dropped, but the scan still moves on to the next section.
        if (!Topic.FId.empty()) {
            File.FTopics.push_back(std::move(Topic));
        }
        Pos = Next;
    }
    return File;
}

std::optional<CHelpFile> CHelpFile::Load(const std::string& Path) {
    // Through the platform's stream, which refuses a named pipe or a device instead of
    // waiting on it.
    std::string Text;
    try {
        TFileStream In(Path);
        char Buffer[65536];
        // Reading stops at the first short read; a file whose size is a multiple of 65536 costs
        // one extra read that returns 0.
        for (std::size_t N = sizeof Buffer; N == sizeof Buffer;) {
            N = In.ReadSome(Buffer, sizeof Buffer);
            Text.append(Buffer, N);
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    return Parse(Text);
}

const CHelpTopic* CHelpFile::FindTopic(std::string_view Id) const {
    // With duplicate identifiers, only the first in file order can be found.
    auto It = std::find_if(FTopics.begin(), FTopics.end(),
                           [&](const CHelpTopic& T) { return EqualNoCase(T.FId, Id); });
    return It == FTopics.end() ? nullptr : &*It;
}

const CHelpTopic* CHelpFile::FindContext(int Context) const {
    auto It = std::find_if(FTopics.begin(), FTopics.end(), [&](const CHelpTopic& T) {
        // A context number listed by several topics reaches the earliest of them.
        return std::find(T.FContexts.begin(), T.FContexts.end(), Context) != T.FContexts.end();
    });
    return It == FTopics.end() ? nullptr : &*It;
}
