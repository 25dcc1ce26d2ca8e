// The catalog page's writer in the tests' own process: names and file names escaped for the
// HTML and the URLs, the shape of a library's section, and the page naming its pictures'
// folder for the next run.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cli/catalog_page.h"
#include "cli/index_csv.h"
#include "tests/support/param_name.h"

namespace {

struct EscapeCase {
    const char* name;
    const char* text;
    const char* escaped;
};

class EscapedHtmlTest : public testing::TestWithParam<EscapeCase> {};

// The result is used both as text and inside quoted attributes, so the quotes are escaped as well
// as the angle brackets and the ampersand.
TEST_P(EscapedHtmlTest, LeavesNoMarkupInText) {
    EXPECT_EQ(EscapedHtml(GetParam().text), GetParam().escaped);
}

// The input is taken as plain text, never as HTML: a name that reads "&amp;" has its ampersand
// escaped again, so the browser shows the same five characters. Bytes of UTF-8 pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, EscapedHtmlTest,
    testing::Values(EscapeCase{"plain", "CAT FACE", "CAT FACE"},
                    EscapeCase{"script", "<script>", "&lt;script&gt;"},
                    EscapeCase{"quote_ampersand", "\"&", "&quot;&amp;"},
                    EscapeCase{"apostrophe", "O'NEIL", "O&#39;NEIL"},
                    EscapeCase{"reference", "&amp;", "&amp;amp;"},
                    EscapeCase{"utf8", "K\xC3\xA4SE", "K\xC3\xA4SE"}),
    ParamName());

struct UrlCase {
    const char* name;
    const char* path;
    const char* url;
};

class UrlOfPathTest : public testing::TestWithParam<UrlCase> {};

// The path is relative to the page. Its slashes stay as separators, while characters that would
// end or change the URL are written as percent escapes.
TEST_P(UrlOfPathTest, ReachesTheFileItNames) {
    EXPECT_EQ(UrlOfPath(GetParam().path), GetParam().url);
}

// Unescaped, "#" would start a fragment and "?" a query, and "c:" at the front would read as a
// scheme, which the leading "./" also prevents. Quotes and the ampersand are escaped too, so the
// URL can stand in an attribute. UTF-8 is escaped byte by byte: C3 A4 becomes %C3%A4.
INSTANTIATE_TEST_SUITE_P(
    Paths, UrlOfPathTest,
    testing::Values(UrlCase{"plain", "pictures-a/DEMO/0-HOUSE.png",
                            "./pictures-a/DEMO/0-HOUSE.png"},
                    UrlCase{"space", "p/D/3-CAT FACE.png", "./p/D/3-CAT%20FACE.png"},
                    UrlCase{"fragment_and_escape", "p/D/1-A#1 100%.png",
                            "./p/D/1-A%231%20100%25.png"},
                    UrlCase{"query_and_markup", "p/D/?<\"&'>.png", "./p/D/%3F%3C%22%26%27%3E.png"},
                    UrlCase{"utf8", "p/D/K\xC3\xA4SE.png", "./p/D/K%C3%A4SE.png"},
                    UrlCase{"scheme_like", "c:/x.png", "./c%3A/x.png"}),
    ParamName());

// Three awkward pictures: a name that is markup, a name of characters special to HTML together
// with a drawing, and a picture without area, which has no file. The file names differ from the
// names, so a test can tell which of the two was used.
CatalogLibrary Animals() {
    return CatalogLibrary{"ANIMALS.DAT",
                          "pictures-a/ANIMALS",
                          false,
                          {{0, "<script>", "0-_script_.png", 88, 52, ""},
                           {1, "\"&", "1-_&.png", 88, 52, "1-_&.svg"},
                           {2, "EMPTY", "", 0, 0, ""}}};
}

// Each search starts one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CatalogSectionTest, HeadsTheLibraryWithItsFileAndCountAndLinksEachPictureToItsPng) {
    const std::string section = CatalogSection(Animals());
    EXPECT_NE(section.find("<h2>ANIMALS.DAT <span class=\"count\">3 pictures</span></h2>"),
              std::string::npos);
    // The picture without area has its figure too, in keeping with the 3 in the heading.
    EXPECT_EQ(Occurrences(section, "<figure>"), 3u);
    // The picture is shown at twice its size, 88 by 52 becoming 176 by 104. The name goes through
    // the HTML escape, the file through the URL one.
    EXPECT_NE(section.find("<figure><a href=\"./pictures-a/ANIMALS/0-_script_.png\"><img "
                           "src=\"./pictures-a/ANIMALS/0-_script_.png\" alt=\"&lt;script&gt;\" "
                           "width=\"176\" height=\"104\" loading=\"lazy\" decoding=\"async\">"
                           "</a><figcaption>&lt;script&gt;<br><span class=\"n\">0</span>"
                           "</figcaption></figure>"),
              std::string::npos)
        << section;
    EXPECT_EQ(section.find("<script>"), std::string::npos);
    EXPECT_NE(section.find("alt=\"&quot;&amp;\""), std::string::npos);
    // The ampersand in the drawing's file name is escaped as a URL, %26, not as HTML.
    EXPECT_NE(section.find("data-svg=\"./pictures-a/ANIMALS/1-_%26.svg\""), std::string::npos);
    // Only the second picture has a drawing; an empty drawing name must give no attribute at all.
    EXPECT_EQ(Occurrences(section, "data-svg=\""), 1u);
    // A picture without area is named, but has neither image nor link.
    EXPECT_NE(section.find("<figure><figcaption>EMPTY<br><span class=\"n\">2</span> <span "
                           "class=\"none\">no area</span></figcaption></figure>"),
              std::string::npos);
    EXPECT_EQ(Occurrences(section, "<img"), 2u);
}

