/*
 * Places items left to right in rows and breaks the row when the next item does not fit, the row
 * limit is reached, or an item needs a row to itself. Arrange does the work for both questions Qt
 * asks: heightForWidth runs it without moving anything, and setGeometry runs it to place the
 * items. RowCount repeats the same breaking rules to count rows, so a change to one belongs in the
 * other.
 */
#include "util/widgets/TaskPanelFlowLayout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

TaskPanelFlowLayout::TaskPanelFlowLayout(QWidget* parent) : QLayout(parent)
{
    setSpacing(2);
    setContentsMargins(4, 4, 4, 4);
}

// The layout owns its items. Each takeAt(0) shifts the rest down, and the null pointer from an
// empty list ends the loop.
TaskPanelFlowLayout::~TaskPanelFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TaskPanelFlowLayout::SetMaxPerRow(int count)
{
    maxPerRow_ = std::max(0, count);
    invalidate();
}

void TaskPanelFlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

int TaskPanelFlowLayout::count() const
{
    return static_cast<int>(items_.size());
}

// Qt walks a layout by rising index until it gets a null pointer, so an index past the end must
// return one.
QLayoutItem* TaskPanelFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[index] : nullptr;
}

// Ownership of the item passes to the caller.
QLayoutItem* TaskPanelFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[index];
    items_.erase(items_.begin() + index);
    return item;
}

Qt::Orientations TaskPanelFlowLayout::expandingDirections() const
{
    return {};
}

bool TaskPanelFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TaskPanelFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

// Wide enough for the widest item alone, since the others can wrap below it.
QSize TaskPanelFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TaskPanelFlowLayout::sizeHint() const
{
    return minimumSize();
}

void TaskPanelFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

void TaskPanelFlowLayout::SetOneItemPerRow(bool on)
{
    oneItemPerRow_ = on;
    invalidate();
}

bool TaskPanelFlowLayout::FullRow(const QLayoutItem* item) const
{
    // Texts always take a row: they wrap within it.
    const QWidget* widget = item->widget();
    return oneItemPerRow_ || (widget != nullptr && widget->property("dzFullRow").toBool());
}

int TaskPanelFlowLayout::RowCount(int width) const
{
    int rows = 0;
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    int x = 0;
    int inRow = 0;
    bool previousFull = false;
    for (const QLayoutItem* item : items_) {
        const int w = item->sizeHint().width();
        const bool full = maxPerRow_ > 0 && inRow == maxPerRow_;
        const bool own = FullRow(item);
        // The gap after the last item does not count. With an inner width of 100, spacing 2 and
        // items 40 wide, the second starts at 42 and fits, while the third would start at 84 and
        // opens row two.
        if (inRow == 0 || full || own || previousFull || x + w > inner) {
            ++rows;
            x = 0;
            inRow = 0;
        }
        x += w + spacing();
        ++inRow;
        previousFull = own;
    }
    return rows;
}

int TaskPanelFlowLayout::Arrange(const QRect& rect, bool move) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    int inRow = 0;
    bool previousFull = false;
    for (QLayoutItem* item : items_) {
        const bool own = FullRow(item);
        QSize size = item->sizeHint();
        const QWidget* widget = item->widget();
        // Only the property stretches an item to the row's width; one-per-row items keep their own
        // size. The height is asked for again because wrapped text depends on the width.
        if (widget != nullptr && widget->property("dzFullRow").toBool()) {
            size.setWidth(std::max(1, area.width()));
            if (item->hasHeightForWidth())
                size.setHeight(item->heightForWidth(size.width()));
        }
        const bool full = maxPerRow_ > 0 && inRow == maxPerRow_;
        // The first item of a row never breaks, so an item wider than the area causes no blank
        // row. QRect::right() is the last pixel inside, hence the 1 added.
        if (inRow > 0 && (full || own || previousFull || x + size.width() > area.right() + 1)) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
            inRow = 0;
        }
        if (move)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
        ++inRow;
        previousFull = own;
    }
    // The top margin is already in y: two rows of 20 with spacing 2 and margins of 4 give 50.
    return y + rowHeight - rect.y() + m.bottom();
}
