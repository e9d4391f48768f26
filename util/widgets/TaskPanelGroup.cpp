/*
 * Builds and paints one group of the task panel. Link buttons, spacers and texts go into a flow
 * layout on an inner host widget, while a control goes straight into the outer vertical layout
 * below it. The caption is no widget: the outer layout's top margin keeps its space free, and
 * paintEvent draws there through the panel's painter. Changes to the caption, font or width
 * therefore go through UpdateCaptionSpace, and changes to the items end in a relayout of the panel
 * where the surroundings must follow.
 */
#include "util/widgets/TaskPanelGroup.h"

#include "util/widgets/KorvaneTaskPanel.h"
#include "util/widgets/TaskPanelFlowLayout.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The body's inner margin around its items.
constexpr int kBodyMargin = 4;

} // namespace

// The panel must have its painter before a group is made, because the caption height is asked for
// here. The flow host stays hidden until the first item arrives, so that an empty one takes no
// room.
TaskPanelGroup::TaskPanelGroup(KorvaneTaskPanel& panel, int id)
    : QWidget(panel.Content()), panel_(panel), id_(id), layout_(new QVBoxLayout(this)),
      flowHost_(new QWidget(this))
{
    layout_->setSpacing(0);
    flow_ = new TaskPanelFlowLayout(flowHost_);
    layout_->addWidget(flowHost_);
    flowHost_->hide();
    flow_->SetOneItemPerRow(!iconsOnly_);
    UpdateCaptionSpace();
}

// A QWidget deletes its children, so a control that is not owned must lose its parent here to
// outlive the group. A form is first told that it has no panel item any more, as this object is
// that item. An owned control stays a child and is deleted with the group.
TaskPanelGroup::~TaskPanelGroup()
{
    if (control_ != nullptr && !controlOwned_) {
        if (auto* form = dynamic_cast<utTaskPanelDlg*>(control_.data()))
            form->SetPanelItem(nullptr);
        control_->hide();
        control_->setParent(nullptr);
    }
}

void TaskPanelGroup::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdateCaptionSpace();
}

void TaskPanelGroup::SetSpecial(bool special)
{
    special_ = special;
    UpdateCaptionSpace();
}

// Image 0 means no icon; the painter then gives the text the icon's room.
QPixmap TaskPanelGroup::CaptionIcon() const
{
    return captionImage_ != 0 ? panel_.Image(captionImage_) : QPixmap();
}

void TaskPanelGroup::SetCaptionIcon(int imageId)
{
    captionImage_ = imageId;
    update();
}

// The height comes from the same painter call as CaptionRect, so the layout and the painting agree
// on where the body starts. The margin is set only when it differs, since this runs on each resize
// and a new margin starts another layout pass.
void TaskPanelGroup::UpdateCaptionSpace()
{
    const int height = panel_.Painter().CaptionHeight(*this);
    if (layout_->contentsMargins().top() != height)
        layout_->setContentsMargins(0, height, 0, 0);
    update();
}

void TaskPanelGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A caption may wrap differently at the new width.
    UpdateCaptionSpace();
}

void TaskPanelGroup::changeEvent(QEvent* event)
{
    // The caption is measured and drawn in a bold form of the group's font.
    if (event->type() == QEvent::FontChange)
        UpdateCaptionSpace();
    QWidget::changeEvent(event);
}

