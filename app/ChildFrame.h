#pragma once

#include "platform/Export.h"
// The frame of a view (the 2D view, the 3D view) in the main window's
// tabbed view area. The frame owns its view; the focus it gets goes to the
// view. A frame given a close handler does not close itself when the user
// closes it: the handler decides (the project's frame asks to save first).

#include <QMdiSubWindow>

#include <functional>

class DZ_EXPORT ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QWidget* view, QWidget* parent = nullptr);

    QWidget* View() const { return widget(); }
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> closeHandler_;
};
