/*
 * Reads single values out of raw text and steps through a record's pairs. The number readers take
 * a value only when the whole trimmed text parses, otherwise they give the fallback (0 for a
 * handle). The cursor's typed readers look at the next pair's code first and move on only when it
 * matches, so a caller can try an optional code and then another. The cursor refers to the
 * caller's pairs, which must outlive it.
 */
#include "import/CadDxfPairs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace cad_detail {
namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

double PairReal(std::string_view s, double fallback)
{
    s = Trim(s);
    // from_chars takes a minus sign but no plus, so "+2.5" needs its sign removed first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    char buffer[65];
    // The text is copied because commas are replaced in place; more than 64 characters give the
    // fallback.
    if (s.empty() || s.size() > 64)
        return fallback;
    std::memcpy(buffer, s.data(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (buffer[i] == ',')
            buffer[i] = '.';
    double value = fallback;
    const auto [end, error] = std::from_chars(buffer, buffer + s.size(), value);
    // "12abc" stops before the end and "inf" is not finite: both give the fallback.
    return error == std::errc() && end == buffer + s.size() && std::isfinite(value) ? value : fallback;
}

long long PairInteger(std::string_view s, long long fallback)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long value = fallback;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // "3.0" stops at the point and too large a number reports an error, so both give the fallback.
    return error == std::errc() && end == s.data() + s.size() ? value : fallback;
}

std::uint64_t PairHandle(std::string_view s)
{
    s = Trim(s);
    std::uint64_t value = 0;
    // "1F" gives 31; a "0x" prefix stops the parse at the x and gives 0.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
    return error == std::errc() && end == s.data() + s.size() ? value : 0;
}

std::string PairTrimmed(std::string_view s)
{
    return std::string(Trim(s));
}

std::string PairName(std::string_view s)
{
    std::string text(Trim(s));
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string PairText(std::string_view s)
{
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return std::string(s);
}

bool DxfPairCursor::SeekCode(int code)
{
    while (!AtEnd() && pairs_[at_].code != code)
        ++at_;
    return !AtEnd();
}

bool DxfPairCursor::Text(int code, std::string& out)
{
    // At the end Code() is -1, so asking for a real code fails here before pairs_ is touched.
    if (Code() != code)
        return false;
    out = PairText(pairs_[at_++].value);
    return true;
}

bool DxfPairCursor::Integer(int code, long long& out)
{
    if (Code() != code)
        return false;
    // True means that the code matched: an unreadable value is still taken and gives 0.
    out = PairInteger(pairs_[at_++].value);
    return true;
}

bool DxfPairCursor::Real(int code, double& out)
{
    if (Code() != code)
        return false;
    out = PairReal(pairs_[at_++].value);
    return true;
}

bool DxfPairCursor::Point(int xCode, gePoint2& out)
{
    // With xCode 10 the y is due as 20 and the z as 30. If y is missing, the x has already been
    // taken and out.x changed.
    if (!Real(xCode, out.x) || !Real(xCode + 10, out.y))
        return false;
    // A z coordinate, where one follows, is not drawn.
    if (Code() == xCode + 20)
        Skip();
    return true;
}

} // namespace cad_detail
