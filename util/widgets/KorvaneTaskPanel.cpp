/*
 * Stacks groups vertically in a scrolling area over a background drawn by a replaceable painter.
 * The content widget paints that background and also serves as the groups' event filter, so a
 * change in one group repaints the whole backdrop. groups_ follows the order of the layout, and
 * AddGroup and RemoveGroup change both together; lookups go by the list. BringIntoView first
 * settles the pending layout, then scrolls either directly or by an animation.
 */
#include "util/widgets/KorvaneTaskPanel.h"

#include "util/widgets/TaskPanelGroup.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paints the panel's background behind the groups. What the painter draws
// there may depend on where the groups stand, so the whole background is
// painted again whenever a group moves, changes size, shows or hides.
class PanelContent : public QWidget {
public:
    explicit PanelContent(KorvaneTaskPanel& panel) : panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: update(); break;
        default: break;
        }
        // The base returns false, so the group still receives the event; this filter only watches.
        return QWidget::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        panel_.Painter().PaintBackground(painter, rect());
    }

private:
    KorvaneTaskPanel& panel_;
};

// How long scrolling a group into view takes while animation is on.
constexpr int kScrollMilliseconds = 200;

} // namespace

KorvaneTaskPanel::KorvaneTaskPanel(QWidget* parent)
    : QScrollArea(parent), content_(new PanelContent(*this)), painter_(std::make_unique<TaskPanelPainter>())
{
    layout_ = new QVBoxLayout(content_);
    // The stretch stays the last layout item and takes the spare height, which keeps the groups at
    // the top.
    layout_->addStretch(1);
    setWidget(content_);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetPanelMargins(margins_, groupSpacing_);
}

KorvaneTaskPanel::~KorvaneTaskPanel()
{
    // Groups refer to the panel: they go first.
    RemoveAllGroups();
}

TaskPanelGroup* KorvaneTaskPanel::AddGroup(int groupId)
{
    if (FindGroup(groupId) != nullptr)
        return nullptr;
    auto* group = new TaskPanelGroup(*this, groupId);
    group->installEventFilter(content_);
    // Index count() - 1 is just before the stretch: 0 for the first group, 1 for the second.
    layout_->insertWidget(layout_->count() - 1, group);
    groups_.push_back(group);
    group->show();
    return group;
}

bool KorvaneTaskPanel::RemoveGroup(TaskPanelGroup* group)
{
    // The search compares addresses only, so a pointer not in the list is refused without being
    // dereferenced. A group that is found gets deleted, which leaves callers' pointers to it
    // dangling.
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end())
        return false;
    groups_.erase(it);
    layout_->removeWidget(group);
    delete group;
    return true;
}

void KorvaneTaskPanel::RemoveAllGroups()
{
    while (!groups_.empty())
        RemoveGroup(groups_.back());
}

TaskPanelGroup* KorvaneTaskPanel::FindGroup(int groupId) const
{
    for (TaskPanelGroup* group : groups_)
        if (group->Id() == groupId)
            return group;
    return nullptr;
}

bool KorvaneTaskPanel::Contains(const TaskPanelGroup* group) const
{
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void KorvaneTaskPanel::SetPanelMargins(const QMargins& margins, int groupSpacing)
{
    margins_ = margins;
    groupSpacing_ = groupSpacing;
    layout_->setContentsMargins(margins);
    layout_->setSpacing(groupSpacing);
}

QPixmap KorvaneTaskPanel::Image(int imageId) const
{
    const auto it = images_.find(imageId);
    return it == images_.end() ? QPixmap() : it->second;
}

void KorvaneTaskPanel::SetPainter(std::unique_ptr<TaskPanelPainter> painter)
{
    if (!painter)
        return;
    painter_ = std::move(painter);
    for (TaskPanelGroup* group : groups_)
        group->SetSpecial(group->IsSpecial());
    content_->update();
    for (TaskPanelGroup* group : groups_)
        group->update();
}

void KorvaneTaskPanel::BringIntoView(TaskPanelGroup* group)
{
    if (!Contains(group))
        return;
    // Geometry changes may still be pending; without this, y() could give the old position.
    content_->layout()->activate();
    // With a group at y 500 and a scroll maximum of 300, the target is 300.
    const int target = std::min(group->y(), verticalScrollBar()->maximum());
    if (!animation_) {
        ensureWidgetVisible(group, 0, 0);
        return;
    }
    auto* glide = new QPropertyAnimation(verticalScrollBar(), "value", this);
    glide->setDuration(kScrollMilliseconds);
    glide->setEndValue(target);
    // No start value is set, so the glide begins at the current scroll position; it deletes itself
    // at the end.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void KorvaneTaskPanel::Relayout()
{
    content_->updateGeometry();
    if (QLayout* layout = content_->layout())
        layout->invalidate();
}
