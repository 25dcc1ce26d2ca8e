// index.csv's lines as a spreadsheet or artwheel-pack reads them back: every field that
// holds a comma, a quote or a line break (CR, LF or both) is quoted, so it stays one field
// of one line.
#include "cli/index_csv.h"

#include <gtest/gtest.h>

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

}  // namespace
