// index.csv's lines as a spreadsheet or artwheel-pack reads them back: every field that
// holds a comma, a quote or a line break (CR, LF or both) is quoted, so it stays one field
// of one line; an index with drawings or without reads the same.
#include "cli/index_csv.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/param_name.h"

namespace {

struct FieldCase {
    const char* name;
    std::string text;
    std::string written;  // as the field stands in the line
};

class IndexCsvTest : public testing::TestWithParam<FieldCase> {};

TEST_P(IndexCsvTest, AFieldIsQuotedWhereItMustBeAndReadsBackWhole) {
    const std::string line = IndexLine(7, GetParam().text, "x.png", 88, 52);
    EXPECT_EQ(line, "7," + GetParam().written + ",x.png,88,52\r\n");
    const auto names = IndexNamesByFile(kIndexHeading + line + "8,NEXT,n.png,8,8\r\n");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at("x.png"), GetParam().text);
    EXPECT_EQ(names.at("n.png"), "NEXT");
}

INSTANTIATE_TEST_SUITE_P(Fields, IndexCsvTest,
                         testing::Values(FieldCase{"plain", "CAT", "CAT"},
                                         FieldCase{"comma", "A,B", "\"A,B\""},
                                         FieldCase{"quote", "SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
                                         FieldCase{"line_feed", "LINE\nBREAK", "\"LINE\nBREAK\""},
                                         FieldCase{"carriage_return", "CR\rHERE", "\"CR\rHERE\""},
                                         FieldCase{"both", "END\r\n", "\"END\r\n\""}),
                         ParamName());

// How index.csv's text reads back, as a spreadsheet may have saved it: columns found by their
// headings wherever they stand, either line ending, the last line without one, file names
// keyed without ASCII case, and lines that name no file passed over.
struct ReadCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> names;
};

class IndexReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IndexReadTest, ReadsTheNamesByTheirFiles) {
    EXPECT_EQ(IndexNamesByFile(GetParam().text), GetParam().names);
}

const ReadCase kReadCases[] = {
    {"as_written", kIndexHeading + IndexLine(1, "CAT", "1.png", 88, 52) +
                       IndexLine(2, "DOG", "2.png", 88, 52),
     {{"1.png", "CAT"}, {"2.png", "DOG"}}},
    {"a_file_name_that_needs_quotes",
     kIndexHeading + IndexLine(1, "N", "a,b \"c\"\r\n.png", 1, 1), {{"a,b \"c\"\r\n.png", "N"}}},
    {"columns_in_another_order", "file,height,name\r\nx.png,52,X\r\n", {{"x.png", "X"}}},
    {"headings_quoted", "\"index\",\"name\",\"file\"\r\n1,A,a.png\r\n", {{"a.png", "A"}}},
    {"line_feeds_only", "index,name,file\n1,A,a.png\n2,B,b.png\n",
     {{"a.png", "A"}, {"b.png", "B"}}},
    {"the_last_line_unended", "index,name,file\r\n1,A,a.png", {{"a.png", "A"}}},
    // A spreadsheet may begin its text with a byte-order mark, on the first heading.
    {"byte_order_mark", "\xEF\xBB\xBFindex,name,file\r\n1,A,a.png\r\n", {{"a.png", "A"}}},
    {"file_names_keyed_without_ascii_case",
     "index,name,file\r\n1,A,Cat.PNG\r\n2,B,\xC3\x84X.PNG\r\n",
     {{"cat.png", "A"}, {"\xC3\x84x.png", "B"}}},
    {"the_first_line_for_a_file_wins", "index,name,file\r\n1,A,a.png\r\n2,B,A.PNG\r\n",
     {{"a.png", "A"}}},
    {"lines_without_a_file_passed_over",
     "index,name,file\r\n1,SHORT\r\n2,EMPTY,\r\n\r\n3,C,c.png\r\n", {{"c.png", "C"}}},
    {"an_empty_name_kept", "index,name,file\r\n1,,a.png\r\n", {{"a.png", ""}}},
    {"no_file_column", "index,name,picture\r\n1,A,a.png\r\n", {}},
    {"no_name_column", "index,title,file\r\n1,A,a.png\r\n", {}},
    {"empty", "", {}},
    // An extract with drawings lists them last; the names still go by the images.
    {"with_drawings",
     kIndexHeadingWithDrawings + IndexLine(1, "CAT", "1.png", 88, 52, "1.svg") +
         IndexLine(2, "A,B", "2.png", 88, 52, "2 \"x\".svg"),
     {{"1.png", "CAT"}, {"2.png", "A,B"}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, IndexReadTest, testing::ValuesIn(kReadCases), ParamName());

// The files an index lists, which a forced extract may remove and pack passes over: images
// and drawings of either form, keyed without ASCII case, empty fields and short lines
// passed over.
struct ListedCase {
    const char* name;
    std::string text;
    std::set<std::string> listed;
    std::set<std::string> drawings;
};

class IndexListedTest : public testing::TestWithParam<ListedCase> {};

TEST_P(IndexListedTest, ListsTheImagesAndTheDrawings) {
    EXPECT_EQ(IndexListedFiles(GetParam().text), GetParam().listed);
    EXPECT_EQ(IndexDrawingFiles(GetParam().text), GetParam().drawings);
}

const ListedCase kListedCases[] = {
    {"without_drawings", kIndexHeading + IndexLine(1, "A", "A.png", 8, 8), {"a.png"}, {}},
    {"with_drawings",
     kIndexHeadingWithDrawings + IndexLine(1, "A", "A.png", 8, 8, "A.SVG") +
         IndexLine(2, "B", "", 8, 0, "") + IndexLine(3, "C", "c,1.png", 8, 8, "c,1.svg"),
     {"a.png", "a.svg", "c,1.png", "c,1.svg"},
     {"a.svg", "c,1.svg"}},
    {"short_line", "index,name,file,width,height,svg\r\n1,A,a.png\r\n", {"a.png"}, {}},
    {"empty", "", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, IndexListedTest, testing::ValuesIn(kListedCases), ParamName());

}  // namespace
