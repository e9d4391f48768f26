/*
 * Measures the widgets of a window and returns each fault as one string in a list, so an empty
 * list means that nothing was found. WindowFaults joins TextFaults, which hands each visible
 * widget to the check for its class, and PlacementFaults, which compares rectangles between
 * siblings and with their parent. ToolboxFaults runs both on the form a tool box hosts and adds
 * its caption, its action buttons and its scroll bar. The functions keep no state between calls
 * and read sizes as they stand, so the window has to be shown and laid out first.
 */
#pragma once
// What a user sees of a form or a dialog, checked on the widgets as they
// stand after being shown: every text whole (labels, buttons, check boxes,
// radio buttons, tab titles, group titles, list columns, a form's title,
// the widest number a number field takes, sign first),
// no control drawn over another (or under one of the form's pictures),
// every control inside its window, and a form taller than its tool box
// reachable with a visible scroll bar and its buttons in reach. Each fault is one line naming the
// window, the control and what is wrong.

#include "util/widgets/FormButtonBar.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "util/widgets/KorvaneTaskPanel.h"
#include "util/widgets/TaskPanelGroup.h"
#include "util/widgets/TaskPanelPainter.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFieldRoom.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace layoutcheck {

// Room for rounding: a pixel either way is not a fault.
constexpr int kSlack = 1;

// Builds the name a fault line starts with, such as: QPushButton 1 "Calcular". The class comes
// from the meta object, so a subclass without Q_OBJECT goes by its nearest base that has it. An id
// of 0 counts as no id and is left out, as is an empty text.
inline QString Name(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (const int id = dz::util::ControlId(&widget); id != 0)
        name += QStringLiteral(" %1").arg(id);
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        text = box->title();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

inline QString WithoutMnemonic(QString text)
{
    // The doubled ampersand is parked as \x01 before the single ones go; in the other order it
    // would be lost with them. "Corte && &Fin" becomes "Corte & Fin", which is the width the user
    // sees.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

inline bool IsRich(const QLabel& label)
{
    // With AutoText the label itself guesses from its text, so the same Qt guess is asked here.
    // Other formats are measured as plain lines.
    return label.textFormat() == Qt::RichText
           || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The rectangle the label's text takes, inside the label.
inline QRect LabelTextRect(const QLabel& label)
{
    // The label's margin() is not part of its contents rectangle and has to be taken off on each
    // side.
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // Wrapped and rich text count as filling the whole room, so a neighbour over a blank part of
    // such a label still counts as an overlap.
    if (label.wordWrap() || IsRich(label))
        return room;
    const QRect text =
        QFontMetrics(label.font()).boundingRect(room, static_cast<int>(label.alignment()), label.text());
    // Text longer than the label is cut to its room: LabelFault reports it, and it does not come
    // up again as an overlap with the next control.
    return text.intersected(room);
}

// Why the label's text does not show whole; empty when it does.
inline QString LabelFault(const QLabel& label)
{
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return {};
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    if (IsRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        // A text document keeps a margin of its own by default, which would be added to the width
        // and height compared below.
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        if (label.wordWrap()) {
            // With the width fixed the document wraps as the label does and only its height is in
            // question. Without wrapping, idealWidth gives the width the text wants.
            document.setTextWidth(room.width());
            if (document.size().height() > room.height() + kSlack)
                return QStringLiteral("wrapped text taller than its label");
        } else if (document.idealWidth() > room.width() + kSlack) {
            return QStringLiteral("text wider than its label");
        }
        return {};
    }
    const QFontMetrics metrics(label.font());
    if (label.wordWrap()) {
        // The height of 100000 leaves the wrapped text free to grow downwards, so the result is
        // the height it needs at the label's width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label.text());
        if (needed.height() > room.height() + kSlack)
            return QStringLiteral("wrapped text taller than its label");
        return {};
    }
    // horizontalAdvance measures a single run of text and knows no line breaks, so each line is
    // measured alone and the first one too wide is reported.
    const QStringList lines = label.text().split(u'\n');
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > room.width() + kSlack)
            return QStringLiteral("text wider than its label (%1 > %2)")
                .arg(metrics.horizontalAdvance(line))
                .arg(room.width());
    // Leading lies only between lines, so it is taken off once at the end. Three lines with a
    // spacing of 17 and a leading of 2 need 3 * 17 - 2 = 49 pixels: a label with room for 46
    // passes (46 + 1 + 2), one with 45 does not.
    if (lines.size() * metrics.lineSpacing() - metrics.leading() > room.height() + kSlack + 2)
        return QStringLiteral("text taller than its label");
    return {};
}

inline QString ButtonFault(const QAbstractButton& button)
{
    const QString text = WithoutMnemonic(button.text());
    if (text.isEmpty())
        return {};
    if (qobject_cast<const QCheckBox*>(&button) != nullptr || qobject_cast<const QRadioButton*>(&button) != nullptr) {
        // For these two the size hint holds the indicator, the gap and the text, so it can be
        // compared as it is.
        if (button.sizeHint().width() > button.width() + kSlack)
            return QStringLiteral("text wider than its box (%1 > %2)").arg(button.sizeHint().width()).arg(button.width());
        return {};
    }
    const QStyle* style = button.style();
    // Added up by hand, since a push button's size hint may carry a minimum width that a short
    // text does not need. A text of 60 with a button margin of 6 and a frame of 2 needs 60 + 6 + 4
    // = 70; a width of 69 passes and 68 is a fault. An icon 16 wide adds 20.
    const int needed = QFontMetrics(button.font()).horizontalAdvance(text)
                       + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button)
                       + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button)
                       + (button.icon().isNull() ? 0 : button.iconSize().width() + 4);
    if (needed > button.width() + kSlack)
        return QStringLiteral("text wider than its button (%1 > %2)").arg(needed).arg(button.width());
    return {};
}

