#include "HelpFile.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Exceptions.h"
#include "FileStream.h"

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Position of `what` (lower-case) in `text` from `from` on, ignoring ASCII case.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < what.size() && LowerAscii(text[i + k]) == what[k])
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

// Opening tag "<name" followed by a blank, ">" or "/", so that "<sections>" is no "<section".
size_t FindTag(std::string_view text, std::string_view name, size_t from) {
    for (size_t pos = FindNoCase(text, name, from); pos != std::string_view::npos;
         pos = FindNoCase(text, name, pos + 1)) {
        size_t end = pos + name.size();
        if (end >= text.size())
            return std::string_view::npos;
        char c = text[end];
        if (c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)))
            return pos;
    }
    return std::string_view::npos;
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Value of attribute `name` inside the attribute text of one tag ("" when absent).
std::string Attribute(std::string_view attrs, std::string_view name) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (IsBlank(attrs[i]) || attrs[i] == '/'))
            ++i;
        size_t start = i;
        while (i < attrs.size() && !IsBlank(attrs[i]) && attrs[i] != '=' && attrs[i] != '/')
            ++i;
        std::string_view key = attrs.substr(start, i - start);
        while (i < attrs.size() && IsBlank(attrs[i]))
            ++i;
        std::string value;
        if (i < attrs.size() && attrs[i] == '=') {
            ++i;
            while (i < attrs.size() && IsBlank(attrs[i]))
                ++i;
            if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
                char quote = attrs[i++];
                size_t close = attrs.find(quote, i);
                if (close == std::string_view::npos)
                    close = attrs.size();
                value = attrs.substr(i, close - i);
                i = close + 1;
            } else {
                size_t vstart = i;
                while (i < attrs.size() && !IsBlank(attrs[i]))
                    ++i;
                value = attrs.substr(vstart, i - vstart);
            }
        }
        if (key.empty() && i == start)
            ++i; // a stray character: step over it
        else if (EqualNoCase(key, name))
            return value;
    }
    return {};
}

std::vector<int> ContextNumbers(std::string_view text) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsBlank(text[i]) || text[i] == ','))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != ',')
            ++i;
        int value = 0;
        auto [end, ec] = std::from_chars(text.data() + start, text.data() + i, value);
        if (ec == std::errc() && end == text.data() + i && i > start)
            numbers.push_back(value);
    }
    return numbers;
}

struct NamedEntity {
    std::string_view name;
    char32_t code;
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
char32_t EntityCode(std::string_view name) {
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        unsigned long value = 0;
        auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
            value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        return static_cast<char32_t>(value);
    }
    for (const NamedEntity& e : kNamedEntities)
        if (e.name == name)
            return e.code;
    return 0;
}

// Text of the first <h1> .. <h3> of a body, tags removed and blanks collapsed.
std::string HeadingText(std::string_view body) {
    for (std::string_view tag : {"<h1", "<h2", "<h3"}) {
        size_t open = FindTag(body, tag, 0);
        if (open == std::string_view::npos)
            continue;
        size_t start = body.find('>', open);
        if (start == std::string_view::npos)
            return {};
        std::string closeTag = "</" + std::string(tag.substr(1));
        size_t end = FindNoCase(body, closeTag, start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string text;
        bool inTag = false;
        bool pendingBlank = false;
        for (char c : body.substr(start + 1, end - start - 1)) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag) {
                if (IsBlank(c)) {
                    pendingBlank = !text.empty();
                } else {
                    if (pendingBlank)
                        text += ' ';
                    pendingBlank = false;
                    text += c;
                }
            }
        }
        return DecodeEntities(text);
    }
    return {};
}

} // namespace

std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            // Names are short; a longer run is no reference.
            size_t semi = text.find(';', i + 1);
            if (semi != std::string_view::npos && semi - i <= 10) {
                if (char32_t code = EntityCode(text.substr(i + 1, semi - i - 1))) {
                    AppendUtf8(out, static_cast<long>(code));
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

CHelpFile CHelpFile::Parse(std::string_view html) {
    CHelpFile file;

    for (size_t pos = FindTag(html, "<style", 0); pos != std::string_view::npos;
         pos = FindTag(html, "<style", pos + 1)) {
        size_t start = html.find('>', pos);
        if (start == std::string_view::npos)
            break;
        size_t end = FindNoCase(html, "</style>", start);
        if (end == std::string_view::npos)
            end = html.size();
        file.FStyle.append(html.substr(start + 1, end - start - 1));
    }

    size_t pos = FindTag(html, "<section", 0);
    while (pos != std::string_view::npos) {
        size_t attrStart = pos + std::string_view("<section").size();
        size_t tagEnd = html.find('>', attrStart);
        if (tagEnd == std::string_view::npos)
            break;
        std::string_view attrs = html.substr(attrStart, tagEnd - attrStart);
        size_t close = FindNoCase(html, "</section>", tagEnd);
        size_t next = FindTag(html, "<section", tagEnd);
        // Sections do not nest: a new one ends the previous one even without its end tag.
        size_t bodyEnd = std::min({close, next, html.size()});

        CHelpTopic topic;
        topic.FId = Attribute(attrs, "id");
        topic.FContexts = ContextNumbers(Attribute(attrs, "data-context"));
        topic.FBody = html.substr(tagEnd + 1, bodyEnd - tagEnd - 1);
        topic.FTitle = HeadingText(topic.FBody);
        if (!topic.FId.empty())
            file.FTopics.push_back(std::move(topic));
        pos = next;
    }
    return file;
}

std::optional<CHelpFile> CHelpFile::Load(const std::string& path) {
    // Through the platform's stream, which refuses a named pipe or a device instead of
    // waiting on it.
    std::string text;
    try {
        TFileStream in(path, TFileStream::Mode::OpenRead);
        char buffer[65536];
        for (std::size_t n = sizeof buffer; n == sizeof buffer;) {
            n = in.ReadSome(buffer, sizeof buffer);
            text.append(buffer, n);
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    return Parse(text);
}

const CHelpTopic* CHelpFile::FindTopic(std::string_view id) const {
    auto it = std::find_if(FTopics.begin(), FTopics.end(),
                           [&](const CHelpTopic& t) { return EqualNoCase(t.FId, id); });
    return it == FTopics.end() ? nullptr : &*it;
}

const CHelpTopic* CHelpFile::FindContext(int context) const {
    auto it = std::find_if(FTopics.begin(), FTopics.end(), [&](const CHelpTopic& t) {
        return std::find(t.FContexts.begin(), t.FContexts.end(), context) != t.FContexts.end();
    });
    return it == FTopics.end() ? nullptr : &*it;
}
