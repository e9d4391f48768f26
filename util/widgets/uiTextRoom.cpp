#include "util/widgets/uiTextRoom.h"

#include "util/widgets/uiNumberFieldRoom.h"
#include "util/widgets/uiNumberFields.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Space kept between a text and the next control on its line.
constexpr int kGap = 4;
// Each pass settles one control; a window has far fewer than this.
constexpr int kMostPasses = 400;

QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

bool IsRich(const QLabel& label)
{
    return label.textFormat() == Qt::RichText
           || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

int NeededInFont(const QWidget& control, const QFont& font)
{
    const QFontMetrics metrics(font);
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (!label->pixmap().isNull() || label->wordWrap() || label->text().isEmpty() || IsRich(*label))
            return 0;
        int widest = 0;
        for (const QString& line : label->text().split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QMargins frame = label->contentsMargins();
        return widest + 2 * label->margin() + frame.left() + frame.right() + 1;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        if (combo->isEditable() || combo->count() == 0)
            return 0;
        // The widest item, with the frame and arrow the style adds.
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        return combo->style()
            ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo)
            .width();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (button == nullptr || button->text().isEmpty())
        return 0;
    const int text = metrics.horizontalAdvance(WithoutMnemonic(button->text()));
    const QStyle* style = button->style();
    if (qobject_cast<const QCheckBox*>(button) != nullptr || qobject_cast<const QRadioButton*>(button) != nullptr) {
        // The style's own measure: the indicator, its spacing, the text
        // and the focus frame's margins.
        const int own = button->sizeHint().width() - QFontMetrics(button->font()).horizontalAdvance(
                                                           WithoutMnemonic(button->text()));
        return text + own;
    }
    if (qobject_cast<const QPushButton*>(button) != nullptr)
        return text + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
               + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2;
    return 0;
}

// The height a word-wrapped label needs at its width; 0 for other controls.
int HeightNeeded(const QWidget& control)
{
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label == nullptr || !label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
        return 0;
    const QMargins frame = label->contentsMargins();
    const int width = label->width() - frame.left() - frame.right() - 2 * label->margin();
    int text = 0;
    if (IsRich(*label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        document.setTextWidth(width);
        text = static_cast<int>(document.size().height() + 0.999);
    } else {
        text = QFontMetrics(label->font())
                   .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, label->text())
                   .height();
    }
    return text + frame.top() + frame.bottom() + 2 * label->margin() + 1;
}

bool SharesLine(const QRect& a, const QRect& b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > 2;
}

bool SharesColumn(const QRect& a, const QRect& b)
{
    return std::min(a.right(), b.right()) - std::max(a.left(), b.left()) > 2;
}

// The nearest child right of the control on its line, or null.
const QWidget* NextOnLine(const QWidget& control, const std::vector<QWidget*>& children)
{
    const QRect own = control.geometry();
    const QWidget* next = nullptr;
    for (const QWidget* other : children) {
        const QRect rect = other->geometry();
        if (other != &control && rect.left() > own.left() && SharesLine(own, rect)
            && (next == nullptr || rect.left() < next->x()))
            next = other;
    }
    return next;
}

// The nearest child below the control in its column, or null.
const QWidget* NextBelow(const QWidget& control, const std::vector<QWidget*>& children)
{
    const QRect own = control.geometry();
    const QWidget* next = nullptr;
    for (const QWidget* other : children) {
        const QRect rect = other->geometry();
        if (other != &control && rect.top() > own.top() && SharesColumn(own, rect)
            && (next == nullptr || rect.top() < next->y()))
            next = other;
    }
    return next;
}

// A frame drawn around other controls of the window (a group box).
bool IsFrameAround(const QWidget& widget)
{
    if (qobject_cast<const QLabel*>(&widget) != nullptr || qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr)
        return false;
    const auto* frame = qobject_cast<const QFrame*>(&widget);
    return qobject_cast<const QGroupBox*>(&widget) != nullptr
           || (frame != nullptr && frame->frameShape() != QFrame::NoFrame);
}

bool PlacedByLayout(const QWidget& control)
{
    const QWidget* parent = control.parentWidget();
    return parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(&control) >= 0;
}

void ShiftColumn(const std::vector<QWidget*>& children, int x, int dx, const uiTextRoomMoves& moves)
{
    for (QWidget* child : children)
        if (child->x() >= x)
            child->move(child->x() + dx, child->y());
    if (moves.column)
        moves.column(x, dx);
}

void ShiftRow(const std::vector<QWidget*>& children, int y, int dy, const uiTextRoomMoves& moves)
{
    for (QWidget* child : children)
        if (child->y() >= y)
            child->move(child->x(), child->y() + dy);
    if (moves.row)
        moves.row(y, dy);
}

// A number field grows into the free room on its line towards the width
// its widest number needs; it pushes nothing aside (what it still lacks,
// its font makes up: uiNumberFieldRoom).
bool SettleNumberField(QWidget& window, QWidget& field, const std::vector<QWidget*>& children)
{
    QFont own = window.font();
    own.setBold(field.font().bold());
    const int needed = dz::util::FieldWidthNeeded(field, own);
    if (needed <= field.width())
        return false;
    const QWidget* next = NextOnLine(field, children);
    const int limit = next != nullptr ? next->x() - kGap : window.width() - kGap;
    const int width = std::min(needed, limit - field.x());
    if (width <= field.width())
        return false;
    field.resize(width, field.height());
    // A field not shown yet hears of its size only once shown.
    dz::util::FitNumberField(field);
    return true;
}

// Gives one control the room its text needs; false when it had it.
bool Settle(QWidget& window, QWidget& control, const std::vector<QWidget*>& children, const uiTextRoomMoves& moves)
{
    if (dz::util::NumberFieldKind(&control))
        return SettleNumberField(window, control, children);
    // The size the text was meant for: the window's own, bold kept.
    QFont own = window.font();
    own.setBold(control.font().bold());
    const int full = NeededInFont(control, own);
    if (full > 0) {
        const bool smaller = control.font() != own && control.font().pointSizeF() < own.pointSizeF();
        if (smaller)
            control.setFont(own);
        // The text may not reach the next control on its line, however
        // wide the control's own box was drawn.
        const QWidget* next = NextOnLine(control, children);
        const int limit = next != nullptr ? next->x() - kGap : INT_MAX;
        const bool blocked = control.x() + full > limit && next->x() > control.x() + kGap;
        if (full <= control.width() && !blocked)
            return smaller;
        if (blocked)
            ShiftColumn(children, next->x(), control.x() + full - limit, moves);
        if (full > control.width())
            control.resize(full, control.height());
        return true;
    }
    const int tall = HeightNeeded(control);
    if (tall <= control.height())
        return false;
    const QWidget* below = NextBelow(control, children);
    const int limit = below != nullptr ? below->y() - kGap : INT_MAX;
    if (control.y() + tall > limit)
        ShiftRow(children, below->y(), control.y() + tall - limit, moves);
    control.resize(control.width(), tall);
    return true;
}

} // namespace

