#include "util/widgets/FormButtonBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Buttons whose tops lie this close belong to one row.
constexpr int kRowSlack = 6;
// Space around and between the stand-ins.
constexpr int kMargin = 6;

bool IsWatchedChange(QEvent::Type type)
{
    switch (type) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::LayoutRequest:
    case QEvent::ToolTipChange:
    case QEvent::FontChange:
        return true;
    default:
        return false;
    }
}

} // namespace

FormButtonBar::FormButtonBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout_->setSpacing(kMargin);
    layout_->addStretch(1);
    hide();
}

void FormButtonBar::Watch(QWidget* form, QAbstractScrollArea* panel)
{
    if (form_ != nullptr)
        form_->removeEventFilter(this);
    if (panel_ != nullptr) {
        // The old form and panel are let go first, or their events would go on scheduling
        // refreshes; the guarded pointers are null if either was already destroyed.
        panel_->viewport()->removeEventFilter(this);
        panel_->verticalScrollBar()->disconnect(this);
    }
    form_ = form;
    panel_ = panel;
    if (form_ != nullptr)
        form_->installEventFilter(this);
    if (panel_ != nullptr) {
        panel_->viewport()->installEventFilter(this);
        QScrollBar* bar = panel_->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { ScheduleRefresh(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { ScheduleRefresh(); });
    }
    Refresh();
}

// Visibility is tested relative to the form, so a button counts even while the form itself is not
// on screen.
std::vector<QPushButton*> FormButtonBar::ActionButtons(const QWidget& form)
{
    std::vector<QPushButton*> shown;
    for (QPushButton* button : form.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!button->text().isEmpty() && button->isVisibleTo(&form))
            shown.push_back(button);
    if (shown.empty())
        return shown;
    const int lowest = (*std::max_element(shown.begin(), shown.end(), [](const QPushButton* a, const QPushButton* b) {
                           return a->y() < b->y();
                       }))->y();
    // With tops at 200, 196 and 150 the limit is 194, so the first two form the row and the third
    // is left out.
    std::vector<QPushButton*> row;
    for (QPushButton* button : shown)
        if (button->y() >= lowest - kRowSlack)
            row.push_back(button);
    std::sort(row.begin(), row.end(), [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    return row;
}

std::vector<QPushButton*> FormButtonBar::StandIns() const
{
    return standIns_;
}

void FormButtonBar::ScheduleRefresh()
{
    if (refreshPending_)
        return;
    // A burst of events leads to a single refresh, run once control is back in the event loop.
    // With the bar as the timer's context, no refresh runs after the bar is destroyed.
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

void FormButtonBar::Rebuild(const std::vector<QPushButton*>& buttons)
{
    for (const QPointer<QPushButton>& button : buttons_)
        if (button != nullptr)
            button->removeEventFilter(this);
    for (QPushButton* standIn : standIns_)
        delete standIn;
    standIns_.clear();
    buttons_.clear();
    for (QPushButton* button : buttons) {
        buttons_.emplace_back(button);
        button->installEventFilter(this);
        auto* standIn = new QPushButton(this);
        const QPointer<QPushButton> own(button);
        connect(standIn, &QPushButton::clicked, this, [own] {
            if (own != nullptr)
                own->click();
        });
        layout_->insertWidget(layout_->count() - 1, standIn);
        standIns_.push_back(standIn);
    }
}

bool FormButtonBar::InView(const QWidget& button) const
{
    // The button must lie inside the viewport's widget tree for the mapping to work. It must also
    // be wholly visible: in a viewport 300 high, a button 24 high at 280 ends at 304 and counts as
    // out of view.
    const QWidget* viewport = panel_->viewport();
    const QRect rect(button.mapTo(viewport, QPoint(0, 0)), button.size());
    return viewport->rect().contains(rect);
}

void FormButtonBar::Refresh()
{
    const std::vector<QPushButton*> buttons =
        form_ != nullptr && panel_ != nullptr ? ActionButtons(*form_) : std::vector<QPushButton*>();
    const bool same = std::equal(buttons.begin(), buttons.end(), buttons_.begin(), buttons_.end(),
                                 [](const QPushButton* a, const QPointer<QPushButton>& b) { return a == b.data(); });
    if (!same)
        Rebuild(buttons);
    bool needed = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QPushButton& own = *buttons[i];
        QPushButton& standIn = *standIns_[i];
        standIn.setText(own.text());
        standIn.setToolTip(own.toolTip());
        standIn.setEnabled(own.isEnabled());
        standIn.setMinimumWidth(own.width());
        if (!InView(own))
            needed = true;
    }
    setVisible(needed);
}

bool FormButtonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (IsWatchedChange(event->type()))
        ScheduleRefresh();
    // The event is only observed; it still reaches the watched widget.
    return QWidget::eventFilter(watched, event);
}