inline QString ComboFault(const QComboBox& combo)
{
    // TextFaults gives an editable combo to NumberFieldFault as well, so here only the fixed lists
    // are measured.
    if (combo.isEditable() || combo.currentText().isEmpty())
        return {};
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QFontMetrics metrics(combo.font());
    const QSize text(metrics.horizontalAdvance(combo.currentText()), metrics.height());
    // The style adds its frame and arrow to the bare text size. Only the item shown now is
    // measured, not the others in the list.
    const QSize needed = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo);
    if (needed.width() > combo.width() + kSlack)
        return QStringLiteral("shown item wider than the list (%1 > %2)").arg(needed.width()).arg(combo.width());
    return {};
}

inline QString TabBarFault(const QTabBar& bar)
{
    const QFontMetrics metrics(bar.font());
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
        const int needed = metrics.horizontalAdvance(WithoutMnemonic(bar.tabText(i))) + space;
        const QRect tab = bar.tabRect(i);
        // A tab is cut when it is narrower than its text, or when part of it lies outside the bar,
        // as happens when the tabs need more width than the bar has. A text of 50 with a space of
        // 24 needs 74: a tab of 73 passes, one of 72 does not. The first cut tab ends the check.
        if (tab.width() < needed - kSlack || !bar.rect().adjusted(-kSlack, 0, kSlack, 0).contains(tab))
            return QStringLiteral("tab \"%1\" cut (%2 of %3)").arg(bar.tabText(i)).arg(tab.width()).arg(needed);
    }
    return {};
}

inline QString GroupBoxFault(const QGroupBox& box)
{
    if (box.title().isEmpty())
        return {};
    QFont font = box.font();
    // The title gets a fixed allowance of 16 pixels beyond its text: one 100 wide needs 116, and a
    // frame of 115 still passes by the slack.
    const int needed = QFontMetrics(font).horizontalAdvance(WithoutMnemonic(box.title())) + 16;
    if (needed > box.width() + kSlack)
        return QStringLiteral("title wider than its frame");
    return {};
}

inline QString ListFault(const QTreeView& view)
{
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return {};
    const QFontMetrics metrics(view.font());
    // The margin is counted on both sides of the cell: a focus margin of 2 gives 2 * (2 + 1) = 6.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    // A view with no icon size set reports an invalid one and draws with the style's small icon
    // size.
    const int iconWidth = view.iconSize().isValid() ? view.iconSize().width()
                                                     : view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view.isColumnHidden(column))
            continue;
        // rowCount() without a parent index gives the top-level rows, and those are the ones read.
        // The first cell that is cut returns, so a view adds at most one fault.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            const bool icon = !model->data(index, Qt::DecorationRole).isNull();
            const int needed = metrics.horizontalAdvance(text) + margin + (icon ? iconWidth + 4 : 0);
            if (!text.isEmpty() && needed > view.columnWidth(column) + kSlack)
                return QStringLiteral("column %1 cuts \"%2\" (%3 > %4)")
                    .arg(column)
                    .arg(text)
                    .arg(needed)
                    .arg(view.columnWidth(column));
        }
    }
    return {};
}

