// The polyline form with the polyline tool on the real view: typed points
// by coordinates, by angle and length and by offset, the buttons' states,
// the cursor labels, and closing the form with a path in progress.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadPolyline.h"
#include "forms/edit/vcDrawPolylineTool.h"
#include "forms/edit/widgets/uiPolylineForm.h"
#include "geometry/vdContour.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"

using namespace dz::util;

namespace {

// Checks the link between the polyline form and its tool in both directions: typed values add
// points to the tool's path, while moves and clicks in the view change the form's labels and
// buttons. SetUp opens the form, which makes the polyline tool current, so a test starts with both
// in place and no path. While a path is in progress it is read from the tool through Nodes(); once
// finished, closed or kept on closing the form, it is an object on the layer.
struct PolylineFormFixture : FormsFixture {
    uiPolylineForm* form = nullptr;

    void SetUp() override
    {
        form = Open(std::make_unique<uiPolylineForm>(), uiPolylineForm::kTemplateId, uiPolylineForm::kTitleString,
                    uiPolylineForm::kImageId);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use form
        // without checking it.
        ASSERT_NE(form, nullptr);
    }
    // Null when another tool is current, for instance after the form has closed and the select
    // tool is back.
    vcDrawPolylineTool* Tool() { return dynamic_cast<vcDrawPolylineTool*>(document.GetCurrentTool()); }
    // Takes the start of each span and then the path's end, so three spans give four nodes. A path
    // of one point has no span to walk and is answered from its start point; no path gives an
    // empty list.
    std::vector<gePoint2> Nodes()
    {
        std::vector<gePoint2> nodes;
        const vcCadPolyline* polyline = Tool() != nullptr ? Tool()->Polyline() : nullptr;
        if (polyline == nullptr)
            return nodes;
        if (polyline->IsPoint())
            return {polyline->GetStartPoint()};
        for (const auto& span : polyline->GetContour()->Spans())
            nodes.push_back(span->Start().XY());
        nodes.push_back(polyline->GetEndPoint());
        return nodes;
    }
    // Types into the edits of a mode (their focus chooses the mode).
    void Enter(int first, const QString& a, int second, const QString& b)
    {
        Type(form->Control(first), a);
        Type(form->Control(second), b);
    }
    bool Enabled(int id) { return form->Control(id)->isEnabled(); }
    QString Label(int id) { return WindowText(form->Control(id)); }
};

} // namespace

