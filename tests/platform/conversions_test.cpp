/*
 * Checks the numeric helpers: reading a number from the start of a text, writing whole numbers as
 * plain digits, rounding and flooring into 16- and 32-bit integers with an Overflow error, and
 * reading a text that must be exactly one number.
 */
#include "platform/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/app_error.h"

namespace lootmaker {
namespace {

struct LeadingNumberCase {
    const char* text;
    double expected;
};

TEST(NumberFromText, ReadsTheLeadingNumber) {
    // Reading stops at the first character that cannot continue the number. Blanks, tabs and line
    // feeds inside it are skipped, so '1 2 3' gives 123, but a carriage return ends it. An
    // exponent with no digits is dropped, so '1E+' gives 1, and text with no number gives 0.
    const LeadingNumberCase cases[] = {
        {"", 0},        {"abc", 0},    {"25", 25},     {"25.9", 25.9},      {"-0.5", -0.5},
        {"  7", 7},     {"1\t2", 12},  {"1 2 3", 123}, {"\n5", 5},          {"5\n7", 57},
        {"5\r\n7", 5},  {"12abc", 12}, {"1,5", 1},     {"+3", 3},           {"- 4", -4},
        {"1.2.3", 1.2}, {"1E3", 1000}, {"2e-1", 0.2},  {"1E", 1},           {"1E+", 1},
        {".5", 0.5},    {".", 0},      {"-", 0},       {"345\r\n346", 345}, {"3 4 5 . 6", 345.6},
        {"1e 2", 100},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(number_from_text(c.text), c.expected) << '"' << c.text << '"';
    }
}

// An exponent too large gives infinity instead of failing.
TEST(NumberFromText, HugeExponentIsInfiniteNotACrash) {
    EXPECT_TRUE(std::isinf(number_from_text("1E99999999999999999999")));
    EXPECT_EQ(number_from_text(std::string(100000, '9')) > 1e300, true);
}

TEST(NumberToText, PlainDigits) {
    EXPECT_EQ(number_to_text(0), "0");
    EXPECT_EQ(number_to_text(950), "950");
    EXPECT_EQ(number_to_text(-1), "-1");
    EXPECT_EQ(number_to_text_whole(-1.0), "-1");
    EXPECT_EQ(number_to_text_whole(871.0), "871");
    // 1e20 is written out in full, not in exponent form.
    EXPECT_EQ(number_to_text_whole(1e20), "100000000000000000000");
}

struct RoundCase {
    double value;
    int expected;
};

TEST(WholeNumbers, RoundHalfToEven) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 122.5 gives 122.
    const RoundCase cases[] = {{2.5, 2},       {3.5, 4},         {-2.5, -2},      {123.6, 124},
                               {122.5, 122},   {123.5, 124},     {0.4, 0},        {-0.6, -1},
                               {32767, 32767}, {-32768, -32768}, {32767.4, 32767}};
    for (const auto& c : cases) {
        EXPECT_EQ(round_to_int16(c.value), c.expected) << c.value;
        EXPECT_EQ(round_to_int32(c.value), c.expected) << c.value;
    }
}

TEST(WholeNumbers, OverflowIsAnError) {
    // 32767.5 rounds to the even 32768 and -32768.6 to -32769, both outside 16 bits; infinity and
    // NaN overflow too. Each throws AppError number 6, 'Overflow'.
    for (const double value : {32767.5, -32768.6, 1e9, double(INFINITY), double(NAN)}) {
        try {
            round_to_int16(value);
            ADD_FAILURE() << value;
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 6);
            EXPECT_EQ(error.description(), "Overflow");
        }
    }
    // 2147483647.5 rounds to the even 2147483648, one past the 32-bit maximum.
    EXPECT_THROW(round_to_int32(2147483647.5), AppError);
    EXPECT_EQ(round_to_int32(2147483647.0), 2147483647);
    EXPECT_THROW(floor_to_int16(32768), AppError);
    EXPECT_THROW(floor_to_int16(-32768.5), AppError);
}

TEST(WholeNumbers, Floor) {
    EXPECT_EQ(floor_to_int16(10.9), 10);
    // Floor goes toward negative infinity: -0.5 gives -1.
    EXPECT_EQ(floor_to_int16(-0.5), -1);
    EXPECT_EQ(floor_to_int16(25.9), 25);
    EXPECT_EQ(floor_whole(-0.5), -1);
    // An infinite value of either sign has no whole number and throws.
    EXPECT_THROW(floor_whole(number_from_text("1e400")), AppError);
    EXPECT_THROW(floor_whole(-number_from_text("1e999")), AppError);
}

TEST(WholeTextAsNumber, AcceptsOnlyOneNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Unlike number_from_text, blanks are allowed only around the number, so '1 2' and '12abc'
    // fail.
    const Case cases[] = {{"100", true, 100}, {" 7 ", true, 7},    {"-7", true, -7},
                          {"2.5", true, 2.5}, {"1e3", true, 1000}, {"", false, 0},
                          {"abc", false, 0},  {"12abc", false, 0}, {"-", false, 0},
                          {".", false, 0},    {"1e", false, 0},    {"1 2", false, 0}};
    for (const auto& c : cases) {
        // Starts at -99; a value is checked only after a successful parse.
        double value = -99;
        EXPECT_EQ(parse_whole_text_as_number(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace lootmaker
