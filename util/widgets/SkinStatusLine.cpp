/*
 * Composes the line of text shown beside a progress bar and works out where the bar starts in the
 * message pane. ComposeStatusLine picks a suffix by text mode, has FitText shorten the status text
 * until both fit, then derives the split from the measured result. Widths come from the caller's
 * function, so the rules hold for whatever font it measures in.
 */
#include "util/widgets/SkinStatusLine.h"

#include <algorithm>
#include <cstdlib>

using namespace dz::util;

namespace {

const QString kEllipsis = QStringLiteral("...");

void TrimTrailingSpace(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

void TrimLeadingSpace(QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    text.remove(0, n);
}

} // namespace

// A cut is one removed character together with the blanks it lays bare: cutting the "c" of "ab c"
// also drops the blank and counts once.
int dz::util::FitText(QString& text, int available, int extra, const TextWidth& width)
{
    if (text.endsWith(kEllipsis))
        text.chop(kEllipsis.size());
    if (text.isEmpty())
        return 0;
    if (width(text) + extra <= available)
        return 0;
    if (width(text) <= width(text.left(1) + kEllipsis))
        return -static_cast<int>(text.size());
    extra += width(kEllipsis) / 2;
    int cuts = 0;
    while (text.size() > 1 && width(text) + extra > available) {
        text.chop(1);
        TrimTrailingSpace(text);
        ++cuts;
    }
    text += kEllipsis;
    return cuts;
}

QString dz::util::ProgressPercentText(int percent, int textMode)
{
    const QString number = QString::asprintf("%d%%", percent);
    return QStringLiteral(" ") + (textMode > 0 ? u'(' + number + u')' : number);
}

StatusLine dz::util::ComposeStatusLine(const StatusLineInput& input, const TextWidth& width)
{
    // The sign only chooses the parentheses, so -1 and 1 both take the percentage branch.
    const int mode = std::abs(input.textMode);
    const int g = input.widthRequest;
    const int paneWidth = input.paneWidth;

    int split = 0;
    int available = paneWidth - 3;
    // In a pane of 300, a request of 100 fixes the split at 198 and holds the text to it. A
    // request of -100 also starts at 198 but lets the text use 297, and the bar gives way to
    // longer text.
    if (input.coversMessagePane && g > 0) {
        split = paneWidth - g - 2;
        available = split;
    } else if (input.coversMessagePane && g < 0) {
        split = paneWidth - std::abs(g) - 2;
    }

    const int twoBlanks = 2 * width(QStringLiteral(" "));
    QString status = input.statusText;
    QString suffix;
    int fit = 0;
    switch (mode) {
    case 1:
        suffix = input.percentText;
        fit = FitText(status, available, width(suffix) + twoBlanks, width);
        break;
    case 2:
        suffix = input.timeText;
        fit = FitText(status, available, width(suffix) + twoBlanks, width);
        break;
    case 3:
        suffix = input.timeText;
        fit = FitText(status, available, width(suffix) + twoBlanks, width);
        if (fit != 0 && fit != status.size()) {
            // The estimate does not fit: the percentage takes its place.
            status = input.statusText;
            suffix = input.percentText + kEllipsis;
            fit = FitText(status, available, width(suffix) + twoBlanks, width);
        }
        break;
    default:
        fit = FitText(status, available, twoBlanks, width);
        break;
    }

    const bool reduced = fit < 0 || (status.size() <= 4 && status.endsWith(kEllipsis));
    const bool statusEmpty = status.isEmpty();
    QString text = status + suffix;
    TrimLeadingSpace(text);

    if (input.coversMessagePane) {
        const int t = width(text);
        const int need = t + twoBlanks;
        // The width is taken before an empty text becomes a blank, so no text leaves the bar the
        // least split of 2.
        if ((need > split && (g <= 0 || (t > 0 && statusEmpty))) || reduced)
            split = t <= 0 ? t : need;
        split = std::max(std::min(split, paneWidth), 2);
    } else {
        split = 0;
    }

    if (text.isEmpty())
        text = QStringLiteral(" ");
    return {text, split};
}
