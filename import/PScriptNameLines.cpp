/*
 * Sorts lines into those that belong to a colour's or font's name and those that do not. Take
 * opens a name at a leading parenthesis and then asks EndsName about the end of each line, since
 * the text before that may hold anything. Whether a name is open carries over from call to call.
 */
#include "import/PScriptNameLines.h"

namespace dz::import {

namespace {

constexpr std::string_view kColourNameEnd = ") p2esetcolorname";
constexpr std::string_view kFontNameEnd = " pstoedit.newfont";
constexpr std::string_view kFontNameCall = ") cvn";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view WithoutTrailingBlanks(std::string_view line)
{
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// ") cvn /<font> pstoedit.newfont" at the line's end: the font that stands
// in for the named one is a name without blanks.
bool EndsFontName(std::string_view line)
{
    if (!line.ends_with(kFontNameEnd))
        return false;
    line.remove_suffix(kFontNameEnd.size());
    // For "(A) cvn /Courier" the last " /" splits off "Courier", leaving "(A) cvn".
    const std::size_t slash = line.rfind(" /");
    if (slash == std::string_view::npos || slash + 2 == line.size())
        return false;
    for (const char c : line.substr(slash + 2))
        if (IsBlank(c) || c == '/' || c == '(' || c == ')')
            return false;
    return line.substr(0, slash).ends_with(kFontNameCall);
}

bool EndsName(std::string_view line)
{
    line = WithoutTrailingBlanks(line);
    return line.ends_with(kColourNameEnd) || EndsFontName(line);
}

} // namespace

bool PScriptNameLines::Take(std::string_view line)
{
    if (!inName_) {
        if (!line.starts_with('('))
            return false;
        inName_ = true;
        nameBytes_ = 0;
    }
    nameBytes_ += line.size();
    // The closing line still belongs to the name, so a one-line name opens and closes within one
    // call.
    if (EndsName(line) || nameBytes_ > kMostNameBytes)
        inName_ = false;
    return true;
}

} // namespace dz::import
