/*
 * Gives numbered access to a status bar's message area and to the visible labels placed in it. The
 * labels are collected and sorted again on each call, so numbers follow the current layout: hiding
 * a label moves those to its right down by one. A destroyed bar, a negative number or one past the
 * last label reads as empty, and writing to it does nothing.
 */
#include "util/widgets/uiStatusPanes.h"

#include <QLabel>
#include <QSizeGrip>

#include <algorithm>
#include <vector>

namespace {

// The indicator panes: visible labels placed directly in the status bar.
std::vector<QLabel*> Indicators(const QStatusBar* bar)
{
    // isVisible is also false while the window itself is hidden, so until it is shown only pane 0
    // exists.
    std::vector<QLabel*> labels;
    for (QLabel* label : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->isVisible())
            labels.push_back(label);
    // Children come in the order of the bar's child list, which need not be their order on screen.
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    return labels;
}

// The area where the status bar draws its message, as QStatusBar lays it
// out: a margin at the left, up to the first indicator or the size grip.
QRect MessageRect(const QStatusBar* bar)
{
    constexpr int kLeftMargin = 6;
    constexpr int kRightMargin = 12;
    int right = bar->width() - kRightMargin;
    if (const auto* grip = bar->findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly); grip && grip->isVisible())
        right = grip->x();
    const std::vector<QLabel*> labels = Indicators(bar);
    if (!labels.empty())
        right = std::min(right, labels.front()->x() - 2);
    // With a bar 400 wide, no grip and the first label at x = 300, right goes from 388 to 298 and
    // the width is 292. The max keeps a very narrow bar from giving a negative width.
    return QRect(kLeftMargin, 0, std::max(0, right - kLeftMargin), bar->height());
}

} // namespace

uiStatusPanes::uiStatusPanes(QStatusBar* bar) : bar_(bar)
{
}

QRect uiStatusPanes::Rect(int pane) const
{
    if (bar_.isNull() || pane < 0)
        return QRect();
    if (pane == 0)
        return MessageRect(bar_);
    const std::vector<QLabel*> labels = Indicators(bar_);
    // Labels count from pane 1, so pane 1 is labels[0].
    return static_cast<std::size_t>(pane) <= labels.size() ? labels[static_cast<std::size_t>(pane) - 1]->geometry()
                                                           : QRect();
}

QString uiStatusPanes::Text(int pane) const
{
    if (bar_.isNull() || pane < 0)
        return QString();
    if (pane == 0)
        return bar_->currentMessage();
    const std::vector<QLabel*> labels = Indicators(bar_);
    return static_cast<std::size_t>(pane) <= labels.size() ? labels[static_cast<std::size_t>(pane) - 1]->text()
                                                           : QString();
}

void uiStatusPanes::SetText(int pane, const QString& text)
{
    if (bar_.isNull() || pane < 0)
        return;
    if (pane == 0) {
        bar_->showMessage(text);
        return;
    }
    const std::vector<QLabel*> labels = Indicators(bar_);
    if (static_cast<std::size_t>(pane) <= labels.size())
        labels[static_cast<std::size_t>(pane) - 1]->setText(text);
}
