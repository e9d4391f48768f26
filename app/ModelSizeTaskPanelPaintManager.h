#pragma once
// The drawing tool box's look in the program's own theme: the panel's
// gradient (flat, the average of its two ends, when asked) runs through the
// group bodies too, ordinary group captions are grey text on it, and the
// job's dimensions (width, height and depth of the material) stand at the
// foot of the panel while it is tall enough and no form with the toolpath
// list is hosted.

#include "util/widgets/TaskPanelPainter.h"
#include "util/widgets/TaskPanelTextLine.h"
#include "platform/Export.h"

#include <functional>

class mcMaterialBlock;
class utTaskPanelDlg;

class DZ_EXPORT ModelSizeTaskPanelPaintManager : public TaskPanelPainter {
public:
    // What the painter reads when it paints: the job's material block (null
    // when none) and the form the tool box hosts (null when none).
    using MaterialSource = std::function<const mcMaterialBlock*()>;
    using FormSource = std::function<const utTaskPanelDlg*()>;

    static constexpr int kFlatMinimumHeight = 560;

    ModelSizeTaskPanelPaintManager(bool flat, int minimumHeight, MaterialSource material, FormSource form);

    void PaintBackground(QPainter& painter, const QRect& area) const override;
    void PaintCaption(QPainter& painter, const TaskPanelGroup& group, const QRect& caption) const override;
    void PaintBody(QPainter& painter, const TaskPanelGroup& group, const QRect& body) const override;

    // The title and the three dimension lines for a panel `height` pixels
    // tall at `dpi` dots per inch; none below the minimum height plus nine
    // lines.
    static TaskPanelTextLines DimensionLines(const mcMaterialBlock& block, bool metric, int height, int dpi,
                                             int minimumHeight, const QColor& colour);
    // The colour of the lines on a gradient ending in `right`.
    static QColor TextColour(const QColor& right);

private:
    int minimumHeight_;
    MaterialSource material_;
    FormSource form_;
};