// A number field that cannot show the widest number it takes whole, in
// the font it was given.
inline QString NumberFieldFault(const QWidget& field)
{
    const QString widest = dz::util::WidestFieldText(field);
    // An empty text means there is no widest number to measure, which lets TextFaults pass any
    // widget here without asking first what it is.
    if (widest.isEmpty())
        return {};
    const int needed = dz::util::FieldTextWidth(widest, field.font());
    const int room = dz::util::FieldTextRoom(field);
    // No slack here, unlike the other checks: 41 pixels needed in a room of 40 is a fault.
    if (needed > room)
        return QStringLiteral("number \"%1\" wider than its field (%2 > %3)").arg(widest).arg(needed).arg(room);
    return {};
}

// Texts that do not show whole, anywhere in the window.
inline QStringList TextFaults(const QWidget& window)
{
    QStringList faults;
    const auto note = [&](const QWidget& widget, const QString& what) {
        if (!what.isEmpty())
            faults << Name(widget) + QStringLiteral(": ") + what;
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show along with the window, so controls on a
        // tab page that is not in front are left out.
        if (!widget->isVisibleTo(&window))
            continue;
        // Outside the chain below, because a line edit matches none of its branches and an
        // editable combo gets nothing from ComboFault.
        note(*widget, NumberFieldFault(*widget));
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            note(*label, LabelFault(*label));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            note(*button, ButtonFault(*button));
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            note(*combo, ComboFault(*combo));
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            note(*bar, TabBarFault(*bar));
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            note(*box, GroupBoxFault(*box));
        else if (const auto* view = qobject_cast<const QTreeView*>(widget))
            note(*view, ListFault(*view));
    }
    return faults;
}

// A widget that holds others and may lie around them.
inline bool IsContainer(const QWidget& widget)
{
    if (qobject_cast<const QGroupBox*>(&widget) != nullptr || qobject_cast<const QTabWidget*>(&widget) != nullptr
        || qobject_cast<const QStackedWidget*>(&widget) != nullptr)
        return true;
    // QLabel is itself a QFrame, so it has to be turned away before the frame test, or a label
    // with a border would pass for a container. Scroll areas are frames too and are excluded in
    // that test.
    if (qobject_cast<const QLabel*>(&widget) != nullptr)
        return false;
    if (const auto* frame = qobject_cast<const QFrame*>(&widget))
        return frame->frameShape() != QFrame::NoFrame && qobject_cast<const QAbstractScrollArea*>(&widget) == nullptr;
    return false;
}

// A bare frame drawn as lines (the box of an anchor point's radio
// buttons): controls are meant to sit on it.
inline bool IsDecoration(const QWidget& widget)
{
    // The class name is compared exactly, since a cast to QFrame would also take labels, views and
    // other subclasses. A frame with child widgets of its own is not a decoration.
    return QString::fromLatin1(widget.metaObject()->className()) == QStringLiteral("QFrame")
           && widget.findChildren<QWidget*>().isEmpty();
}

// Where the widget draws something, in its parent's coordinates; empty
// for a widget that draws nothing of its own.
inline QRect DrawnRect(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (!label->pixmap().isNull())
            return widget.geometry();
        if (label->text().isEmpty())
            return {};
        // LabelTextRect answers in the label's own coordinates; the shift by its position makes
        // the result comparable with its siblings' geometry.
        return LabelTextRect(*label).translated(widget.pos());
    }
    // A check box or radio button is often wider than what it draws. One 200 wide with a size hint
    // of 90 counts as 90, so a control to the right of its text is no overlap.
    if (qobject_cast<const QCheckBox*>(&widget) != nullptr || qobject_cast<const QRadioButton*>(&widget) != nullptr)
        return QRect(widget.pos(), QSize(std::min(widget.width(), widget.sizeHint().width()), widget.height()));
    return widget.geometry();
}