// The library's true flag marks pictures whose rows are shown twice as tall as the others': 64 by
// 40 becomes 128 wide, twice, but 160 high, four times.
TEST(CatalogSectionTest, ShowsPrintPartnerPicturesAtTheHeightTheWindowShows) {
    const CatalogLibrary ships{
        "SHIPS.GPH", "pictures-b/SHIPS", true, {{0, "SHIP", "0-SHIP.png", 64, 40, ""}}};
    const std::string section = CatalogSection(ships);
    EXPECT_NE(section.find("width=\"128\" height=\"160\""), std::string::npos) << section;
    // The "<" right after the word rules out "1 pictures".
    EXPECT_NE(section.find("1 picture<"), std::string::npos);
}

TEST(CatalogSectionTest, GroupsTheThousandsOfTheCount) {
    CatalogLibrary many{"MANY.DAT", "p/MANY", false, {}};
    many.pictures.resize(1200, {0, "X", "0-X.png", 88, 52, ""});
    EXPECT_NE(CatalogSection(many).find("1,200 pictures"), std::string::npos);
}

TEST(CatalogPageTest, NamesItsPictureFolderAndKeepsEverythingInline) {
    const std::string page = CatalogPageStart("Catalog of <a&b>", "pictures-b") +
                             CatalogSection(Animals()) + CatalogPageEnd();
    // What CatalogPageStart writes, PictureFolderOfPage must read back. The next run depends on
    // this pair to choose the folder the page does not show.
    EXPECT_EQ(PictureFolderOfPage(page), "pictures-b");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\" data-pictures=\"pictures-b\">", 0),
              0u);
    EXPECT_NE(page.find("<title>Catalog of &lt;a&amp;b&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<input type=\"search\" id=\"search\""), std::string::npos);
    // Animals has a picture named "<script>", so a count of one also shows that its name did not
    // become a second element.
    EXPECT_EQ(Occurrences(page, "<script"), 1u);
    EXPECT_EQ(Occurrences(page, "<style"), 1u);
    // No address of another site and no linked style sheet: the page must work from disk without a
    // network.
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// In the second text the closing quote is missing, as in a page cut short. The answer is then
// empty rather than the part of a name that was read.
TEST(CatalogPageTest, APageWithoutItsMarkNamesNoFolder) {
    EXPECT_EQ(PictureFolderOfPage("<!DOCTYPE html><html lang=\"en\">"), "");
    EXPECT_EQ(PictureFolderOfPage("<html data-pictures=\"pictures-a"), "");
}

// The page is made from the index.csv each library's extract wrote: every awkward name
// comes back as it went in.
TEST(CatalogPageTest, ReadsBackTheIndexThatExtractWrites) {
    // The names hold a comma, quotes and a line break, so an entry cannot be found by splitting at
    // lines or commas. The garbage line is skipped, and the entry after it is still read: four
    // lines give three entries.
    const std::string text = std::string(kIndexHeading) +
                             IndexLine(0, "A, \"B\"", "0-A, _B_.png", 88, 52) +
                             IndexLine(12, "line\nbreak", "", 0, 0) + "garbage\r\n" +
                             IndexLine(3, "", "3.png", 240, 40);
    const std::vector<IndexEntry> entries = IndexEntries(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ((std::tuple{entries[0].index, entries[0].name, entries[0].file, entries[0].width,
                          entries[0].height}),
              (std::tuple{0u, std::string("A, \"B\""), std::string("0-A, _B_.png"), 88u, 52u}));
    EXPECT_EQ((std::tuple{entries[1].index, entries[1].name, entries[1].file}),
              (std::tuple{12u, std::string("line\nbreak"), std::string()}));
    // A picture with an empty name still has its file and size, and none of its fields may shift
    // because of the empty one.
    EXPECT_EQ((std::tuple{entries[2].index, entries[2].file, entries[2].width, entries[2].height}),
              (std::tuple{3u, std::string("3.png"), 240u, 40u}));
    // Under the heading without drawings the field is left empty.
    EXPECT_EQ(entries[2].drawing, "");
    // An index with drawings names each picture's drawing last.
    const std::vector<IndexEntry> drawn =
        IndexEntries(std::string(kIndexHeadingWithDrawings) +
                     IndexLine(0, "CAT", "0-CAT.png", 88, 52, "0-CAT.svg") +
                     IndexLine(1, "NONE", "", 0, 0, ""));
    // A picture without area keeps its entry here as well, with both file names empty.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ((std::tuple{drawn[0].file, drawn[0].drawing, drawn[1].drawing}),
              (std::tuple{std::string("0-CAT.png"), std::string("0-CAT.svg"), std::string()}));
}

}  // namespace
