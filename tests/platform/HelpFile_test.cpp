#include "HelpFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The help file that the programs ship, read from the source tree.
std::string ShippedHelpFile() {
    return (fs::path(__FILE__).parent_path() / "../../resources/lumivar.hlp").lexically_normal();
}

struct TopicRow {
    const char* id;
    std::vector<int> contexts;
};

const std::vector<TopicRow> kShippedTopics = {
    {"STEP_1", {100}},   {"STEP_2", {110}}, {"STEP_3", {120}}, {"STEP_4", {130}},
    {"STEP_5", {140}},   {"STEP_6", {150}}, {"STEP_7", {160}}, {"ADVANCED_SETTINGS", {180, 97}},
    {"SCRIVANE", {190}},
};

} // namespace

TEST(HelpFileShipped, EveryTopicIsReachableByIdentifierAndByEachContextNumber) {
    auto file = CHelpFile::Load(ShippedHelpFile());
    ASSERT_TRUE(file) << ShippedHelpFile();
    for (const TopicRow& row : kShippedTopics) {
        SCOPED_TRACE(row.id);
        const CHelpTopic* topic = file->FindTopic(row.id);
        ASSERT_NE(topic, nullptr);
        EXPECT_FALSE(topic->FTitle.empty());
        // A real topic, not a stub: some sentences of text.
        EXPECT_GT(topic->FBody.size(), 400u);
        EXPECT_EQ(topic->FBody.find("<section"), std::string::npos);
        for (int context : row.contexts)
            EXPECT_EQ(file->FindContext(context), topic) << context;
    }
    EXPECT_EQ(file->Topics().size(), kShippedTopics.size());
}

TEST(HelpFileShipped, LinksBetweenTopicsNameExistingTopics) {
    const std::string html = ReadTestFile(ShippedHelpFile());
    CHelpFile file = CHelpFile::Parse(html);
    std::regex link(R"(href="#([^"]*)\")");
    int links = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it, ++links)
        EXPECT_NE(file.FindTopic((*it)[1].str()), nullptr) << (*it)[1].str();
    EXPECT_GT(links, 0);
}

TEST(HelpFileParse, LookupIgnoresCaseOfIdentifiersAndMissesUnknownOnes) {
    CHelpFile file =
        CHelpFile::Parse(R"(<section id="STEP_4" data-context="130"><h1>Four</h1></section>)");
    ASSERT_NE(file.FindTopic("step_4"), nullptr);
    EXPECT_EQ(file.FindTopic("step_4")->FId, "STEP_4");
    EXPECT_EQ(file.FindTopic("STEP_40"), nullptr);
    EXPECT_EQ(file.FindTopic(""), nullptr);
    EXPECT_EQ(file.FindContext(131), nullptr);
    EXPECT_EQ(file.FindContext(0), nullptr);
}

TEST(HelpFileParse, AttributesInAnyQuotingAndOrder) {
    CHelpFile file =
        CHelpFile::Parse("<SECTION class=x data-context='7, 8  9' ID=Alpha>a</SECTION>"
                         "<section\n data-context=\"12x 13\"\n id = \"Beta\">b</section>");
    ASSERT_EQ(file.Topics().size(), 2u);
    EXPECT_EQ(file.Topics()[0].FId, "Alpha");
    EXPECT_EQ(file.Topics()[0].FContexts, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(file.Topics()[0].FBody, "a");
    EXPECT_EQ(file.Topics()[1].FId, "Beta");
    // A malformed number is dropped, the rest of the list still counts.
    EXPECT_EQ(file.Topics()[1].FContexts, (std::vector<int>{13}));
}

TEST(HelpFileParse, SectionBoundsAndHeadings) {
    CHelpFile file =
        CHelpFile::Parse("<style>h1{color:red}</style>"
                         "<sections>not a topic</sections>"
                         "<section data-context=\"5\">no id, skipped</section>"
                         "<section id=\"A\"><h2>The <i>first</i>\n  one</h2><p>x</p>" // left open
                         "<section id=\"B\">tail without end tag");
    ASSERT_EQ(file.Topics().size(), 2u);
    EXPECT_EQ(file.Topics()[0].FId, "A");
    EXPECT_EQ(file.Topics()[0].FTitle, "The first one");
    EXPECT_EQ(file.Topics()[0].FBody, "<h2>The <i>first</i>\n  one</h2><p>x</p>");
    EXPECT_EQ(file.Topics()[1].FBody, "tail without end tag");
    EXPECT_EQ(file.Topics()[1].FTitle, "");
    EXPECT_EQ(file.FindContext(5), nullptr);
    EXPECT_EQ(file.Style(), "h1{color:red}");
}

TEST(HelpFileParse, TextWithoutSectionsGivesNoTopics) {
    for (const char* text :
         {"", "<html><body>plain</body></html>", "<section", "<section id=\"x\""})
        EXPECT_TRUE(CHelpFile::Parse(text).Topics().empty()) << text;
}

TEST(HelpFileLoad, MissingFileAndFolderCannotBeRead) {
    const TempDir dir;
    EXPECT_FALSE(CHelpFile::Load(dir / "missing.hlp"));
    EXPECT_FALSE(CHelpFile::Load(dir.Path()));
}

TEST(HelpFileText, EntitiesDecodeToTheirCharacters) {
    struct Row {
        const char* text;
        const char* decoded;
    };
    const Row rows[] = {
        {"Welcome &ndash; files", "Welcome \u2013 files"},
        {"&amp;copy gives &copy;", "&copy gives \u00a9"},
        {"&lt;b&gt; &quot;x&quot; &apos;", "<b> \"x\" '"},
        {"&#8211; &#x2013; &#X2014;", "\u2013 \u2013 \u2014"},
        {"&Aring;&auml;&ouml;", "\u00c5\u00e4\u00f6"},
        {"&#128247;", "\U0001F4F7"},
        // Left as written: unknown names, no ";", out-of-range and empty numbers.
        {"&unknown; & x &amp &#; &#0; &#xD800; &#1114112;",
         "&unknown; & x &amp &#; &#0; &#xD800; &#1114112;"},
        {"&averyveryverylongname;", "&averyveryverylongname;"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodeEntities(row.text), row.decoded) << row.text;
}

TEST(HelpFileText, TitlesAreDecoded) {
    const CHelpFile file = CHelpFile::Parse(
        "<section id=\"A\"><h1>Step&nbsp;1 &ndash; <i>A &amp; B</i></h1></section>");
    ASSERT_EQ(file.Topics().size(), 1u);
    EXPECT_EQ(file.Topics()[0].FTitle, "Step\u00a01 \u2013 A & B");
    // The shipped titles hold no reference any more once read.
    auto shipped = CHelpFile::Load(ShippedHelpFile());
    ASSERT_TRUE(shipped);
    for (const CHelpTopic& topic : shipped->Topics())
        EXPECT_EQ(topic.FTitle.find('&'), std::string::npos) << topic.FTitle;
}
