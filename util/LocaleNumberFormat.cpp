#include "util/LocaleNumberFormat.h"

#include "util/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

LocaleNumberFormat& ProgramFormat()
{
    static LocaleNumberFormat format;
    return format;
}

// The one character of a locale string, or the fallback.
QChar SingleCharacter(const QString& text, QChar fallback)
{
    return text.size() == 1 ? text.at(0) : fallback;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A typed field is short; a longer text is no number anyone typed.
constexpr qsizetype kLongestNumberText = 64;

// The text rewritten as "[-]digits[.digits][e[+-]digits]" in ASCII, or an
// empty string when it is not one number of that form.
std::string PlainNumber(QStringView text, QChar decimal, QChar negative)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > kLongestNumberText)
        return {};
    std::string plain;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-' || text[0] == negative) {
        if (text[0] != u'+')
            plain.push_back('-');
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            plain.push_back(static_cast<char>(c.unicode()));
            ++digits;
        } else if ((c == u'.' || c == decimal) && !separator) {
            plain.push_back('.');
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-' || text[i] == negative)) {
            if (text[i] != u'+')
                plain.push_back('-');
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++exponentDigits)
            plain.push_back(static_cast<char>(text[i].unicode()));
        if (exponentDigits == 0)
            return {};
    }
    return i == text.size() ? plain : std::string();
}

} // namespace

LocaleNumberFormat::LocaleNumberFormat(const QLocale& locale)
    : decimal_(SingleCharacter(locale.decimalPoint(), u'.')), negative_(SingleCharacter(locale.negativeSign(), u'-'))
{
}

QString LocaleNumberFormat::ToUser(const QString& pointText) const
{
    QString text = pointText;
    text.replace(u'.', decimal_);
    text.replace(u'-', negative_);
    return text;
}

std::optional<double> LocaleNumberFormat::Read(QStringView text) const
{
    const std::string plain = PlainNumber(text, decimal_, negative_);
    if (plain.empty())
        return std::nullopt;
    double value = 0.0;
    const char* first = plain.data();
    const char* last = first + plain.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> LocaleNumberFormat::ReadInteger(QStringView text) const
{
    const std::optional<double> value = Read(text);
    if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int>::min()
        || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

const LocaleNumberFormat& LocaleNumberFormat::Program()
{
    return ProgramFormat();
}

LocaleNumberFormat LocaleNumberFormat::SetProgram(const LocaleNumberFormat& format)
{
    const LocaleNumberFormat previous = ProgramFormat();
    ProgramFormat() = format;
    return previous;
}

QString dz::util::ToUserNumber(const QString& pointText)
{
    return LocaleNumberFormat::Program().ToUser(pointText);
}

QString dz::util::JoinUserNumbers(const QStringList& pointTexts)
{
    const LocaleNumberFormat& format = LocaleNumberFormat::Program();
    QStringList shown;
    for (const QString& text : pointTexts)
        shown << format.ToUser(text);
    return shown.join(QString(format.ListSeparator()) + u' ');
}

QString dz::util::FormatUserFixed(double value, int decimals)
{
    return ToUserNumber(FormatFixed(value, decimals));
}

QString dz::util::FormatUserLength(double value)
{
    return ToUserNumber(FormatLength(value));
}

namespace {

// Beyond this the labels' fixed notation shows 0 (FormatDouble).
constexpr double kLargestFixedSize = 1e15;
// The most decimals a tiny size is given: past them it is 0 indeed.
constexpr int kMostSizeDecimals = 15;
// What a limit may stand off a multiple of its last decimal and still be
// taken as that multiple (a binary fraction such as 0.001).
constexpr double kLimitSlack = 1e-9;

bool WrittenWithExponent(double value)
{
    return !std::isfinite(value) || std::fabs(value) >= kLargestFixedSize;
}

// The read-outs' decimals for a length in those units, more for a size
// smaller than their last digit, down to its first significant digit.
int SizeDecimals(double value, bool millimetres)
{
    // A size that unit factors leave a hair below a power of ten (100
    // angstroms come out as 9.999...e-6 mm) is that power: it needs no
    // further decimal, which would only show as a trailing zero.
    constexpr double kBelowPowerOfTen = 1.0 - 1e-9;
    int decimals = millimetres ? 3 : 4;
    while (value != 0.0 && decimals < kMostSizeDecimals &&
           std::fabs(value) < std::pow(10.0, -decimals) * kBelowPowerOfTen)
        ++decimals;
    return decimals;
}

} // namespace

QString dz::util::FormatUserSize(double value, bool millimetres)
{
    if (WrittenWithExponent(value))
        return ToUserNumber(QString::number(value, 'g', 6));
    const int decimals = SizeDecimals(value, millimetres);
    return ToUserNumber(FormatDouble(value, 0, decimals, decimals));
}

QString dz::util::FormatUserLimit(double limit, bool millimetres, LimitSide side)
{
    if (WrittenWithExponent(limit))
        return FormatUserSize(limit, millimetres);
    const int decimals = SizeDecimals(limit, millimetres);
    const double scale = std::pow(10.0, decimals);
    const double scaled = limit * scale;
    double rounded = (side == LimitSide::least ? std::ceil(scaled - kLimitSlack) : std::floor(scaled + kLimitSlack)) / scale;
    // No "-0,0" for a limit that rounds to nothing.
    if (rounded == 0.0)
        rounded = 0.0;
    return ToUserNumber(FormatDouble(rounded, 0, decimals, 1));
}
