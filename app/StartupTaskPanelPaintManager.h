#pragma once
// The start-up tool box's look: the product picture centred at the top of
// the panel, and, while the material form of a new project is hosted there
// (the plain look is off), the groups framed in a rounded rectangle in the
// system's window and button-text colours.

#include "util/widgets/TaskPanelPainter.h"
#include "platform/Export.h"

#include <functional>

class utTaskPanelDlg;

class DZ_EXPORT StartupTaskPanelPaintManager : public TaskPanelPainter {
public:
    using FormSource = std::function<const utTaskPanelDlg*()>;
    static constexpr int kPictureTop = 20;

    // custom: the look of a panel built with the frame (on) or rebuilt for
    // a new document (off).
    StartupTaskPanelPaintManager(const QPixmap& picture, bool custom, FormSource form);

    void PaintBackground(QPainter& painter, const QRect& area) const override;
    void PaintBody(QPainter& painter, const TaskPanelGroup& group, const QRect& body) const override;

    // The plain look: no form hosted.
    bool IsPlain() const;
    // The colours of the framed look (the plain one keeps the gradient).
    static TaskPanelColours FramedColours();

private:
    bool custom_;
    FormSource form_;
    QPixmap picture_;
};
