// The bitmap tracing form on a real tool box over a bitmap imported through
// its command: the colours it offers, a trace of ticked colours as one undo
// step, black and white, Cancel on the busy bar, the replacing retrace and
// the step it must keep, and no colour ticked; the toolpath outline of an
// imported machining file traced through the program's outline reader.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "machining/vcCadToolpathOutline.h"
#include "forms/edit/FitVectorsTrace.h"
#include "forms/edit/LayerOperations.h"
#include "app/EditFormsHooks.h"
#include "forms/edit/widgets/uiFitVectorsForm.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "import/FitBoundaryCurve.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/TestShell.h"
#include "util/widgets/uiCancelButton.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

using namespace dz::forms;

namespace {

// A 60 x 40 logo: white ground, a red block, a green block, a blue ring
// and a row of small black squares.
QImage Logo()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 24; ++x)
            image.setPixel(x, y, qRgb(220, 20, 20));
    for (int y = 4; y < 20; ++y)
        for (int x = 24; x < 34; ++x)
            image.setPixel(x, y, qRgb(20, 170, 40));
    for (int y = 6; y < 22; ++y)
        for (int x = 40; x < 56; ++x)
            if (x < 43 || x >= 53 || y < 9 || y >= 19)
                image.setPixel(x, y, qRgb(20, 40, 200));
    for (int i = 0; i < 12; ++i)
        for (int y = 28; y < 32; ++y)
            for (int x = 4 + i * 4; x < 6 + i * 4; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    return image;
}

struct FitFormFixture : FormsFixture {
    TempFolder folder;
    FileDialogsDouble dialogs;
    double limit = dz::import::GetTraceCornerLimit();
    vcCadBitmap* bitmap = nullptr;
    uiFitVectorsForm* form = nullptr;

    FitFormFixture()
    {
        uiFitVectorsForm::Shared() = uiFitVectorsForm::Values{};
        const QString path = folder.file(QStringLiteral("logo.png"));
        Logo().save(path);
        dialogs.answers.push_back(path);
        EXPECT_TRUE(dz::app::ImportBitmapCommand());
        for (const auto& layer : document.GetLayerManager().GetLayers())
            for (vcCadObject* object : layer->Objects())
                if (auto* found = dynamic_cast<vcCadBitmap*>(object))
                    bitmap = found;
        Select(bitmap);
        EXPECT_TRUE(dz::app::RunEditFormCommand(uiFitVectorsForm::kCommand));
        form = dynamic_cast<uiFitVectorsForm*>(HostedDrawingForm());
        Settle();
    }
    ~FitFormFixture() override { dz::import::SetTraceCornerLimit(limit); }

    QCheckBox* Box(int i) { return qobject_cast<QCheckBox*>(form->Control(uiFitVectorsForm::BoxId(i))); }
    // The index of a colour among the swatches, or -1.
    int SwatchOf(const FitVectorsColour& colour)
    {
        const auto& colours = form->Colours();
        for (int i = 0; i < form->ColourCount(); ++i)
            if (colours[static_cast<std::size_t>(i)] == colour)
                return i;
        return -1;
    }
    std::vector<vcCadContour*> Traced()
    {
        std::vector<vcCadContour*> contours;
        for (const auto& layer : document.GetLayerManager().GetLayers())
            for (vcCadObject* object : layer->Objects())
                if (auto* contour = dynamic_cast<vcCadContour*>(object))
                    contours.push_back(contour);
        return contours;
    }
    void Trace() { Click(form->Control(uiEditForm::IDOK)); }
};

