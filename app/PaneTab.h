#pragma once

#include "platform/Export.h"
// The tab of a tool box pane that another pane has put out of the way: a
// narrow button at the pane's side of the main window with the pane's name
// written upwards; clicking it brings the pane back. It stands in for the
// tab that an auto-hidden docking pane leaves at the window's edge, so a
// hidden tool box is one click away rather than only in the Ver menu.

#include <QToolButton>

class DZ_EXPORT PaneTab : public QToolButton {
public:
    PaneTab(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