inline bool Overlap(const QRect& a, const QRect& b)
{
    // Both sides of the shared area must exceed the slack. With one control at x 0 and 100 wide, a
    // neighbour at x 99 shares one column and passes; at x 98 it shares two and overlaps, if they
    // share at least two rows as well.
    const QRect common = a.intersected(b);
    return common.width() > kSlack && common.height() > kSlack;
}

// Siblings drawn over each other, children outside their parent, and
// controls under a picture the form draws.
inline QStringList PlacementFaults(const QWidget& window)
{
    QStringList faults;
    // The window goes in first because findChildren leaves out the widget it is called on.
    std::vector<const QWidget*> parents{&window};
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisibleTo(&window))
            parents.push_back(widget);
    // Each widget is taken once as a parent, and only its direct children are compared, as their
    // rectangles share its coordinates. A view or button skipped here is still checked as a child
    // of its own parent.
    for (const QWidget* parent : parents) {
        // Views and combos lay their insides out themselves.
        if (qobject_cast<const QAbstractScrollArea*>(parent) != nullptr || qobject_cast<const QComboBox*>(parent) != nullptr
            || qobject_cast<const QAbstractButton*>(parent) != nullptr)
            continue;
        std::vector<const QWidget*> children;
        for (QObject* object : parent->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // children() also holds layouts and other objects that are no widgets. A dialog owned
            // by the parent is a window with a position on the screen, so its rectangle means
            // nothing here.
            if (child != nullptr && !child->isWindow() && child->isVisibleTo(&window))
                children.push_back(child);
        }
        for (const QWidget* child : children) {
            // What is drawn counts, not the geometry: a label that runs past its parent's edge is
            // no fault while its text stays inside.
            const QRect drawn = DrawnRect(*child);
            if (!drawn.isEmpty() && !parent->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(drawn))
                faults << Name(*child) + QStringLiteral(" reaches outside ") + Name(*parent);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Starting after i takes each pair once, so an overlap is reported one time and no
            // child is compared with itself.
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                const QWidget& a = *children[i];
                const QWidget& b = *children[j];
                const QRect ra = DrawnRect(a);
                const QRect rb = DrawnRect(b);
                if (ra.isEmpty() || rb.isEmpty() || !Overlap(ra, rb) || IsDecoration(a) || IsDecoration(b))
                    continue;
                // A group box and the controls inside it may be siblings. The container has to
                // hold the other's drawn rectangle entirely; a button half across the frame is
                // still reported.
                if ((IsContainer(a) && a.geometry().contains(rb)) || (IsContainer(b) && b.geometry().contains(ra)))
                    continue;
                faults << Name(a) + QStringLiteral(" overlaps ") + Name(b);
            }
        }
    }
    // The form's pictures are drawn by the form over its background; the
    // labels they came from stay hidden, with the picture's id.
    if (const auto* form = dynamic_cast<const utTaskPanelDlg*>(&window)) {
        for (const QLabel* picture : form->findChildren<QLabel*>()) {
            const int id = dz::util::ControlId(picture);
            // isHidden is true for a label hidden explicitly, not for one whose window is merely
            // not on screen yet. A picture label that is visible was already compared with its
            // siblings above.
            if (picture->parentWidget() != form || !picture->isHidden() || picture->pixmap().isNull() || id == 0
                || form->ImageState(id) <= 0)
                continue;
            // This rectangle is compared directly with the rectangles of the form's children, so
            // both have to be in the form's coordinates.
            const QRect image = form->ImageRect(id);
            for (QObject* object : form->children()) {
                auto* child = qobject_cast<QWidget*>(object);
                if (child == nullptr || child->isWindow() || !child->isVisibleTo(form))
                    continue;
                // A group box around the picture draws only its frame.
                if (IsContainer(*child) && child->geometry().contains(image))
                    continue;
                const QRect drawn = DrawnRect(*child);
                if (!drawn.isEmpty() && Overlap(drawn, image))
                    faults << QStringLiteral("picture %1 covers ").arg(id) + Name(*child);
            }
        }
    }
    return faults;
}

inline QStringList WindowFaults(const QWidget& window)
{
    return TextFaults(window) + PlacementFaults(window);
}

