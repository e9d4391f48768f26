#pragma once
// The panes of the main window's status bar as the progress bar sees them:
// pane 0 is the message area (the status bar's own message), the panes after
// it are the indicator labels at its right end, left to right.

#include "platform/Export.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStatusBar>

class DZ_EXPORT uiStatusPanes {
public:
    explicit uiStatusPanes(QStatusBar* bar);

    bool IsValid() const { return !bar_.isNull(); }
    QStatusBar* Bar() const { return bar_; }

    // In status-bar coordinates; an empty rectangle for a pane that does not exist.
    QRect Rect(int pane) const;
    QString Text(int pane) const;
    void SetText(int pane, const QString& text);

private:
    QPointer<QStatusBar> bar_;
};
