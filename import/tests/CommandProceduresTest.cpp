// The custom types' commands on the engine's command line, driven by a
// recording engine's scripted inputs: the "Command" loop's keywords, the
// rectangle's corners and rubber band, and the "CUSTOM_DRAW" loop.

#include "import/veCommandProcedures.h"
#include "import/veContour.h"
#include "import/veCustomRectangle.h"
#include "import/tests/RecordingCadEngine.h"

#include <gtest/gtest.h>

#include <set>

using namespace dz::import;
using Input = RecordingCadEngine::Input;

namespace {

// Handed to the commands as their drawing; it comes back as the first argument of the recorded
// Execute and AddPolyline calls.
constexpr CadHandle kContext = 3;

// An input of typed text; its point is left at zero.
Input Text(const char* text)
{
    return {kCadInputText, {0.0, 0.0, 0.0}, QByteArray(text)};
}

Input Point(double x, double y, double z = 0.0)
{
    return {kCadInputPoint, {x, y, z}, QByteArray()};
}

TEST(CommandKeywords, TheTableKeepsItsOrderAndItsRepeatedCodes)
{
    const auto& table = CommandKeywords();
    EXPECT_STREQ(table.front().keyword, "ZOOM_EXT");
    EXPECT_STREQ(table.back().keyword, "DISTPLINE");
    EXPECT_EQ(table.back().code, 964);
    // A set drops duplicates, so equal sizes mean that no keyword occurs twice. Codes may repeat:
    // SEL_BYID and SEL_BYHANDLER both give 507.
    std::set<std::string> names;
    for (const CadCommandKeyword& entry : table)
        names.insert(entry.keyword);
    EXPECT_EQ(names.size(), table.size());
    EXPECT_EQ(FindCommandKeyword(QStringLiteral("SEL_BYID")), 507);
    EXPECT_EQ(FindCommandKeyword(QStringLiteral("SEL_BYHANDLER")), 507);
    EXPECT_EQ(FindCommandKeyword(QStringLiteral("sel_byuserdata")), 510);
    EXPECT_EQ(FindCommandKeyword(QStringLiteral("VIEW_NW")), 130);
    // Only a whole keyword matches: ZOOM is merely the start of ZOOM_EXT and gives 0, the answer
    // for an unknown word.
    EXPECT_EQ(FindCommandKeyword(QStringLiteral("ZOOM")), 0);
}

TEST(CommandLoop, RunsTheKeywordTypedInAnyCaseAndEndsOnQuitOrBlanks)
{
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        QStringList executed;
        int prompts;
    };
    // In the first row the blanks are trimmed and the case ignored, so the text finds code 102,
    // which is executed, and the loop ends after one prompt. A point or an unknown word costs one
    // more prompt. The UNDO after "quit" and after the blanks must stay unread, which the empty
    // list of executed commands shows.
    const Case cases[] = {
        {"lower-case keyword", {Text("  zoom_ext ")}, {"Execute(3,7,102)"}, 1},
        {"a point is asked again", {Point(1, 1), Text("Undo")}, {"Execute(3,7,301)"}, 2},
        {"no keyword prompts again", {Text("ZOOMEXT"), Text("redo")}, {"Execute(3,7,302)"}, 2},
        {"lower-case q ends", {Text("quit"), Text("UNDO")}, {}, 1},
        {"blanks end", {Text("   "), Text("UNDO")}, {}, 1},
        {"no input ends", {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCadEngine engine;
        engine.inputs.assign(c.inputs.begin(), c.inputs.end());
        CommandLoop(kContext);
        EXPECT_EQ(engine.CallsStartingWith(QStringLiteral("Execute")), c.executed);
        EXPECT_EQ(engine.CallsStartingWith(QStringLiteral("CmdPrompt")).size(), c.prompts);
        // value(0) gives an empty string for an empty list, so a loop that never prompts fails the
        // comparison instead of indexing past the end.
        EXPECT_EQ(engine.calls.value(0), QStringLiteral("CmdPrompt(Command:(Q - Quit)|)"));
    }
}

TEST(RectangleCommand, TwoCornersMakeAClosedPolylineAtTheFirstCornersHeight)
{
    RecordingCadEngine engine;
    // Makes "4,3" a text the engine can read as a point; "nonsense" and "bad" have no entry and so
    // are invalid. The height of 9 differs from the first corner's 0.5, so the result shows which
    // one is used.
    engine.pointTexts[QByteArray("4,3")] = {4.0, 3.0, 9.0};
    engine.inputs = {Text("nonsense"), Point(1, 2, 0.5), Text("bad"), Text("4,3")};
    EXPECT_EQ(RectangleCommand(kContext), 1);
    // Each invalid text asks for the same corner again, without losing the first corner once it is
    // given. The base point is set before the second prompt, since the rubber band starts from it.
    // From 1,2 and 4,3 come four vertices, all at 0.5, and the last argument of AddPolyline closes
    // them, so the first is not repeated.
    EXPECT_EQ(engine.calls,
              QStringList({"CmdPrompt(Input first corner:|)", "CmdPrompt(Invalid point|)",
                           "CmdPrompt(Input first corner:|)", "CmdAddPoint(1,2,0.5)", "CmdSetBasePoint(1,2,0.5)",
                           "CmdPrompt(Input second corner:|)", "CmdPrompt(Invalid point|)",
                           "CmdPrompt(Input second corner:|)", "ClearVertices", "AddVertex(1,2,0.5)",
                           "AddVertex(1,3,0.5)", "AddVertex(4,3,0.5)", "AddVertex(4,2,0.5)", "AddPolyline(3,0,1)",
                           "Update(3)", "WndRedraw(7)"}));
}

TEST(RectangleCommand, AnyOtherInputEndsWithoutARectangle)
{
    RecordingCadEngine engine;
    // The first corner is accepted, but the second input is of a kind that is neither a usable
    // point nor text, so the command gives up and answers 0.
    engine.inputs = {Point(1, 2), {kCadInputPointRead, {}, {}}};
    EXPECT_EQ(RectangleCommand(kContext), 0);
    EXPECT_TRUE(engine.CallsStartingWith(QStringLiteral("AddPolyline")).isEmpty());
}

TEST(RectangleCommand, TheRubberBandRunsFromTheBasePointAtStepOneOnly)
{
    RecordingCadEngine engine;
    engine.basePoint = {1.0, 1.0, 0.0};
    RectangleDragProc(kContext, 2, 5.0, 4.0, 0.0);
    EXPECT_TRUE(engine.calls.isEmpty());
    RectangleDragProc(kContext, 1, 5.0, 4.0, 2.0);
    // The base point 1,1 and the cursor 5,4 are opposite corners. The height is the cursor's 2,
    // not the base point's 0, and the first corner is repeated to close the band.
    EXPECT_EQ(engine.calls, QStringList({"DrawAddVertex(1,1,2)", "DrawAddVertex(5,1,2)", "DrawAddVertex(5,4,2)",
                                         "DrawAddVertex(1,4,2)", "DrawAddVertex(1,1,2)", "DrawPolyline"}));
}

// Kept outside the test so that the end handler, which captures nothing, can count in it; the test
// sets it back to 0 before use.
int endings = 0;

TEST(DrawEntityCommand, ReadsPointsUntilQuitThenRunsTheEndHandler)
{
    RecordingCadEngine engine;
    // Four inputs take four prompts: the point read without use and the text "more" only lead to
    // the next prompt, and "Q" ends the loop.
    engine.inputs = {Point(1, 2), {kCadInputPointRead, {8.0, 8.0, 0.0}, {}}, Text("more"), Text("Q")};
    endings = 0;
    const auto previous = SetDrawEntityEndHandler([] { ++endings; });
    DrawEntityCommand(kContext);
    // The earlier handler is put back so that later tests do not count into this one's variable.
    SetDrawEntityEndHandler(previous);
    EXPECT_EQ(endings, 1);
    // The point read without use is not made the base point.
    EXPECT_EQ(engine.CallsStartingWith(QStringLiteral("CmdSetBasePoint")), QStringList({"CmdSetBasePoint(1,2,0)"}));
    EXPECT_EQ(engine.CallsStartingWith(QStringLiteral("CmdPrompt")).size(), 4);
}

TEST(CommandProcedures, EachPrototypeGivesItsOwnCommand)
{
    const veCustomRectangle rectangle(11001, QStringLiteral("Rectangle"), QStringLiteral("RC"), 0);
    const veContour contour(11002, QStringLiteral("Contour"), QStringLiteral("ctr"), 256);
    const veCustomCAD_CMD command(11003, QStringLiteral("Command"), QStringLiteral("."), 0);
    const veCustomDrawEntity draw(11004, QStringLiteral("CUSTOM_DRAW"), QStringLiteral("CUSTOM_DRAW"), 0);
    // The procedures are compared by address, so a type that fell back to the ignoring pair would
    // be noticed. The contour is the one type here that is meant to have both of those.
    EXPECT_EQ(rectangle.GetCommandProc(), &RectangleCommand);
    EXPECT_EQ(rectangle.GetDragProc(), &RectangleDragProc);
    EXPECT_EQ(command.GetCommandProc(), &CommandLoop);
    EXPECT_EQ(draw.GetCommandProc(), &DrawEntityCommand);
    EXPECT_EQ(draw.GetDragProc(), &IgnoreDrag);
    EXPECT_EQ(contour.GetCommandProc(), &IgnoreCommand);
    EXPECT_EQ(contour.GetDragProc(), &IgnoreDrag);
    // A contour's command draws nothing.
    RecordingCadEngine engine;
    contour.GetCommandProc()(kContext);
    // Step 1 is the step at which the rectangle's procedure draws its band, so an empty call list
    // here means the contour really ignores the drag.
    contour.GetDragProc()(kContext, 1, 1.0, 1.0, 0.0);
    EXPECT_TRUE(engine.calls.isEmpty());
}

} // namespace
