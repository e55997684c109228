/*
 * Checks the numeric text helpers against tables of inputs and expected outputs. The tables cover
 * half-to-even rounding, sign-column and plain decimal output, digit masks, a parser that reads a
 * numeric prefix along with its integer form, and the split of a second count into hours, minutes
 * and seconds. One test switches the C numeric locale to one that uses a decimal comma and
 * restores it afterwards.
 */
#include "core/number_forms.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <vector>

using namespace kestrova;

TEST(NumberForms, RoundHalfEven) {
    // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, with negatives
    // mirrored. Values off the half round normally, and NaN gives 0.
    const std::pair<double, long long> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {33333.3333, 33333}, {7.0, 7},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(NumberForms, SignColumnAndPlainDecimal) {
    // The sign column is a space for zero and for positives, so -0.0 prints as " 0" just like 0.
    // The plain form has no padding, and neither form shows trailing zeros or an exponent.
    const struct {
        double value;
        const char* sign;
        const char* plain;
    } cases[] = {
        {9, " 9", "9"},           {0, " 0", "0"},       {-0.0, " 0", "0"},  {-3, "-3", "-3"},
        {2.5, " 2.5", "2.5"},     {29.97, " 29.97", "29.97"}, {-0.25, "-0.25", "-0.25"},
        {100000, " 100000", "100000"}, {1234567.125, " 1234567.125", "1234567.125"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignColumn(c.value), QString::fromLatin1(c.sign)) << c.value;
        EXPECT_EQ(PlainDecimal(c.value), QString::fromLatin1(c.plain)) << c.value;
    }
    // Single-precision values are written as short as they read back: twips, frame rates.
    EXPECT_EQ(PlainDecimal(29.97f), QStringLiteral("29.97"));
    EXPECT_EQ(SignColumn(9000.5f), QStringLiteral(" 9000.5"));
}

TEST(NumberForms, DecimalPointWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the string setlocale returned may be overwritten by the next
    // call.
    const std::string saved = previous ? previous : "C";
    // If neither locale exists, setlocale leaves the current one in place and the checks still
    // run.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(SignColumn(2.5), QStringLiteral(" 2.5"));
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("29.97")), 29.97);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberForms, FormatMask) {
    // After the leading #, each 0 is a minimum digit: 4 with #00 gives 04. Longer numbers are
    // never cut, the minus sign goes before the padding, and zero with a bare # gives nothing. A
    // mask that does not start with # writes plain digits.
    const struct {
        long long value;
        const char* mask;
        const char* text;
    } cases[] = {
        {4, "#00", "04"},     {12, "#00", "12"},        {123, "#00", "123"},  // never cut
        {935, "#", "935"},    {0, "#", ""},             {0, "#00", "00"},
        {7, "#000000", "000007"}, {-5, "#000", "-005"}, {1234567, "#000000", "1234567"},
        {42, "", "42"},       {42, "0#", "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMask(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " " << c.mask;
    }
    // The smallest long long is written in full, with no overflow when the sign is split off.
    EXPECT_EQ(FormatMask(std::numeric_limits<long long>::min(), QStringLiteral("#")),
              QStringLiteral("-9223372036854775808"));
}

TEST(NumberForms, ValReadsTheLongestNumericPrefix) {
    // Leading whitespace is skipped, and reading stops at the first character that cannot extend
    // the number. An exponent counts only with digits after it, so 3e gives 3, and an overflowing
    // exponent gives the largest double.
    const std::pair<const char*, double> cases[] = {
        {"100", 100},    {"  42abc", 42}, {"\t7", 7},      {"-3.5", -3.5}, {"+8", 8},
        {"abc", 0},      {"", 0},         {"  ", 0},       {".5", 0.5},    {"5.", 5},
        {"-", 0},        {".", 0},        {"1e3", 1000},   {"2E-1x", 0.2}, {"3e", 3},
        {"4e+", 4},      {"12.5.6", 12.5}, {"90 %", 90},   {"1e999", std::numeric_limits<double>::max()},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(text)), expected) << text;
}

TEST(NumberForms, ValIntRoundsAndClamps) {
    // Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4, and values out of range clamp to
    // int's limits.
    EXPECT_EQ(ValInt(QStringLiteral("2.5")), 2);
    EXPECT_EQ(ValInt(QStringLiteral("3.5")), 4);
    EXPECT_EQ(ValInt(QStringLiteral("not a number")), 0);
    EXPECT_EQ(ValInt(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
    EXPECT_EQ(ValInt(QStringLiteral("-99999999999")), std::numeric_limits<int>::min());
}

TEST(NumberForms, TimeSplitsBothWays) {
    struct Case {
        int hours, minutes, seconds, total;
    };
    // For example, 3660 s splits into 1 h 1 min 0 s, and TotalSeconds joins those back into 3660.
    for (const Case& c : std::vector<Case>{{1, 1, 0, 3660}, {10, 0, 0, 36000}, {0, 0, 0, 0}, {23, 59, 59, 86399}, {0, 0, 7, 7}}) {
        EXPECT_EQ(TotalSeconds(c.hours, c.minutes, c.seconds), c.total);
        EXPECT_EQ(HoursPart(c.total), c.hours);
        EXPECT_EQ(MinutesPart(c.total), c.minutes);
        EXPECT_EQ(SecondsPart(c.total), c.seconds);
    }
    // Negative hours and minutes count as nothing.
    EXPECT_EQ(TotalSeconds(-1, -5, 7), 7);
}
