/*
 * Tests CHelpFile, which turns HTML text into topics taken from section elements. Each topic has
 * an id, a list of data-context numbers, a body and a title taken from a heading. Two tests load
 * the help file kept in the source tree and check that every expected topic and context number
 * resolves and that every in-page link names a topic. The Parse tests feed small strings to pin
 * down the rules for attributes, section bounds and headings. DecodeEntities is checked on its own
 * and through titles.
 */
#include "HelpFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The help file that the programs ship, read from the source tree.
std::string ShippedHelpFile() {
    // The path is built from this source file's own location, so the resource is found whatever
    // the working directory. lexically_normal folds the '..' steps without touching the disk.
    return (fs::path(__FILE__).parent_path() / "../../resources/lumivar.hlp").lexically_normal();
}

// One expected identifier, with every context number that must lead back to that topic.
struct TopicRow {
    const char* Id;
    std::vector<int> Contexts;
};

// This is the complete list. The first test requires the file to hold exactly this many topics, so
// a topic added to the help file needs a row here too.
const std::vector<TopicRow> kShippedTopics = {
    {"STEP_1", {100}},   {"STEP_2", {110}}, {"STEP_3", {120}}, {"STEP_4", {130}},
    {"STEP_5", {140}},   {"STEP_6", {150}}, {"STEP_7", {160}}, {"ADVANCED_SETTINGS", {180, 97}},
    {"SCRIVANE", {190}},
};

} // namespace

TEST(HelpFileShipped, EveryTopicIsReachableByIdentifierAndByEachContextNumber) {
    auto File = CHelpFile::Load(ShippedHelpFile());
    ASSERT_TRUE(File) << ShippedHelpFile();
    for (const TopicRow& Case : kShippedTopics) {
        SCOPED_TRACE(Case.Id);
        const CHelpTopic* Topic = File->FindTopic(Case.Id);
        ASSERT_NE(Topic, nullptr);
        EXPECT_FALSE(Topic->FTitle.empty());
        // A real topic, not a stub: some sentences of text.
        EXPECT_GT(Topic->FBody.size(), 400u);
        // No '<section' inside a body shows that this topic did not swallow the next section.
        EXPECT_EQ(Topic->FBody.find("<section"), std::string::npos);
        for (int Context : Case.Contexts) {
            // Comparing pointers checks that both lookups reach the very same stored topic.
            EXPECT_EQ(File->FindContext(Context), Topic) << Context;
        }
    }
    EXPECT_EQ(File->Topics().size(), kShippedTopics.size());
}

TEST(HelpFileShipped, LinksBetweenTopicsNameExistingTopics) {
    const std::string Html = ReadTestFile(ShippedHelpFile());
    CHelpFile File = CHelpFile::Parse(Html);
    // The regex captures the target after '#' of each in-page link. An href that does not start
    // with '#' is not matched.
    std::regex Link(R"(href="#([^"]*)\")");
    int Links = 0;
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Link);
         It != std::sregex_iterator(); ++It, ++Links) {
        EXPECT_NE(File.FindTopic((*It)[1].str()), nullptr) << (*It)[1].str();
    }
    // Guards against a regex that matches nothing, which would let the loop pass with no checks.
    EXPECT_GT(Links, 0);
}

TEST(HelpFileParse, LookupIgnoresCaseOfIdentifiersAndMissesUnknownOnes) {
    CHelpFile File =
        CHelpFile::Parse(R"(<section id="STEP_4" data-context="130"><h1>Four</h1></section>)");
    // Identifier lookup ignores case but needs the whole name, and FId keeps the case as written.
    // Context numbers match only exactly; 0 matches nothing.
    ASSERT_NE(File.FindTopic("step_4"), nullptr);
    EXPECT_EQ(File.FindTopic("step_4")->FId, "STEP_4");
    EXPECT_EQ(File.FindTopic("STEP_40"), nullptr);
    EXPECT_EQ(File.FindTopic(""), nullptr);
    EXPECT_EQ(File.FindContext(131), nullptr);
    EXPECT_EQ(File.FindContext(0), nullptr);
}

