/*
 * Turns text files of letter outlines into contours of points. ReadLetterOutline goes through a
 * file line by line, a contour header announcing how many point lines follow; the first bad line
 * ends the reading and is named in the error, with the contours read so far kept.
 * LoadLetterOutline builds the path for a letter and a font and hands it to the same reader.
 */
#include "tests/support/LetterOutlines.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Larger counts than any letter needs: a damaged count must not make the
// reader reserve memory it cannot fill.
constexpr long kMaxPointsPerContour = 100000;

bool ParseNumber(std::string_view text, double& value)
{
    // from_chars stops quietly before trailing characters and accepts "inf" and "nan", so the end
    // and the finiteness are both checked.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParsePoint(const std::string& line, LetterPoint& point)
{
    // Splits at the first space: "12 -3" gives x 12 and y -3. A second space would begin the y
    // text, which from_chars refuses.
    const auto space = line.find(' ');
    if (space == std::string::npos)
        return false;
    const std::string_view view(line);
    return ParseNumber(view.substr(0, space), point.x) && ParseNumber(view.substr(space + 1), point.y);
}

} // namespace

LetterOutline ReadLetterOutline(const std::string& path)
{
    LetterOutline outline;
    std::ifstream in(path);
    if (!in) {
        outline.error = "cannot open " + path;
        return outline;
    }
    std::string line;
    long expected = 0;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        // Above zero only after a header has added a contour, so back() has one to fill.
        if (expected > 0) {
            LetterPoint p;
            if (!ParsePoint(line, p)) {
                outline.error = path + ":" + std::to_string(lineNumber) + ": not a point";
                return outline;
            }
            outline.contours.back().push_back(p);
            --expected;
            continue;
        }
        if (line.rfind("contour ", 0) != 0) {
            outline.error = path + ":" + std::to_string(lineNumber) + ": expected a contour";
            return outline;
        }
        double count = 0;
        // Checked while still a double, so that the cast below gets a whole number within the
        // limit; "contour 2.5" is refused.
        if (!ParseNumber(std::string_view(line).substr(8), count) || count < 1 || count > kMaxPointsPerContour ||
            count != std::floor(count)) {
            outline.error = path + ":" + std::to_string(lineNumber) + ": bad point count";
            return outline;
        }
        expected = static_cast<long>(count);
        outline.contours.emplace_back();
        outline.contours.back().reserve(static_cast<std::size_t>(expected));
    }
    if (expected > 0)
        outline.error = path + ": the last contour lacks " + std::to_string(expected) + " points";
    return outline;
}

LetterOutline LoadLetterOutline(char letter, LetterFont font)
{
    char name[32];
    // 'A' gives letter-0041.txt. Without the cast to unsigned char, a negative char would widen to
    // eight hex digits.
    std::snprintf(name, sizeof name, "letter-%04X.txt", static_cast<unsigned>(static_cast<unsigned char>(letter)));
    const char* folder = font == LetterFont::Serif ? "serif/" : font == LetterFont::Bold ? "bold/" : "";
    return ReadLetterOutline(std::string(DZ_SOURCE_DIR) + "/tests/data/letters/" + folder + name);
}

const std::vector<char>& CommittedLetters(LetterFont font)
{
    // Static, so the returned reference outlives the call.
    static const std::vector<char> sans{'A', 'B', 'O', 'g', '&'};
    static const std::vector<char> serif{'M', 'W', 'k', 'a', 'v', 'e'};
    static const std::vector<char> bold{'B', 'e', '8', 'a', '@'};
    return font == LetterFont::Serif ? serif : font == LetterFont::Bold ? bold : sans;
}
