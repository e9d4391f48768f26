/*
 * Turns a window placement into one line of ten comma-separated numbers and back, and brings a
 * rectangle that lies off the screens onto the primary one. Parse reads the numbers in the order
 * Format writes them, holds the coordinates to the int range and gives nothing for a normal
 * rectangle without area. OntoScreens works on plain rectangles and knows nothing of the text.
 */
#include "app/WindowPlacement.h"

#include <QStringList>

#include <algorithm>

namespace {

// Like "%d" of sscanf at a position: blanks, a sign, digits.
std::optional<long long> ReadNumber(const QString& text, qsizetype& at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    const qsizetype first = at;
    long long value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // The cap at 2^40 keeps value * 10 from overflowing on long digit runs and still lies
        // beyond int, so Clamp turns a coordinate of 99999999999999 into INT32_MAX.
        value = std::min<long long>(value * 10 + (text[at].unicode() - u'0'), 1LL << 40);
        ++at;
    }
    if (at == first)
        return std::nullopt;
    return negative ? -value : value;
}

int Clamp(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

QString WindowPlacement::Format() const
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
        .arg(flags)
        .arg(showCommand)
        .arg(minX)
        .arg(minY)
        .arg(maxX)
        .arg(maxY)
        .arg(normal.left())
        .arg(normal.top())
        .arg(normal.left() + normal.width())
        .arg(normal.top() + normal.height());
}

std::optional<WindowPlacement> WindowPlacement::Parse(const QString& text)
{
    long long numbers[10];
    qsizetype at = 0;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            // The comma must follow the digits directly: "2, 1" reads, "2 ,1" is refused.
            if (at >= text.size() || text[at] != u',')
                return std::nullopt;
            ++at;
        }
        const std::optional<long long> number = ReadNumber(text, at);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    WindowPlacement placement;
    placement.flags = static_cast<unsigned>(numbers[0]);
    placement.showCommand = static_cast<unsigned>(numbers[1]);
    placement.minX = Clamp(numbers[2]);
    placement.minY = Clamp(numbers[3]);
    placement.maxX = Clamp(numbers[4]);
    placement.maxY = Clamp(numbers[5]);
    const int left = Clamp(numbers[6]);
    const int top = Clamp(numbers[7]);
    const int right = Clamp(numbers[8]);
    const int bottom = Clamp(numbers[9]);
    if (right <= left || bottom <= top)
        return std::nullopt;
    // QRect takes its bottom-right corner as inclusive, hence the - 1: left 100 and right 900 give
    // a width of 800, and Format writes 900 again.
    placement.normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return placement;
}

QRect dz::app::OntoScreens(const QRect& rect, const std::vector<QRect>& screens, const QRect& primary)
{
    // Any overlap with a screen, however small, leaves the rectangle as it is.
    for (const QRect& screen : screens)
        if (screen.intersects(rect))
            return rect;
    if (primary.isEmpty())
        return rect;
    // The size shrinks only where it exceeds the primary area: 2000x900 on 1920x1080 becomes
    // 1920x900.
    const QSize size(std::min(rect.width(), primary.width()), std::min(rect.height(), primary.height()));
    return QRect(primary.topLeft(), size);
}
