#pragma once
// The window of a skinned progress bar: a sunken frame over the status bar
// in which the nine skin images are drawn where SkinLayout puts them. It
// shows the wait cursor and runs the bar's 500 ms timer, which keeps the
// time estimate current while a computation pumps events.

#include "platform/Export.h"
#include "util/widgets/SkinLayout.h"
#include "util/widgets/SkinProgressRange.h"

#include <QBasicTimer>
#include <QFrame>
#include <QPixmap>

#include <functional>
#include <optional>
#include <vector>

class DZ_EXPORT uiSkinProgressView : public QFrame {
public:
    explicit uiSkinProgressView(QWidget* parent);

    void SetImages(std::vector<QPixmap> images);
    int ImageWidth() const;

    // What the next paint shows.
    void SetState(const SkinProgressRange& range, bool reverse);
    // Whether the bar's layout at the current size differs from what was
    // last drawn.
    bool LayoutChanged() const;

    void StartTimer(std::function<void()> onTick);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    SkinLayout CurrentLayout() const;

    std::vector<QPixmap> images_;
    SkinProgressRange range_{100};
    bool reverse_ = false;
    std::optional<SkinLayout> drawn_;
    QBasicTimer timer_;
    std::function<void()> onTick_;
};
