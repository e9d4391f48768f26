// The scan of a text block for variables: markers !!name!! found by walking
// the block's characters with txtPosition, which steps through space words
// too, so a space inside a name belongs to it.

#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtLine.h"
#include "text/txtPosition.h"
#include "text/txtVariable.h"
#include "text/txtVariableList.h"

#include <memory>
#include <optional>

namespace {

constexpr int kMark = '!';

bool IsMarkAt(const txtBlock& block, const txtPosition& at)
{
    const txtChar* c = at.GetChar(block);
    return c && c->Code() == kMark;
}

// The position after `at` when it lies on the same line.
std::optional<txtPosition> NextOnLine(const txtBlock& block, const txtPosition& at)
{
    txtPosition next = at;
    if (!next.Next(block) || !next.IsSameLine(at))
        return std::nullopt;
    return next;
}

struct Marker {
    QString name;
    txtPosition end;
};

// The marker that starts at `start`, if one does: an opening pair, the
// name up to the next mark, a closing pair, all on one line, and a name
// that is not blank.
std::optional<Marker> MarkerAt(const txtBlock& block, const txtPosition& start)
{
    if (!IsMarkAt(block, start))
        return std::nullopt;
    std::optional<txtPosition> at = NextOnLine(block, start);
    if (!at || !IsMarkAt(block, *at))
        return std::nullopt;
    QString name;
    for (;;) {
        at = NextOnLine(block, *at);
        if (!at)
            return std::nullopt;
        if (IsMarkAt(block, *at))
            break;
        const char32_t code = static_cast<char32_t>(at->GetChar(block)->Code());
        name.append(QString::fromUcs4(&code, 1));
    }
    const std::optional<txtPosition> closing = NextOnLine(block, *at);
    if (!closing || !IsMarkAt(block, *closing))
        return std::nullopt;
    name = name.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return Marker{name, *closing};
}

} // namespace

bool txtBlock::FindVariables(txtVariableList* list) const
{
    if (!list)
        return false;
    int characters = 0;
    for (const auto& line : lines_)
        characters += line->GetCharCount();
    txtPosition at;
    if (characters == 0 || !at.First(*this))
        return false;
    // The walk gives up after twice as many steps as there are characters.
    for (int step = 0; step < 2 * characters; ++step) {
        if (std::optional<Marker> marker = MarkerAt(*this, at)) {
            list->Add(std::make_unique<txtVariable>(marker->name, GetId(), at, marker->end, txtVariable::kText));
            at = marker->end;
        }
        if (!at.Next(*this))
            break;
    }
    return true;
}
