#pragma once
// The small up and down arrows beside a count edit. A click reports a delta
// as the system's up-down control does: -1 for the up arrow, +1 for the
// down arrow; the form decides what a delta does to its count.

#include "platform/Export.h"

#include <QWidget>

#include <functional>

class DZ_EXPORT uiSpinButton : public QWidget {
public:
    explicit uiSpinButton(QWidget* parent);

    void SetDeltaHandler(std::function<void(int delta)> handler) { handler_ = std::move(handler); }
    // What a click on an arrow does.
    void Step(int delta);

    QWidget* UpArrow() const { return up_; }
    QWidget* DownArrow() const { return down_; }

private:
    QWidget* up_;
    QWidget* down_;
    std::function<void(int)> handler_;
};
