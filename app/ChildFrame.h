#pragma once

#include "platform/Export.h"
// The frame of a view (the 2D view, the 3D view) in the main window's
// tabbed view area. The frame owns its view; the focus it gets goes to the
// view.

#include <QMdiSubWindow>

class DZ_EXPORT ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QWidget* view, QWidget* parent = nullptr);

    QWidget* View() const { return widget(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
};
