#pragma once
// Letter outlines committed under tests/data/letters (see the README there):
// closed polylines with integer coordinates in font units, for tests that
// need realistic curved shapes with holes.

#include <string>
#include <vector>

struct LetterPoint {
    double x = 0.0;
    double y = 0.0;
};

using LetterContour = std::vector<LetterPoint>;

struct LetterOutline {
    std::vector<LetterContour> contours;
    std::string error; // empty when the file was read completely
};

// Reads a file in the letter-outline format. A missing file, a malformed line
// or a count that the file does not hold gives an outline with an error.
LetterOutline ReadLetterOutline(const std::string& path);

// The fonts the committed outlines come from: the sans of the first set,
// a serif with sharp serifs, a bold sans with holes.
enum class LetterFont { Sans, Serif, Bold };

// The committed outline of a letter ('A', 'B', 'O', 'g', '&' of the sans;
// see CommittedLetters for the others).
LetterOutline LoadLetterOutline(char letter, LetterFont font = LetterFont::Sans);

// The letters that have a committed outline in a font.
const std::vector<char>& CommittedLetters(LetterFont font = LetterFont::Sans);
