// The tool registry and the tool base: the first tool is current without
// being activated, switching deactivates before it activates, names match
// without case, capture follows the view, a mouse move shows the position.

#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/TestDrawingDocument.h"
#include "cad/vcCadTool.h"
#include "cad/vcToolManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its calls in a log shared by several tools, which shows their order across tools. The
// log is held by reference, so it must outlive the tools. The base versions of Activate and
// Deactivate are not run.
class LoggingTool : public vcCadTool {
public:
    LoggingTool(const QString& name, std::vector<std::string>& log) : vcCadTool(name, nullptr), log_(log) {}
    bool Activate(vcDrawingView*) override
    {
        log_.push_back("activate " + GetName().toStdString());
        return true;
    }
    void Deactivate(vcDrawingView*) override { log_.push_back("deactivate " + GetName().toStdString()); }

private:
    std::vector<std::string>& log_;
};

class PositionDocument : public TestDrawingDocument {
public:
    void ShowCursorPosition(const gePoint2& world) override { shown.push_back(world); }
    std::vector<gePoint2> shown;
};

TEST(ToolManager, FirstToolIsCurrentAndSwitchingDeactivatesFirst)
{
    std::vector<std::string> log;
    vcToolManager tools;
    EXPECT_EQ(tools.GetCurrentTool(), nullptr);
    EXPECT_FALSE(tools.AddTool(nullptr));
    EXPECT_TRUE(tools.AddTool(std::make_unique<LoggingTool>("vcSelectTool", log)));
    EXPECT_TRUE(tools.AddTool(std::make_unique<LoggingTool>("vcZoomTool", log)));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tools.GetCurrentTool()->IsNamed("VCSELECTTOOL"));

    RecordingView view;
    EXPECT_TRUE(tools.SetCurrentTool("vczoomtool", &view));
    // Choosing the tool that is already current is no shortcut: it is deactivated and activated
    // again, which gives the last two log entries.
    EXPECT_TRUE(tools.SetCurrentTool("vcZoomTool", &view));
    // An unknown name fails before anything is deactivated, so the current tool and the log stay
    // as they were.
    EXPECT_FALSE(tools.SetCurrentTool("vcPanTool", &view));
    EXPECT_EQ(tools.GetCurrentTool()->GetName(), "vcZoomTool");
    const std::vector<std::string> expected = {"deactivate vcSelectTool", "activate vcZoomTool",
                                               "deactivate vcZoomTool", "activate vcZoomTool"};
    EXPECT_EQ(log, expected);
    // An empty name finds no tool, and a null one does not match the current tool either.
    EXPECT_EQ(tools.FindTool(""), nullptr);
    EXPECT_FALSE(tools.GetCurrentTool()->IsNamed(QString()));
}

TEST(CadTool, CaptureFollowsTheViewAndAMoveShowsThePosition)
{
    PositionDocument document;
    vcCadTool tool("vcPanTool", &document);
    RecordingView view;
    tool.CaptureMouse(&view);
    // Captures are not counted: the single release below ends both.
    tool.CaptureMouse(&view);
    EXPECT_TRUE(tool.HasCapture());
    EXPECT_TRUE(view.captured);
    tool.ReleaseMouse(&view);
    EXPECT_FALSE(tool.HasCapture());
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(tool.GetLayerManager(), &document.layers);

    // The pixel and the world point differ, so the check shows that the document is told the world
    // point.
    tool.OnMouseMove(&view, MK_SHIFT, {10, 20}, gePoint2(1.5, -2));
    ASSERT_EQ(document.shown.size(), 1u);
    EXPECT_EQ(document.shown[0], gePoint2(1.5, -2));
}

} // namespace
