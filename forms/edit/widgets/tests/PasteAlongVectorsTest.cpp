// The copy along vectors form on real widgets: copies of an object along a
// line and a closed vector, circles of a typed diameter, a new layer, one
// undo step, a second "Pegar" that replaces the first, the limit on copies,
// and the system clipboard left alone.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadLayerManager.h"
#include "forms/edit/widgets/uiPasteAlongVectors.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "util/ProfileSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

using namespace dz::util;

namespace {

std::unique_ptr<vcCadContour> LineObject(gePoint2 from, gePoint2 to)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D(from, to, 1);
    return std::make_unique<vcCadContour>(std::move(c));
}

std::unique_ptr<vcCadContour> Square(double x, double y, double size)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({x, y}, {x + size, y}, 1);
    c->AddLine2D({x + size, y}, {x + size, y + size}, 1);
    c->AddLine2D({x + size, y + size}, {x, y + size}, 1);
    c->AddLine2D({x, y + size}, {x, y}, 1);
    return std::make_unique<vcCadContour>(std::move(c));
}

// A click on a check box or radio button where its indicator is: a click
// beyond its label misses it.
void Tick(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

struct PasteAlongFixture : FormsFixture {
    uiPasteAlongVectors* form = nullptr;

    void OpenForm()
    {
        form = Open(std::make_unique<uiPasteAlongVectors>(), uiPasteAlongVectors::kTemplateId,
                    uiPasteAlongVectors::kTitleString, uiPasteAlongVectors::kImageId);
        ASSERT_NE(form, nullptr);
    }
    void SelectAll(std::initializer_list<vcCadObject*> objects)
    {
        document.GetSelection().Clear();
        for (vcCadObject* o : objects)
            document.GetSelection().Add(o);
    }
    vcCadLayer* LayerNamed(const char* name)
    {
        return document.GetLayerManager().FindLayerWithName(QString::fromLatin1(name));
    }
    std::vector<gePoint2> Centres(const vcCadLayer& layer)
    {
        std::vector<gePoint2> centres;
        for (vcCadObject* o : layer.Objects())
            centres.push_back(o->GetBoundingBox().Centre());
        return centres;
    }
};

TEST_F(PasteAlongFixture, CopiesOfAnObjectGoAlongALineOntoANewLayerAsOneUndoStep)
{
    vcCadObject* square = Add(Square(-2, -2, 4));
    vcCadObject* line = Add(LineObject({10, 5}, {110, 5}));
    OpenForm();
    EXPECT_FALSE(form->Control(uiEditForm::IDOK)->isEnabled()) << "nothing selected";
    SelectAll({square, line});
    EXPECT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled());
    Type(form->Control(uiPasteAlongVectors::kDistance), QStringLiteral("25"));
    const int before = UndoCount();
    Click(form->Control(uiEditForm::IDOK));
    vcCadLayer* copies = LayerNamed("Capa 2");
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(document.GetLayerManager().ActiveLayer(), copies);
    const std::vector<gePoint2> centres = Centres(*copies);
    ASSERT_EQ(centres.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(centres[i].x, 10 + 25 * i, 1e-9);
        EXPECT_NEAR(centres[i].y, 5, 1e-9);
    }
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(NewestUndoText(), uiPasteAlongVectors::kUndoText);
    // The object and the vector are selected again, the copies are not.
    EXPECT_EQ(document.GetSelection().Count(), 2);
    EXPECT_EQ(document.GetSelection().GetHead(), square);

    // A second press with other values replaces the first result.
    Type(form->Control(uiPasteAlongVectors::kDistance), QStringLiteral("50"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_NE(LayerNamed("Capa 2"), nullptr);
    EXPECT_EQ(LayerNamed("Capa 3"), nullptr);
    EXPECT_EQ(Centres(*LayerNamed("Capa 2")).size(), 3u);
    EXPECT_EQ(UndoCount(), before + 1);
    document.OnEditUndo();
    EXPECT_EQ(LayerNamed("Capa 2"), nullptr);
    EXPECT_EQ(Layer().Count(), 2);
}

TEST_F(PasteAlongFixture, TurnedCopiesFollowAnUpwardLineAndAClosedVectorGetsNoSeamTwice)
{
    vcCadObject* bar = Add(Square(0, 0, 4));
    static_cast<vcCadContour*>(bar)->Transform(dz::geometry::ScalingMatrix2D(gePoint2{0, 0}, geVector2{2, 0.5}));
    vcCadObject* up = Add(LineObject({30, 0}, {30, 40}));
    vcCadObject* ring = Add(std::make_unique<vcCadContour>(vdContour::CreateCircle(70, 20, 10, 0.001, 0)));
    OpenForm();
    SelectAll({bar, up, ring});
    Tick(form->Control(uiPasteAlongVectors::kUseCount));
    Type(form->Control(uiPasteAlongVectors::kCount), QStringLiteral("6"));
    Click(form->Control(uiEditForm::IDOK));
    const vcCadLayer* copies = LayerNamed("Capa 2");
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->Count(), 12);
    int i = 0;
    for (vcCadObject* copy : copies->Objects()) {
        const geBox2 box = copy->GetBoundingBox();
        if (i < 6) {
            // Turned a quarter about its centre: 2 wide, 8 high.
            EXPECT_NEAR(box.XLength(), 2, 1e-9) << i;
            EXPECT_NEAR(box.YLength(), 8, 1e-9) << i;
            EXPECT_NEAR(box.Centre().x, 30, 1e-9);
            EXPECT_NEAR(box.Centre().y, 8 * i, 1e-9);
        } else {
            EXPECT_NEAR(std::hypot(box.Centre().x - 70, box.Centre().y - 20), 10, 0.05) << i;
        }
        ++i;
    }
}

// Circles of the typed diameter (a diameter of 0 is named and nothing is
// made); nothing is read from or written to the system clipboard, so a
// script lying there stays where it is and never runs.
TEST_F(PasteAlongFixture, CirclesOfTheTypedDiameterAndTheClipboardStaysAsItWas)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString script = QStringLiteral("-- KORVANE LUA SCRIPT\nfunction Main() return true end\n");
    clipboard->setText(script);
    vcCadObject* line = Add(LineObject({0, 10}, {60, 10}));
    OpenForm();
    Tick(form->Control(uiPasteAlongVectors::kCopyCircles));
    Tick(form->Control(uiPasteAlongVectors::kNewLayer));
    SelectAll({line});
    Type(form->Control(uiPasteAlongVectors::kDiameter), QStringLiteral("0"));
    Type(form->Control(uiPasteAlongVectors::kDistance), QStringLiteral("20"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Diámetro» tiene que ser mayor que cero")));
    EXPECT_EQ(WindowText(form->Control(uiPasteAlongVectors::kDiameter)), QStringLiteral("0"));
    EXPECT_EQ(Layer().Count(), 1);
    sink.Clear();
    Type(form->Control(uiPasteAlongVectors::kDiameter), QStringLiteral("2.5"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(LayerNamed("Capa 2"), nullptr);
    ASSERT_EQ(Layer().Count(), 5);
    int circles = 0;
    for (vcCadObject* o : Layer().Objects()) {
        if (o == line)
            continue;
        ++circles;
        EXPECT_NEAR(o->GetBoundingBox().XLength(), 2.5, 1e-9);
    }
    EXPECT_EQ(circles, 4);
    EXPECT_EQ(clipboard->text(), script);
    EXPECT_TRUE(sink.Messages().empty());
}

// A tiny distance along a long vector made copies without end: the count
// is computed first, and beyond 10,000 a message says so and nothing is
// made.
TEST_F(PasteAlongFixture, TooManyCopiesGiveAMessageAndNothingIsMade)
{
    vcCadObject* square = Add(Square(0, 0, 1));
    vcCadObject* line = Add(LineObject({0, 10}, {1000, 10}));
    OpenForm();
    SelectAll({square, line});
    Type(form->Control(uiPasteAlongVectors::kDistance), QStringLiteral("0.001"));
    const int before = UndoCount();
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("1000001")));
    // A huge typed number of copies, the same.
    Tick(form->Control(uiPasteAlongVectors::kUseCount));
    Type(form->Control(uiPasteAlongVectors::kCount), QStringLiteral("2000000000"));
    Click(form->Control(uiEditForm::IDOK));
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_TRUE(sink.Messages()[1].text.contains(QStringLiteral("2000000000")));
    EXPECT_EQ(UndoCount(), before);
    EXPECT_EQ(document.GetLayerManager().LayerCount(), 1);
    EXPECT_EQ(Layer().Count(), 2);
}

TEST_F(PasteAlongFixture, TheSpinStepsTheCountAndValuesAreRemembered)
{
    vcCadObject* square = Add(Square(0, 0, 1));
    vcCadObject* line = Add(LineObject({0, 10}, {10, 10}));
    OpenForm();
    SelectAll({square, line});
    Tick(form->Control(uiPasteAlongVectors::kUseCount));
    Type(form->Control(uiPasteAlongVectors::kCount), QStringLiteral("1"));
    form->StepCount(false);
    EXPECT_EQ(WindowText(form->Control(uiPasteAlongVectors::kCount)), QStringLiteral("1"));
    form->StepCount(true);
    form->StepCount(true);
    EXPECT_EQ(WindowText(form->Control(uiPasteAlongVectors::kCount)), QStringLiteral("3"));
    Click(form->Control(uiEditForm::IDOK));
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("uiPasteAlongVectors"), QStringLiteral("NumCopies"), 0), 3);
    EXPECT_FALSE(GetProfileBool(QStringLiteral("uiPasteAlongVectors"), QStringLiteral("UseDistance"), true));
}

} // namespace