TEST(HelpFileParse, AttributesInAnyQuotingAndOrder) {
    // Tag and attribute names match in any case. Values may be double-quoted, single-quoted or
    // bare, blanks may surround '=', and context lists split on commas and runs of blanks.
    CHelpFile File =
        CHelpFile::Parse("<SECTION class=x data-context='7, 8  9' ID=Alpha>a</SECTION>"
                         "<section\n data-context=\"12x 13\"\n id = \"Beta\">b</section>");
    ASSERT_EQ(File.Topics().size(), 2u);
    EXPECT_EQ(File.Topics()[0].FId, "Alpha");
    EXPECT_EQ(File.Topics()[0].FContexts, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(File.Topics()[0].FBody, "a");
    EXPECT_EQ(File.Topics()[1].FId, "Beta");
    // A malformed number is dropped, the rest of the list still counts.
    EXPECT_EQ(File.Topics()[1].FContexts, (std::vector<int>{13}));
}

TEST(HelpFileParse, SectionBoundsAndHeadings) {
    // A section without an id is skipped together with its context numbers. An unclosed section
    // ends where the next one starts, and the last one ends at the end of the text. The style
    // element's content is kept apart from the topics. Only an exact 'section' tag counts, not
    // 'sections'.
    CHelpFile File =
        CHelpFile::Parse("<style>h1{color:red}</style>"
                         "<sections>not a topic</sections>"
                         "<section data-context=\"5\">no id, skipped</section>"
                         "<section id=\"A\"><h2>The <i>first</i>\n  one</h2><p>x</p>" // left open
                         "<section id=\"B\">tail without end tag");
    ASSERT_EQ(File.Topics().size(), 2u);
    EXPECT_EQ(File.Topics()[0].FId, "A");
    // The title is the heading's text with the tags removed and the whitespace runs folded:
    // '<h2>The <i>first</i>\n  one</h2>' gives 'The first one'.
    EXPECT_EQ(File.Topics()[0].FTitle, "The first one");
    EXPECT_EQ(File.Topics()[0].FBody, "<h2>The <i>first</i>\n  one</h2><p>x</p>");
    EXPECT_EQ(File.Topics()[1].FBody, "tail without end tag");
    EXPECT_EQ(File.Topics()[1].FTitle, "");
    EXPECT_EQ(File.FindContext(5), nullptr);
    EXPECT_EQ(File.Style(), "h1{color:red}");
}

TEST(HelpFileParse, TextWithoutSectionsGivesNoTopics) {
    // Text that stops inside a section tag, before its '>', gives no topics rather than a failure.
    for (const char* Text :
         {"", "<html><body>plain</body></html>", "<section", "<section id=\"x\""}) {
        EXPECT_TRUE(CHelpFile::Parse(Text).Topics().empty()) << Text;
    }
}

TEST(HelpFileLoad, MissingFileAndFolderCannotBeRead) {
    const TempDir Dir;
    // Load gives an empty result both for an absent file and for a path that is a folder.
    EXPECT_FALSE(CHelpFile::Load(Dir / "missing.hlp"));
    EXPECT_FALSE(CHelpFile::Load(Dir.Path()));
}

TEST(HelpFileText, EntitiesDecodeToTheirCharacters) {
    struct Row {
        const char* Text;
        const char* Decoded;
    };
    // Named, decimal and hexadecimal references decode to UTF-8, including a character beyond the
    // 16-bit range. Decoding runs once, so '&amp;copy' yields the literal '&copy'.
    const Row Rows[] = {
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
    for (const Row& Case : Rows) {
        EXPECT_EQ(DecodeEntities(Case.Text), Case.Decoded) << Case.Text;
    }
}

TEST(HelpFileText, TitlesAreDecoded) {
    // A title gets both tag stripping and entity decoding: &nbsp; becomes U+00A0, &ndash; becomes
    // U+2013 and &amp; becomes a plain '&'.
    const CHelpFile File = CHelpFile::Parse(
        "<section id=\"A\"><h1>Step&nbsp;1 &ndash; <i>A &amp; B</i></h1></section>");
    ASSERT_EQ(File.Topics().size(), 1u);
    EXPECT_EQ(File.Topics()[0].FTitle, "Step\u00a01 \u2013 A & B");
    // The shipped titles hold no reference any more once read.
    auto Shipped = CHelpFile::Load(ShippedHelpFile());
    ASSERT_TRUE(Shipped);
    for (const CHelpTopic& Topic : Shipped->Topics()) {
        EXPECT_EQ(Topic.FTitle.find('&'), std::string::npos) << Topic.FTitle;
    }
}
