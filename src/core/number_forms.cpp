/*
 * Number parsing and formatting. Text is read as a number leniently, giving 0 instead of an error.
 * ValInt chains Val, RoundHalfEven and a clamp to the int range. Numbers are written as shortest
 * round-trip decimals, zero-padded through a "#0…" mask, and seconds are split into hours, minutes
 * and seconds.
 */
#include "number_forms.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kestrova {

long long RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, floor is -3 and
    // fmod(-3, 2) is -1, so the result is -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
    // The limit lies just below 2^63, so the cast is never given a value out of the long long
    // range.
    constexpr double limit = 9.2e18;
    if (result > limit) return std::numeric_limits<long long>::max();
    if (result < -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(result);
}

namespace {

// Shortest round-trip text, in fixed notation for everyday magnitudes.
template <typename T>
QString shortest(T value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // -0.0 compares equal to 0, and assigning 0 turns it into +0.
    if (value == 0) value = 0;  // no "-0"
    char buffer[400];
    // Below 1e15 the text is fixed notation, so 0.1 gives "0.1", while 1e20 takes the general form
    // "1e+20".
    const auto format = std::fabs(value) < T(1e15) ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (error != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buffer, int(end - buffer));
}

template <typename T>
QString signColumn(T value) {
    const QString text = shortest(value);
    // Non-negative values get a space where the minus sign would be, so 3 gives " 3" and lines up
    // with "-3".
    return text.startsWith(u'-') ? text : u' ' + text;
}

}  // namespace

QString SignColumn(double value) { return signColumn(value); }
QString SignColumn(float value) { return signColumn(value); }
QString PlainDecimal(double value) { return shortest(value); }
QString PlainDecimal(float value) { return shortest(value); }

QString FormatMask(long long value, const QString& mask) {
    // Well-formed means "#" followed only by zeros; any other mask prints the plain number.
    const bool wellFormed = mask.startsWith(u'#') && mask.count(u'0') == mask.size() - 1;
    if (!wellFormed) return QString::number(value);
    const int digits = int(mask.size()) - 1;
    // Mask "#" with value 7 gives "7", and with value 0 it gives an empty text.
    if (value == 0 && digits == 0) return QString();
    const bool negative = value < 0;
    // Through unsigned so that the smallest long long keeps its digits.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    // Padding never cuts digits: 12345 with "#000" stays "12345", and -7 with "#000" gives "-007".
    QString text = QString::number(magnitude).rightJustified(digits, u'0');
    return negative ? u'-' + text : text;
}

double Val(const QString& text) {
    const QByteArray latin = text.toLatin1();
    const char* p = latin.constData();
    const char* const end = p + latin.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    const char* const start = p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const mantissa = p;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    // Text without digits, such as "", "-", "." or "abc", reads as 0. Trailing text after a number
    // is ignored, so "12abc" reads as 12.
    if (p == mantissa || (p == mantissa + 1 && *mantissa == '.')) return 0.0;
    // The exponent is consumed only when digits follow it: "2e" gives 2 and "2e5" gives 200000.
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
            while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q;
            p = q;
        }
    }
    // from_chars takes no "+" and reads "." numbers like "5." and ".5" as they are.
    const char* digits = *start == '+' ? start + 1 : start;
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(digits, p, value);
    if (error == std::errc::result_out_of_range) {
        // Overflowing text such as "1e999" gives the largest double with the text's sign, which
        // ValInt then clamps to the int limit.
        return (*start == '-' ? -1.0 : 1.0) * std::numeric_limits<double>::max();
    }
    return (error == std::errc() && ptr == p) ? value : 0.0;
}

int ValInt(const QString& text) {
    const long long rounded = RoundHalfEven(Val(text));
    // "1e12" gives 2147483647.
    if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (rounded < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(rounded);
}

int TotalSeconds(int hours, int minutes, int seconds) {
    // Negative hours or minutes count as 0, but seconds are not clamped: (1, -5, 30) gives 3630.
    return std::max(0, 3600 * hours) + std::max(0, 60 * minutes) + seconds;
}

// 3725 seconds splits into 1 hour, 2 minutes and 5 seconds. Negative totals give negative parts,
// because integer division truncates toward zero.
int HoursPart(int totalSeconds) { return totalSeconds / 3600; }
int MinutesPart(int totalSeconds) { return totalSeconds / 60 % 60; }
int SecondsPart(int totalSeconds) { return totalSeconds % 60; }

}  // namespace kestrova