TEST_F(PolylineFormFixture, AbsoluteThenOffsetsAddTheirPoints)
{
    ASSERT_NE(Tool(), nullptr);
    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    EXPECT_EQ(form->GetMode(), uiPolylineForm::kAbsolute);
    Click(form->Control(uiPolylineForm::kAdd));
    Enter(uiPolylineForm::kDx, QStringLiteral("10"), uiPolylineForm::kDy, QStringLiteral("0"));
    EXPECT_EQ(form->GetMode(), uiPolylineForm::kOffset);
    // The typed offset stays in the edits and counts from the latest point, so three presses of 10
    // and 0 reach x = 10, 20 and 30.
    for (int i = 0; i < 3; ++i)
        Click(form->Control(uiPolylineForm::kAdd));
    EXPECT_EQ(Nodes(), (std::vector<gePoint2>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
}

TEST_F(PolylineFormFixture, AngleAndLengthFromTheLastPoint)
{
    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    // Angles run anticlockwise from +x, so 90 degrees and a length of 5 lead from (0, 0) to (0,
    // 5).
    Enter(uiPolylineForm::kAngle, QStringLiteral("90"), uiPolylineForm::kLength, QStringLiteral("5"));
    Click(form->Control(uiPolylineForm::kAdd));
    // -270 degrees is the same direction as 90, so the path goes on upward to (0, 10).
    Enter(uiPolylineForm::kAngle, QStringLiteral("-270"), uiPolylineForm::kLength, QStringLiteral("5"));
    Click(form->Control(uiPolylineForm::kAdd));
    const std::vector<gePoint2> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly 0 in
    // floating point.
    EXPECT_NEAR(nodes[1].x, 0, 1e-9);
    EXPECT_NEAR(nodes[1].y, 5, 1e-9);
    EXPECT_NEAR(nodes[2].y, 10, 1e-9);
}

// The last point typed again, an offset of 0 and 0, an angle of 400 or a
// length of 0 greyed Agregar without a word: it stays on, and pressed it
// names the value (or says that the point falls on the last one) and adds
// nothing.
TEST_F(PolylineFormFixture, AgregarNamesAPointItCannotAdd)
{
    // This one point is the base for all the cases below, and it must still be the only one after
    // each of them.
    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    struct Case {
        int first;
        const char* a;
        int second;
        const char* b;
        // Part of the expected message; null means that the whole text must be the one for a point
        // that falls on the last.
        const char* said;
        // The edit that must have the focus after the refusal, so that the user can correct the
        // value at once.
        int focused;
    };
    const QString samePoint = dz::resources::ResourceString(3407);
    // Angle, length and offset cases count from (0, 0): a length of 1000001 at angle 0 would end
    // one unit beyond the limit of 1000000 named in the case for Y. Where two values are typed,
    // the message has to name the one at fault.
    for (const Case c : {Case{uiPolylineForm::kX, "0", uiPolylineForm::kY, "0", nullptr, uiPolylineForm::kX},
                         Case{uiPolylineForm::kDx, "0", uiPolylineForm::kDy, "0", nullptr, uiPolylineForm::kDx},
                         Case{uiPolylineForm::kAngle, "400", uiPolylineForm::kLength, "5",
                              "tiene que estar entre -360.0 y 360.0: «400»", uiPolylineForm::kAngle},
                         Case{uiPolylineForm::kAngle, "90", uiPolylineForm::kLength, "0", "no puede ser cero: «0»",
                              uiPolylineForm::kLength},
                         Case{uiPolylineForm::kAngle, "90", uiPolylineForm::kLength, "", "está vacío",
                              uiPolylineForm::kLength},
                         // Points beyond the drawing's reach, which no project
                         // could store, by the field that took them there.
                         Case{uiPolylineForm::kX, "10", uiPolylineForm::kY, "-2000000",
                              "Con el valor de «Y» el resultado llegaría a más de 1000000 unidades",
                              uiPolylineForm::kY},
                         Case{uiPolylineForm::kAngle, "0", uiPolylineForm::kLength, "1000001", "«L»",
                              uiPolylineForm::kLength},
                         Case{uiPolylineForm::kDx, "1e7", uiPolylineForm::kDy, "0", "«dx»",
                              uiPolylineForm::kDx}}) {
        SCOPED_TRACE(c.a);
        Enter(c.first, QString::fromLatin1(c.a), c.second, QString::fromLatin1(c.b));
        // Fatal, because a click on a disabled button does nothing and the checks after it would
        // then mislead.
        ASSERT_TRUE(Enabled(uiPolylineForm::kAdd));
        sink.Clear();
        Click(form->Control(uiPolylineForm::kAdd));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const QString& text = sink.Messages()[0].text;
        if (c.said == nullptr)
            EXPECT_EQ(text, samePoint);
        else
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        EXPECT_TRUE(form->Control(c.focused)->hasFocus());
        // Nothing was added, which also leaves the next case with the same starting point.
        EXPECT_EQ(Nodes(), std::vector<gePoint2>{gePoint2(0, 0)});
    }
}

TEST_F(PolylineFormFixture, FinishUndoAndTheCursorLabels)
{
    // An angle needs a point to start from, so its edit is disabled until the path has one.
    EXPECT_FALSE(Enabled(uiPolylineForm::kAngle));
    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    EXPECT_TRUE(Enabled(uiPolylineForm::kAngle));
    // A single point: Finalizar stays disabled; Deshacer removes it.
    EXPECT_FALSE(Enabled(uiPolylineForm::kFinish));
    EXPECT_TRUE(Enabled(uiPolylineForm::kUndo));

    // The cursor exactly on the last point reads "0.0" everywhere.
    Move(At({0, 0}));
    // With no distance between cursor and point there is no direction either; the angle label
    // still shows a plain zero.
    for (int id : {uiPolylineForm::kCursorAngle, uiPolylineForm::kCursorLength, uiPolylineForm::kCursorDx,
                   uiPolylineForm::kCursorDy})
        EXPECT_EQ(Label(id), QStringLiteral("0.0")) << id;
    Move(At({3, 4}));
    EXPECT_EQ(Label(uiPolylineForm::kCursorX), QStringLiteral("3.0"));
    // Measured from the last point, (0, 0): the square root of 9 + 16 is 5, and the angle whose
    // tangent is 4/3 is 53.13 degrees, shown with one decimal.
    EXPECT_EQ(Label(uiPolylineForm::kCursorLength), QStringLiteral("5.0"));
    EXPECT_EQ(Label(uiPolylineForm::kCursorAngle), QStringLiteral("53.1"));

    Click(form->Control(uiPolylineForm::kUndo));
    // Undoing the only point removes the path itself: the tool has no polyline, not an empty one.
    // The form accepts a new first point straight away.
    EXPECT_EQ(Tool()->Polyline(), nullptr);

    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    Enter(uiPolylineForm::kX, QStringLiteral("8"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    EXPECT_TRUE(Enabled(uiPolylineForm::kFinish));
    Click(form->Control(uiPolylineForm::kFinish));
    EXPECT_EQ(Layer().Count(), 1);
    // The finished path is recorded under text 360, the same text that closing the form with a
    // path in progress gives.
    EXPECT_EQ(NewestUndoText(), 360);
}

TEST_F(PolylineFormFixture, ClicksInTheViewReachTheButtonsWithoutAMove)
{
    // ClickAt moves onto the point first: the form hears the move before
    // the click, and nothing after it.
    ClickAt({0, 0});
    // The states are read straight after the click, with no further move that could refresh the
    // buttons.
    EXPECT_TRUE(Enabled(uiPolylineForm::kUndo));
    EXPECT_FALSE(Enabled(uiPolylineForm::kFinish));
    ClickAt({20, 0});
    EXPECT_TRUE(Enabled(uiPolylineForm::kFinish)) << "a second point makes a path";
    ClickAt({20, 20});
    // A click on the start closes the path, which goes to the drawing.
    ClickAt({0, 0});
    EXPECT_EQ(Layer().Count(), 1);
    // The tool stays current but lets go of the finished path, so the buttons return to their
    // state before the first point.
    EXPECT_EQ(Tool()->Polyline(), nullptr);
    EXPECT_FALSE(Enabled(uiPolylineForm::kFinish));
    EXPECT_FALSE(Enabled(uiPolylineForm::kUndo));
    EXPECT_FALSE(Enabled(uiPolylineForm::kAngle));
}

TEST_F(PolylineFormFixture, ClosingTheFormKeepsATwoPointPathAsOneStep)
{
    Enter(uiPolylineForm::kX, QStringLiteral("0"), uiPolylineForm::kY, QStringLiteral("0"));
    Click(form->Control(uiPolylineForm::kAdd));
    Enter(uiPolylineForm::kX, QStringLiteral("8"), uiPolylineForm::kY, QStringLiteral("6"));
    Click(form->Control(uiPolylineForm::kAdd));
    // Closing the form does not discard the path: with two points it is a valid line and goes to
    // the drawing.
    Click(form->Control(uiEditForm::IDCANCEL));
    Settle();
    EXPECT_FALSE(box.toolbox.HasForm());
    ASSERT_EQ(Layer().Count(), 1);
    // The two typed points are not steps of their own; the kept path is the single entry.
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(NewestUndoText(), 360);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
}

TEST_F(PolylineFormFixture, TheCursorLabelsUseTheUsersDecimalSeparator)
{
    // The format is changed while the form is already open and before the move, because a move
    // writes the labels anew. No path is needed for the cursor's X, and 2.5 appears with the
    // Spanish comma.
    LocaleNumberFormat::SetProgram(LocaleNumberFormat(QLocale(QLocale::Spanish, QLocale::Spain)));
    Move(At({2.5, 1}));
    EXPECT_EQ(Label(uiPolylineForm::kCursorX), QStringLiteral("2,5"));
}
