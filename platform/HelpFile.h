// The help file "lumivar.hlp": an HTML document whose <section> elements are the topics.
// Each topic carries its identifier in "id" and its context numbers, blank-separated, in
// "data-context":
//   <section id="STEP_1" data-context="100"> <h1>Title</h1> ... </section>
// Reading the file needs no window, so the lookup can be tested on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text with its HTML character references decoded to UTF-8: numeric ones ("&#8211;",
// "&#x2013;") and the named ones a help text uses ("&amp;", "&ndash;", "&auml;" ...). A
// reference it does not know, or one without its ";", stays as written.
std::string DecodeEntities(std::string_view Text);

struct CHelpTopic {
    std::string FId;            // topic identifier, as written in the file
    std::vector<int> FContexts; // context numbers that reach this topic
    std::string FTitle; // text of the topic's first heading, tags removed, references decoded
    std::string FBody;  // the HTML between <section ...> and </section>
};

class CHelpFile {
public:
    // Topics of an HTML text. Sections without an id are skipped; a section left open runs
    // to the end of the text. Never fails: a text without sections gives no topics.
    static CHelpFile Parse(std::string_view Html);
    // Reads and parses the file; nullopt when it cannot be read.
    static std::optional<CHelpFile> Load(const std::string& Path);

    // Topic identifiers match without regard to ASCII case, as the help jump allows.
    const CHelpTopic* FindTopic(std::string_view Id) const;
    const CHelpTopic* FindContext(int Context) const;

    const std::vector<CHelpTopic>& Topics() const { return FTopics; }
    // The content of the document's <style> elements, so a viewer can keep its look.
    const std::string& Style() const { return FStyle; }

private:
    std::vector<CHelpTopic> FTopics;
    std::string FStyle;
};