int dz::util::TextWidthNeeded(const QWidget& control)
{
    return NeededInFont(control, control.font());
}

void dz::util::GiveTextsRoom(QWidget& window, const uiTextRoomMoves& moves)
{
    std::vector<QWidget*> children;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !PlacedByLayout(*child))
            children.push_back(child);
    // Left to right, top to bottom: a move only ever pushes what comes
    // later, so one pass settles every control.
    const auto extent = [&children] {
        QRect all;
        for (const QWidget* child : children)
            if (!child->isHidden() || qobject_cast<const QLabel*>(child) != nullptr)
                all = all.united(child->geometry());
        return all;
    };
    // The margins the window had around its controls are kept.
    const QRect before = extent();
    const int rightMargin = std::max(0, window.width() - before.right() - 1);
    const int bottomMargin = std::max(0, window.height() - before.bottom() - 1);
    // Frames keep around them what they held, with the same margin.
    struct Held {
        QWidget* frame;
        std::vector<QWidget*> inside;
        int rightMargin;
        int bottomMargin;
    };
    std::vector<Held> frames;
    for (QWidget* frame : children) {
        if (!IsFrameAround(*frame))
            continue;
        Held held{frame, {}, 0, 0};
        QRect inner;
        for (QWidget* child : children)
            if (child != frame && frame->geometry().contains(child->geometry())) {
                held.inside.push_back(child);
                inner = inner.united(child->geometry());
            }
        if (held.inside.empty())
            continue;
        held.rightMargin = frame->geometry().right() - inner.right();
        held.bottomMargin = frame->geometry().bottom() - inner.bottom();
        frames.push_back(held);
    }
    std::vector<QWidget*> order = children;
    std::sort(order.begin(), order.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    int passes = 0;
    for (QWidget* control : order)
        if (Settle(window, *control, children, moves) && ++passes > kMostPasses)
            break;
    for (const Held& held : frames) {
        QRect inner;
        for (const QWidget* child : held.inside)
            inner = inner.united(child->geometry());
        QRect rect = held.frame->geometry();
        rect.setRight(std::max(rect.right(), inner.right() + held.rightMargin));
        rect.setBottom(std::max(rect.bottom(), inner.bottom() + held.bottomMargin));
        held.frame->setGeometry(rect);
    }
    const QRect after = extent();
    if (after.isEmpty())
        return;
    const int right = std::max(window.width(), after.right() + 1 + rightMargin);
    const int bottom = std::max(window.height(), after.bottom() + 1 + bottomMargin);
    if (right > window.width() || bottom > window.height())
        window.resize(right, bottom);
}
