#include "import/PScriptPictureLine.h"

#include <algorithm>

namespace dz::import {

namespace {

constexpr std::string_view kWarning = "%Warning:";
constexpr std::string_view kPictureOperators[] = {"image", "imagemask", "colorimage"};

bool IsPictureOperator(std::string_view name)
{
    return std::find(std::begin(kPictureOperators), std::end(kPictureOperators), name) != std::end(kPictureOperators);
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0';
}

bool IsDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the warning's text holds a picture operator as a word.
bool NamesPictureOperator(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsLetter(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && IsLetter(text[i]))
            ++i;
        if (IsPictureOperator(text.substr(start, i - start)))
            return true;
    }
    return false;
}

// The index after the string that opens with the '(' at `at`; the line's
// size when the string stays open.
std::size_t AfterString(std::string_view line, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '(')
            ++depth;
        else if (line[i] == ')' && --depth == 0)
            return i + 1;
    }
    return line.size();
}

// The index after the text that ends with `close`, looked for from `from`;
// the line's size when it is not there.
std::size_t AfterClose(std::string_view line, std::size_t from, std::string_view close)
{
    const std::size_t found = line.find(close, from);
    return found == std::string_view::npos ? line.size() : found + close.size();
}

// The picture operators the line executes.
int ExecutedPictureOperators(std::string_view line)
{
    int count = 0;
    int depth = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (IsWhite(c)) {
            ++i;
        } else if (c == '%') {
            break;
        } else if (c == '(') {
            i = AfterString(line, i);
        } else if (c == '<' && next == '~') {
            i = AfterClose(line, i + 2, "~>");
        } else if (c == '<' && next != '<') {
            i = AfterClose(line, i + 1, ">");
        } else if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            depth = std::max(0, depth - 1);
            ++i;
        } else if (IsDelimiter(c) && c != '/') {
            // "<<", ">>", "[", "]" and a stray ")".
            ++i;
        } else {
            // A name or a number; a literal name is pushed, not executed.
            const bool literal = c == '/';
            std::size_t start = i;
            while (start < line.size() && line[start] == '/')
                ++start;
            std::size_t stop = start;
            while (stop < line.size() && !IsWhite(line[stop]) && !IsDelimiter(line[stop]))
                ++stop;
            if (!literal && depth == 0 && IsPictureOperator(line.substr(start, stop - start)))
                ++count;
            i = std::max(stop, i + 1);
        }
    }
    return count;
}

} // namespace

int PicturesOnLine(std::string_view line)
{
    if (line.starts_with(kWarning))
        return NamesPictureOperator(line.substr(kWarning.size())) ? 1 : 0;
    return ExecutedPictureOperators(line);
}

} // namespace dz::import
