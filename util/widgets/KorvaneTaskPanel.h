#pragma once

#include "platform/Export.h"
// The scrolling panel inside a tool box: groups one below the other on the
// painter's background, with panel margins around them and a space between
// groups, and the panel's images (by image id) that groups and items show.

#include "util/widgets/TaskPanelPainter.h"

#include <QMargins>
#include <QPixmap>
#include <QScrollArea>

#include <map>
#include <memory>
#include <vector>

class QVBoxLayout;
class TaskPanelGroup;

class DZ_EXPORT KorvaneTaskPanel : public QScrollArea {
public:
    // Margins of the kit layout (icons with captions).
    static constexpr QMargins kDefaultMargins{6, 12, 6, 12};
    static constexpr int kDefaultGroupSpacing = 15;

    explicit KorvaneTaskPanel(QWidget* parent = nullptr);
    ~KorvaneTaskPanel() override;

    // A new group at the end; nullptr when a group of that id is in the panel.
    TaskPanelGroup* AddGroup(int groupId);
    // False when the group is not in the panel.
    bool RemoveGroup(TaskPanelGroup* group);
    void RemoveAllGroups();
    TaskPanelGroup* FindGroup(int groupId) const;
    bool Contains(const TaskPanelGroup* group) const;
    const std::vector<TaskPanelGroup*>& Groups() const { return groups_; }

    void SetPanelMargins(const QMargins& margins, int groupSpacing);
    void SetDefaultMargins() { SetPanelMargins(kDefaultMargins, kDefaultGroupSpacing); }
    QMargins PanelMargins() const { return margins_; }
    int GroupSpacing() const { return groupSpacing_; }

    void SetImage(int imageId, const QPixmap& image) { images_[imageId] = image; }
    QPixmap Image(int imageId) const;
    bool HasImage(int imageId) const { return images_.count(imageId) != 0; }

    // The panel owns its painter; never without one.
    void SetPainter(std::unique_ptr<TaskPanelPainter> painter);
    TaskPanelPainter& Painter() const { return *painter_; }

    // Scrolling a group into view glides while animation is on.
    void SetAnimation(bool on) { animation_ = on; }
    bool Animation() const { return animation_; }
    void BringIntoView(TaskPanelGroup* group);

    QWidget* Content() const { return content_; }
    // Lays the groups out again after their content changed.
    void Relayout();

private:
    QWidget* content_;
    QVBoxLayout* layout_;
    std::vector<TaskPanelGroup*> groups_;
    std::map<int, QPixmap> images_;
    std::unique_ptr<TaskPanelPainter> painter_;
    QMargins margins_ = kDefaultMargins;
    int groupSpacing_ = kDefaultGroupSpacing;
    bool animation_ = false;
};
