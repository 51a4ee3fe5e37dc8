/*
 * Checks the reader that turns pasted item-list text into one number per entry, and the entry
 * counter that must agree with it. One parameterized suite feeds raw texts straight to
 * read_pasted_item_list and pasted_entry_count. A second suite first passes each text through
 * crlf_line_ends, as text pasted into the box is, so every line-end form becomes one cut. Two size
 * tests check that a hundred thousand rows and one five-megabyte entry are read whole.
 */
#include "custom_list/pasted_item_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/conversions.h"

namespace lootmaker {
namespace {

// One case: name becomes the test's suffix and printed label, text is the input, and values holds
// the expected number for each entry, in order.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<double> values;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class PastedItemList : public ::testing::TestWithParam<ReadCase> {};

// The count must equal the number of values read, so an entry with no number still counts, as a 0.
TEST_P(PastedItemList, ReadsOneValuePerEntry) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(read_pasted_item_list(c.text), c.values);
    EXPECT_EQ(pasted_entry_count(c.text), c.values.size());
}

// Raw texts as they reach the reader: only CR cuts, an LF stays inside the next entry.
INSTANTIATE_TEST_SUITE_P(
    RawTexts, PastedItemList,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"OneIdWithoutLineEnd", "345", {345}},
        ReadCase{"NameTabIdRowsCrLfEnded",
                 "Sword\t1001\r\nShield\t1002\r\nHelm\t1003\r\n",
                 {1001, 1002, 1003, 0}},
        ReadCase{"NameTabIdRowsLastUnended",
                 "Sword\t1001\r\nShield\t1002\r\nHelm\t1003",
                 {1001, 1002, 1003}},
        ReadCase{"IdFirstRowsGiveZero", "1001\tSword\r\n1002\tShield\r\n", {0, 0, 0}},
        ReadCase{"IdOnlyRows", "1001\r\n1002\r\n", {1001, 1002, 0}},
        ReadCase{"BlankRowBetween", "a\t11\r\nb\t22\r\n\r\nc\t33\r\n", {11, 22, 0, 33, 0}},
        ReadCase{"OnlyBlanks", "   ", {0}}, ReadCase{"LfOnlyRowsRunTogether", "5\n7", {57}},
        ReadCase{"LfOnlyRowsCrLfEnded", "5\n7\r\n", {57, 0}},
        ReadCase{"NameTab5Tab7", "name\t5\t7", {57}}, ReadCase{"CrOnlyRows", "5\r7\r", {5, 7, 0}},
        ReadCase{"LoneCrIsOneEntryMore", "\r", {0, 0}},
        ReadCase{"NoNumberGivesZero", "Sword\r\nShield\tnone\r\n12", {0, 0, 12}},
        ReadCase{"FractionsAndNegativesKept", "2.5\r\nx\t-7\r\n 1e3", {2.5, -7, 1000}},
        ReadCase{"TabWithNothingAfter", "Sword\t", {0}},
        ReadCase{"NumberEndsAtOtherCharacter", "12,5\r\n\t 3 4abc", {12, 34}},
        ReadCase{"LfCrRows", "a\t3001\n\rb\t3002", {3001, 3002}},
        ReadCase{"LfCrRowsEnded", "a\t3001\n\rb\t3002\n\r", {3001, 3002, 0}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Texts as pasted into the box, which keeps one line break per line end: a CR right after an LF,
// or an LF right after a CR, belongs to the same line end.
class PastedIntoTheBox : public ::testing::TestWithParam<ReadCase> {};

// After crlf_line_ends an LF CR pair is one end, as CR LF is. So LfCr reads {3001, 3002}. In
// \n\r\n the pair ends one row and the lone \n ends a blank one, giving {1, 0, 2}.
TEST_P(PastedIntoTheBox, ReadsOneValuePerRow) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(read_pasted_item_list(crlf_line_ends(c.text)), c.values);
}

// OnlyLineEnds traced: \r\n, then \n\r, then \n are three ends, which make four empty entries, all
// read as 0.
INSTANTIATE_TEST_SUITE_P(
    PastedTexts, PastedIntoTheBox,
    ::testing::Values(ReadCase{"CrLf", "a\t3001\r\nb\t3002", {3001, 3002}},
                      ReadCase{"LfCr", "a\t3001\n\rb\t3002", {3001, 3002}},
                      ReadCase{"LoneLf", "a\t3001\nb\t3002", {3001, 3002}},
                      ReadCase{"LoneCr", "a\t3001\rb\t3002", {3001, 3002}},
                      ReadCase{"LfCrEnded", "a\t3001\n\rb\t3002\n\r", {3001, 3002, 0}},
                      ReadCase{"MixedEnds", "a\t1\r\nb\t2\n\rc\t3\nd\t4\re\t5", {1, 2, 3, 4, 5}},
                      ReadCase{"TwoLfAreABlankRow", "a\t1\n\nb\t2", {1, 0, 2}},
                      ReadCase{"TwoCrAreABlankRow", "a\t1\r\rb\t2", {1, 0, 2}},
                      ReadCase{"CrLfCrLfIsABlankRow", "a\t1\r\n\r\nb\t2", {1, 0, 2}},
                      ReadCase{"LfCrLfCrIsABlankRow", "a\t1\n\r\n\rb\t2", {1, 0, 2}},
                      ReadCase{"LfCrLfIsTwoEnds", "a\t1\n\r\nb\t2", {1, 0, 2}},
                      ReadCase{"OnlyLineEnds", "\r\n\n\r\n", {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Each row ends in CR LF, so an empty entry follows the last cut: 100001 values, the last one 0.
// Row i puts i at index i-1 because the number after the tab is read.
TEST(PastedItemListSize, ReadsAHundredThousandRows) {
    std::string text;
    for (int i = 1; i <= 100000; ++i) {
        text += "item " + std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
    }
    const std::vector<double> values = read_pasted_item_list(text);
    ASSERT_EQ(values.size(), 100001u);
    EXPECT_EQ(pasted_entry_count(text), 100001u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[99999], 100000);
    EXPECT_EQ(values[100000], 0);
}

// A 5 MiB entry with no cut and no digit reads as a single 0, neither split nor refused.
TEST(PastedItemListSize, OneEntryOfFiveMegabytes) {
    const std::string text(5 * 1024 * 1024, 'x');
    EXPECT_EQ(read_pasted_item_list(text), std::vector<double>{0});
    EXPECT_EQ(pasted_entry_count(text), 1u);
}

}  // namespace
}  // namespace lootmaker