TEST_F(FitFormFixture, TickedColoursTraceAsOneStepInsideTheBitmap)
{
    ASSERT_NE(form, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcBitmapSelectTool")));
    // Four colours and the white ground: only five swatches show.
    ASSERT_EQ(form->ColourCount(), 5);
    EXPECT_TRUE(form->Control(uiFitVectorsForm::kFirstSwatch + 4)->isVisibleTo(form));
    EXPECT_FALSE(form->Control(uiFitVectorsForm::kFirstSwatch + 5)->isVisibleTo(form));
    EXPECT_FALSE(form->Control(uiFitVectorsForm::kNothingText)->isVisibleTo(form));

    // Red and green side by side, linked: one outline around both.
    const int red = SwatchOf({220, 20, 20});
    const int green = SwatchOf({20, 170, 40});
    ASSERT_GE(red, 0);
    ASSERT_GE(green, 0);
    Click(Box(red));
    Click(form->Control(uiFitVectorsForm::kFirstSwatch + green));
    EXPECT_TRUE(Box(green)->isChecked());
    const int steps = UndoCount();
    Trace();
    const auto contours = Traced();
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(NewestUndoText(), uiFitVectorsForm::kUndoText);
    const geBox2 frame = bitmap->GetBoundingBox();
    const geBox2 traced = contours[0]->GetBoundingBox();
    EXPECT_GE(traced.minX, frame.minX - 1e-9);
    EXPECT_LE(traced.maxX, frame.maxX + 1e-9);
    // The blocks are 30 of the 60 pixels wide.
    EXPECT_NEAR(traced.XLength(), frame.XLength() / 2, frame.XLength() / 60);
    // The ticked colours are kept on the bitmap.
    EXPECT_EQ(bitmap->GetAttributeInt(QStringLiteral("fvfCheckedColours"), 0, false), (1 << red) | (1 << green));

    document.OnEditUndo();
    EXPECT_TRUE(Traced().empty());
}

TEST_F(FitFormFixture, BlackAndWhiteTracesTheDarkPart)
{
    Click(form->Control(uiFitVectorsForm::kGreyMode));
    EXPECT_FALSE(uiFitVectorsForm::Shared().useColours);
    EXPECT_FALSE(Box(0)->isVisibleTo(form));
    Trace();
    // Luminance at 0.5: red (76), green (105), blue (40) and black are
    // dark; the blue ring gives an outline and its hole, each black square
    // its own.
    EXPECT_EQ(Traced().size(), 1u + 2u + 12u);
}

// A bitmap lying beyond the drawing's reach (left there by an older
// version: the move commands take none there now) traced into curves the
// project could not store: the trace says so and adds nothing.
TEST_F(FitFormFixture, ATraceBeyondTheDrawingsReachAddsNothingAndSaysSo)
{
    bitmap->Transform(dz::geometry::TranslationMatrix2D({2e6, 0}));
    Click(form->Control(uiFitVectorsForm::kGreyMode));
    const int steps = UndoCount();
    sink.Clear();
    Trace();
    EXPECT_TRUE(Traced().empty());
    EXPECT_EQ(UndoCount(), steps);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(3418).arg(QStringLiteral("1000000")));
}

TEST_F(FitFormFixture, CancelOnTheBusyBarAddsNothing)
{
    TestShell shell;
    Click(form->Control(uiFitVectorsForm::kGreyMode));
    const int steps = UndoCount();
    // Cancel is clicked as soon as the trace dispatches events.
    QTimer::singleShot(0, [&shell] {
        if (auto* cancel = shell.status->findChild<uiCancelButton*>())
            PostClick(cancel);
    });
    Trace();
    EXPECT_TRUE(Traced().empty());
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_FALSE(form->IsTraced());
}

TEST_F(FitFormFixture, ARetraceReplacesTheTraceButKeepsAStepTakenSince)
{
    Click(form->Control(uiFitVectorsForm::kGreyMode));
    Trace();
    const std::size_t once = Traced().size();
    ASSERT_GT(once, 0u);
    // Again at once: the first trace is taken back.
    Trace();
    EXPECT_EQ(Traced().size(), once);
    // The undo cleared the selection; select again, trace, then take an
    // unrelated step before the next trace.
    Select(bitmap);
    form->OnTimer();
    Trace();
    ASSERT_EQ(Traced().size(), 2 * once);
    ASSERT_TRUE(CreateLayer(document, QStringLiteral("Otra"), utColourRef(0)));
    const int layerStep = NewestUndoText();
    Trace();
    // Nothing was taken back: the layer step and both traces stay.
    EXPECT_EQ(Traced().size(), 3 * once);
    document.OnEditUndo();
    EXPECT_EQ(Traced().size(), 2 * once);
    EXPECT_EQ(NewestUndoText(), layerStep);
}