// The hosted form's action buttons out of view with no stand-ins in reach
// below the panel.
inline QStringList ButtonReachFaults(const KorvaneAppToolbox& toolbox)
{
    QStringList faults;
    const utTaskPanelDlg* form = toolbox.HostedForm();
    if (form == nullptr)
        return faults;
    const QWidget* viewport = toolbox.Panel().viewport();
    const std::vector<QPushButton*> buttons = FormButtonBar::ActionButtons(*form);
    const FormButtonBar& bar = toolbox.ButtonBar();
    const std::vector<QPushButton*> standIns = bar.StandIns();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // mapTo needs the viewport to be an ancestor of the button. The position includes the
        // present scroll offset, so the result depends on where the panel is scrolled. In a
        // viewport 400 high, a button 24 high at y 390 ends at 413 and is out of view.
        const QRect own(buttons[i]->mapTo(viewport, QPoint(0, 0)), buttons[i]->size());
        if (viewport->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(own))
            continue;
        const bool standsIn = bar.isVisible() && i < standIns.size() && standIns[i]->isVisible()
                              && standIns[i]->text() == buttons[i]->text()
                              && toolbox.rect().contains(QRect(standIns[i]->mapTo(&toolbox, QPoint(0, 0)),
                                                               standIns[i]->size()));
        if (!standsIn)
            faults << Name(*buttons[i]) + QStringLiteral(" out of view (at %1 of %2) with nothing in its place")
                                              .arg(own.bottom())
                                              .arg(viewport->height());
    }
    return faults;
}

// The form a tool box hosts: its title whole, the form whole, and when the
// form is taller than the tool box a scroll bar that reaches its bottom.
inline QStringList ToolboxFaults(const KorvaneAppToolbox& toolbox)
{
    QStringList faults;
    const utTaskPanelDlg* form = toolbox.HostedForm();
    if (form == nullptr)
        return faults;
    faults << WindowFaults(*form);
    // The cast gives null when the form's parent is no such group; then only the caption check is
    // left out and the rest still runs.
    const auto* group = dynamic_cast<const TaskPanelGroup*>(form->parentWidget());
    const KorvaneTaskPanel& panel = toolbox.Panel();
    if (group != nullptr && !group->Caption().isEmpty()) {
        const QPixmap icon = group->CaptionIcon();
        const CaptionLayout layout =
            TaskPanelPainter::FormCaptionLayout(group->CaptionRect(), icon.isNull() ? QSize() : icon.size());
        QFont bold = group->font();
        bold.setBold(true);
        // Measured in bold with the text wrapped. Too many lines make the rectangle too tall, and
        // a single word that cannot wrap makes it too wide, so both sides are compared.
        const QRect needed =
            QFontMetrics(bold).boundingRect(layout.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                            group->Caption());
        if (needed.height() > layout.text.height() + kSlack || needed.width() > layout.text.width() + kSlack)
            faults << QStringLiteral("title \"%1\" does not fit its caption").arg(group->Caption());
    }
    faults << ButtonReachFaults(toolbox);
    const QWidget* content = panel.widget();
    const QWidget* viewport = panel.viewport();
    // Mapped to the panel's content and not to its viewport, so the corner stays the same wherever
    // the panel is scrolled.
    const QPoint bottomRight = form->mapTo(content, QPoint(form->width(), form->height()));
    if (bottomRight.x() > viewport->width() + kSlack)
        faults << QStringLiteral("form wider than its tool box (%1 > %2)").arg(bottomRight.x()).arg(viewport->width());
    // How far the bar must be able to travel: content 700 high in a viewport of 400 needs 300. A
    // maximum of 299 passes and 298 is a fault.
    const int overflow = content->height() - viewport->height();
    if (bottomRight.y() > viewport->height() + kSlack) {
        const QScrollBar* bar = panel.verticalScrollBar();
        // The last test covers a bar that reaches the end of the content while the form goes on
        // below it, as with content 700 high and a form ending at 720.
        if (!bar->isVisible() || bar->maximum() < overflow - kSlack || content->height() < bottomRight.y())
            faults << QStringLiteral("form taller than its tool box (%1 > %2) without a scroll bar to its end")
                          .arg(bottomRight.y())
                          .arg(viewport->height());
    }
    return faults;
}

} // namespace layoutcheck
