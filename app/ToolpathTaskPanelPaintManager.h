#pragma once
// The toolpath tool box's look in the program's own theme: while it hosts
// no form, the current toolpath's summary (its name, tool, rates, spindle,
// heights, estimated time and deepest cut) stands on the panel background
// below the groups.

#include "util/widgets/TaskPanelPainter.h"
#include "util/widgets/TaskPanelTextLine.h"
#include "platform/Export.h"

#include <functional>

class mcMaterialBlock;
class mcToolpath;
class utTaskPanelDlg;

class DZ_EXPORT ToolpathTaskPanelPaintManager : public TaskPanelPainter {
public:
    using FormSource = std::function<const utTaskPanelDlg*()>;
    // The bottom of the panel's last group, in the panel's coordinates.
    using GroupsBottomSource = std::function<int()>;
    // The deepest cut's line.
    static inline const QColor kDeepestCutColour{150, 50, 50};

    explicit ToolpathTaskPanelPaintManager(FormSource form, GroupsBottomSource groupsBottom = {});

    void PaintBackground(QPainter& painter, const QRect& area) const override;

    // The summary's lines from the top (320 at 96 dots per inch, or a line
    // below the groups where they reach further down, so that the title and
    // the name are not hidden) with a line height of 20 scaled alike;
    // values stand `valueOffset` right of their labels. Nothing for a
    // toolpath without a tool.
    // With a font's metrics and the panel's width, a toolpath or tool name
    // too long for one line goes on over the next ones, broken between
    // words (a word longer than a line between its letters), and the rows
    // below move down.
    static TaskPanelTextLines SummaryLines(mcToolpath& toolpath, const mcMaterialBlock& block, bool metric, int dpi,
                                           int valueOffset, const QColor& colour, int groupsBottom = 0,
                                           const QFontMetrics* metrics = nullptr, int panelWidth = 0);
    // The value column's offset for a font: the widest label plus 12.
    static int ValueOffset(const QFontMetrics& metrics);

private:
    FormSource form_;
    GroupsBottomSource groupsBottom_;
};
