// The translation-table reader: quoting, line endings, and damaged text.
#include "engine/localization/CsvTable.h"

#include <gtest/gtest.h>

using engine::ParseCsv;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct CsvCase {
    const char* name;
    const char* text;
    Rows rows;
    size_t problems;
};

// Test names show the case's name, not its bytes.
void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvTableTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvTableTest, ReadsRowsAndReportsProblems) {
    const CsvCase& c = GetParam();
    engine::CsvTable t = ParseCsv(c.text);
    EXPECT_EQ(t.rows, c.rows);
    EXPECT_EQ(t.problems.size(), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTableTest,
    ::testing::Values(
        CsvCase{"Plain", "Key,English\nA,apple\n", {{"Key", "English"}, {"A", "apple"}}, 0},
        CsvCase{"CrlfAndNoFinalNewline",
                "Key,English\r\nA,apple",
                {{"Key", "English"}, {"A", "apple"}},
                0},
        CsvCase{"QuotedCommaNewlineAndQuote",
                "Key,English\nA,\"one, \"\"two\"\"\nthree\"\n",
                {{"Key", "English"}, {"A", "one, \"two\"\nthree"}},
                0},
        CsvCase{"ByteOrderMarkAndBlankLines",
                "\xEF\xBB\xBFKey,English\n\nA,apple\n\n",
                {{"Key", "English"}, {"A", "apple"}},
                0},
        CsvCase{"EmptyFieldsKept",
                "Key,English,German\nA,,Apfel\n",
                {{"Key", "English", "German"}, {"A", "", "Apfel"}},
                0},
        CsvCase{"StrayQuoteInPlainField",
                "Key,English\nA,5\" nails\n",
                {{"Key", "English"}, {"A", "5\" nails"}},
                0},
        CsvCase{"UnterminatedQuoteKeepsEarlierRows",
                "Key,English\nA,apple\nB,\"broken\nC,cat\n",
                {{"Key", "English"}, {"A", "apple"}},
                1}),
    [](const ::testing::TestParamInfo<CsvCase>& p) { return std::string(p.param.name); });

}  // namespace