TEST_F(FitFormFixture, AnotherBitmapBringsItsOwnSettingsWhenTheTimerFires)
{
    // A second bitmap traced before in black and white at 0.3.
    auto other = std::make_unique<vcCadBitmap>(Logo(), gePoint2(100, 10), 30, 20);
    other->SetAttributeBool(QStringLiteral("fvfUseColours"), false);
    other->SetAttributeDouble(QStringLiteral("fvfThresholdValue"), 0.3);
    other->SetAttributeDouble(QStringLiteral("fvfCornerLimit"), 1.0);
    vcCadObject* second = Add(std::move(other));
    Select(second);
    EXPECT_TRUE(form->IsTimerActive());
    form->OnTimer();
    EXPECT_FALSE(uiFitVectorsForm::Shared().useColours);
    EXPECT_EQ(uiFitVectorsForm::Shared().threshold, 0.3);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(form->Control(uiFitVectorsForm::kGreyMode))->isChecked());
    EXPECT_EQ(form->Control(uiFitVectorsForm::kCountValue)->property("text").toString(), QStringLiteral("0.30"));
    // A corner limit of 1 shows as 82 on its slider (0.9 of the 4.9 span).
    EXPECT_EQ(form->Control(uiFitVectorsForm::kCornerValue)->property("text").toString(), QStringLiteral("82%"));
    // Back to the first: its own colour settings.
    Select(bitmap);
    form->OnTimer();
    EXPECT_TRUE(uiFitVectorsForm::Shared().useColours);
}

TEST_F(FitFormFixture, NoColourTickedShowsTheMessageAndTracesNothing)
{
    Trace();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(uiFitVectorsForm::kNoColourMessage));
    EXPECT_TRUE(Traced().empty());
}

TEST_F(FitFormFixture, WithoutABitmapTheFormWaitsAndAnImportedOutlineTracesIntoItsFrame)
{
    document.ClearSelection();
    form->OnTimer();
    form->UpdateControls();
    EXPECT_TRUE(form->Control(uiFitVectorsForm::kNothingText)->isVisibleTo(form));
    EXPECT_FALSE(form->Control(uiEditForm::IDOK)->isEnabled());

    // The outline of an imported machining file: its relief picture, the
    // dome of 20 x 10 cells, framed from (20, 10) to (80, 40).
    struct Cleanup {
        mcToolpathManager& toolpaths;
        FitOutlineReader previous = SetFitOutlineReader(ReadToolpathOutlinePicture);
        ~Cleanup()
        {
            SetFitOutlineReader(std::move(previous));
            toolpaths.RemoveAllToolpaths();
        }
    } cleanup{document.ToolpathManager()};
    ASSERT_TRUE(document.ImportToolpathFile(QStringLiteral(DZ_SOURCE_DIR "/tests/data/toolpaths/Lettering.k3m")));
    vcCadToolpathOutline* outline = nullptr;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        for (vcCadObject* object : layer->Objects())
            if (auto* found = dynamic_cast<vcCadToolpathOutline*>(object))
                outline = found;
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->HasImage());
    Select(outline);
    form->UpdateControls();
    EXPECT_TRUE(form->Control(uiEditForm::IDOK)->isEnabled());
    const int steps = UndoCount();
    Trace();
    EXPECT_EQ(UndoCount(), steps + 1);
    const auto traced = Traced();
    ASSERT_FALSE(traced.empty());
    geBox2 all;
    for (vcCadContour* contour : traced)
        all.Merge(contour->GetBoundingBox());
    // Inside the frame (a fit may stray a pixel, 3 units, over the picture's
    // edge), across most of it, around the dome's middle.
    const geBox2 frame = outline->Frame()->GetBoundingBox();
    EXPECT_GE(all.minX, frame.minX - 3);
    EXPECT_LE(all.maxX, frame.maxX + 3);
    EXPECT_GE(all.minY, frame.minY - 3);
    EXPECT_LE(all.maxY, frame.maxY + 3);
    EXPECT_GT(all.XLength(), frame.XLength() / 2);
    EXPECT_TRUE(all.IsInside(gePoint2(50, 25), 0.0));
}

} // namespace