// The style and icon size are set first because the size hint used for the fixed size depends on
// them. With captions, the limits are reset, or a button once fixed would stay at its icon-only
// size.
void TaskPanelGroup::ApplyItemStyle(QToolButton* button) const
{
    button->setToolButtonStyle(iconsOnly_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(iconSize_);
    if (iconsOnly_) {
        button->setFixedSize(button->sizeHint());
    } else {
        button->setMinimumSize(0, 0);
        button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Brings existing items into the new mode and also applies an icon size set since they were added,
// as SetIconSize only stores it. With 16 by 16 icons a spacer becomes 24 by 24, or a 1 by 4 gap
// when captions are shown. Texts keep their size.
void TaskPanelGroup::SetIconsOnly(bool on)
{
    iconsOnly_ = on;
    flow_->SetOneItemPerRow(!on);
    for (const Item& item : items_) {
        if (auto* button = qobject_cast<QToolButton*>(item.widget))
            ApplyItemStyle(button);
        else if (item.command == kSpacer)
            item.widget->setFixedSize(on ? QSize(iconSize_.width() + 8, iconSize_.height() + 8)
                                         : QSize(1, 4));
    }
    flow_->invalidate();
    panel_.Relayout();
}

void TaskPanelGroup::SetMaxPerRow(int count)
{
    flow_->SetMaxPerRow(count);
}

int TaskPanelGroup::MaxPerRow() const
{
    return flow_->MaxPerRow();
}

// Returns null for a spacer, so callers must check before using the button.
QToolButton* TaskPanelGroup::AddLinkItem(int commandId, int imageId, const QString& caption, const QString& tooltip)
{
    if (commandId == kSpacer) {
        auto* spacer = new QWidget(flowHost_);
        spacer->setFixedSize(iconsOnly_ ? QSize(iconSize_.width() + 8, iconSize_.height() + 8) : QSize(1, 4));
        flow_->addWidget(spacer);
        flowHost_->show();
        items_.push_back({kSpacer, spacer});
        return nullptr;
    }
    auto* button = new QToolButton(flowHost_);
    button->setAutoRaise(true);
    button->setText(caption);
    button->setToolTip(tooltip);
    button->setFocusPolicy(Qt::NoFocus);
    const QPixmap image = panel_.Image(imageId);
    if (!image.isNull())
        button->setIcon(QIcon(image));
    button->setProperty("commandId", commandId);
    ApplyItemStyle(button);
    // The button is the connection's context and the id is captured by value, so the handler needs
    // nothing from the group and ends with the button.
    QObject::connect(button, &QToolButton::clicked, button, [commandId] { PostCommand(commandId); });
    flow_->addWidget(button);
    flowHost_->show();
    items_.push_back({commandId, button});
    panel_.Relayout();
    return button;
}

QLabel* TaskPanelGroup::AddTextItem(const QString& text)
{
    auto* label = new QLabel(text, flowHost_);
    label->setWordWrap(true);
    // The flow layout reads this property to give the text the full row and the height it wraps
    // to.
    label->setProperty("dzFullRow", true);
    flow_->addWidget(label);
    flowHost_->show();
    items_.push_back({kNoCommand, label});
    panel_.Relayout();
    return label;
}

// A group tracks one control with its ownership, so call RemoveItems before adding another.
void TaskPanelGroup::AddControl(QWidget* control, bool owned)
{
    // A control without a layout of its own keeps the size it was made
    // with: its controls sit at fixed places.
    if (control->layout() == nullptr && control->minimumHeight() == 0)
        control->setMinimumHeight(control->height());
    if (control->layout() == nullptr && control->minimumWidth() == 0)
        control->setMinimumWidth(control->width());
    // Changing the parent hides a widget, which is why it is shown again below.
    control->setParent(this);
    layout_->addWidget(control);
    control->show();
    control_ = control;
    controlOwned_ = owned;
    items_.push_back({kNoCommand, control});
    panel_.Relayout();
}

void TaskPanelGroup::RemoveItems()
{
    for (const Item& item : items_) {
        // The control is left out here because its ownership decides below whether it is deleted
        // or only detached.
        if (item.widget == control_)
            continue;
        flow_->removeWidget(item.widget);
        delete item.widget;
    }
    items_.clear();
    flowHost_->hide();
    if (control_ != nullptr) {
        layout_->removeWidget(control_);
        if (controlOwned_) {
            delete control_.data();
        } else {
            control_->hide();
            control_->setParent(nullptr);
        }
        control_ = nullptr;
    }
    panel_.Relayout();
}

std::vector<int> TaskPanelGroup::ItemCommands() const
{
    std::vector<int> commands;
    for (const Item& item : items_)
        commands.push_back(item.command);
    return commands;
}

QWidget* TaskPanelGroup::ItemWidget(int index) const
{
    return index >= 0 && index < ItemCount() ? items_[index].widget : nullptr;
}

QColor TaskPanelGroup::BackgroundColour() const
{
    return panel_.Painter().Colours().groupBody;
}

QRect TaskPanelGroup::CaptionRect() const
{
    return QRect(0, 0, width(), panel_.Painter().CaptionHeight(*this));
}

QRect TaskPanelGroup::BodyRect() const
{
    const int top = CaptionRect().height();
    return QRect(0, top, width(), height() - top);
}

// The two areas meet without overlapping, so the body's border stays clear of the caption.
void TaskPanelGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TaskPanelPainter& look = panel_.Painter();
    look.PaintBody(painter, *this, BodyRect());
    look.PaintCaption(painter, *this, CaptionRect());
}

// Only the caption is repainted, since the body does not depend on the hover state.
void TaskPanelGroup::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    update(CaptionRect());
    QWidget::enterEvent(event);
}

void TaskPanelGroup::leaveEvent(QEvent* event)
{
    hot_ = false;
    update(CaptionRect());
    QWidget::leaveEvent(event);
}
