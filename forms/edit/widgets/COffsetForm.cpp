/*
 * Offsets the contours of the selected entities to one side and adds the result to the drawing.
 * The distance and the side live in function statics that Exchange fills from the controls and
 * LoadSettings from the profile, while the square corner choice belongs to the form. OnApply runs
 * the whole path: it checks the field, collects the contours, drops duplicates, computes the
 * offset, squares the corners if asked, tests the reach and only then changes the drawing. Each
 * refusal on the way returns before anything is added or saved.
 */
#include "forms/edit/widgets/COffsetForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/geDrawingReach.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourReach.h"
#include "import/CadEngineBinding.h"
#include "cad/veEntityGroup.h"
#include "platform/MessageBoxFlags.h"
#include "resources/StringTable.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/widgets/uiControlId.h"
#include "voronoi/vdProgress.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("Offset");
constexpr int kCalculating = 116;

// The distance and the side outlive the form for the rest of the run.
double& SharedDistance()
{
    // Converted once, at the first call, so the default follows the job unit in force at that
    // moment.
    static double distance = MillimetresInJobUnits(COffsetForm::kDefaultDistance);
    return distance;
}

int& SharedSide()
{
    static int side = COffsetForm::kOutside;
    return side;
}

// A wrapping caption that ticks its check box when clicked.
class CheckBoxCaption : public QLabel {
public:
    CheckBoxCaption(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // click() toggles the box and sends its signals just as a click on the box itself does.
        if (event->button() == Qt::LeftButton && box_->isEnabled())
            box_->click();
    }

private:
    // Not owned: the box and the caption are both children of the form.
    QCheckBox* box_;
};

// Whether an outward offset of the closed contours by the distance leaves
// the drawing's reach: it runs the distance beyond each side of their box.
// Known before the offset is computed, however far (the engine gives
// nothing for the largest distances).
bool OutwardOffsetLeavesReach(const vdContourGroup& contours, double distance)
{
    // Merges closed contours only. With open ones alone it stays empty and the answer is false,
    // leaving them to the test of the finished offset. A box from 0 to 100 and a distance of 10
    // are tested as -10 to 110.
    geBox2 box;
    for (const vdContour* contour : contours)
        if (contour->IsClosed())
            box.Merge(contour->BoundingBox2D());
    if (box.IsEmpty())
        return false;
    return !AllWithinDrawingReach({box.minX - distance, box.maxX + distance, box.minY - distance, box.maxY + distance});
}

} // namespace

COffsetForm::COffsetForm()
{
    LoadSettings();
}

COffsetForm::~COffsetForm()
{
    dz::import::CadSetAutoSelRect(1);
}

double COffsetForm::Distance()
{
    return SharedDistance();
}

int COffsetForm::CurrentSide()
{
    return SharedSide();
}

void COffsetForm::LoadSettings()
{
    const double distance = GetProfileLength(kSection, QStringLiteral("OffsetDistance"), SharedDistance());
    // A stored distance that is negative, infinite or NaN gives way to the default. Zero is let
    // through here and refused when applied.
    SharedDistance() = std::isfinite(distance) && distance >= 0.0 ? distance : MillimetresInJobUnits(kDefaultDistance);
    const int side = GetProfileIntValue(kSection, QStringLiteral("OffsetMode"), SharedSide());
    // Any stored number other than kInside means outside, so the side is always one of the two.
    SharedSide() = side == kInside ? kInside : kOutside;
    squareCorners_ = GetProfileBool(kSection, QStringLiteral("SharpOffsetCorners"), squareCorners_);
}

void COffsetForm::SaveSettings() const
{
    WriteProfileLength(kSection, QStringLiteral("OffsetDistance"), SharedDistance());
    WriteProfileIntValue(kSection, QStringLiteral("OffsetMode"), SharedSide());
    WriteProfileBool(kSection, QStringLiteral("SharpOffsetCorners"), squareCorners_);
}

void COffsetForm::BuildControls()
{
    auto* sides = new QButtonGroup(this);
    AddPicture(kOutsidePicture, {8, 8}, true);
    AddRadio(kOutsideRadio, QStringLiteral("Afuera / Derecha"), {48, 14, 170, 20}, sides);
    AddPicture(kInsidePicture, {8, 44}, true);
    AddRadio(kInsideRadio, QStringLiteral("Adentro / Izquierda"), {48, 50, 170, 20}, sides);
    AddLabel(kNoControlId, QStringLiteral("Distancia:"), {8, 88, 70, 20});
    AddEdit(kDistance, {80, 86, 80, 22});
    AddLabel(kUnits, QStringLiteral("unidades"), {164, 88, 60, 20});
    // The caption is longer than the tool box is wide: it wraps beside the
    // box, and a click on it ticks the box as a click on the box does.
    auto* square = new QCheckBox(this);
    square->setGeometry(8, 118, 20, 20);
    SetControlId(square, kSquareCorners);
    auto* caption = new CheckBoxCaption(QStringLiteral("Crear esquinas de desplazamiento.."), square, this);
    caption->setGeometry(28, 116, 196, 36);
    AddButton(IDOK, QStringLiteral("Compensar"), {8, 158, 100, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {114, 158, 100, 26});
    resize(230, 194);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { dz::forms::PostCloseEditingForm(this); });
}

void COffsetForm::Exchange(bool save)
{
    // The square corner box is not part of this exchange; OnInitDialog sets it and OnApply reads
    // it.
    if (save) {
        SharedDistance() = Number(kDistance);
        SharedSide() = IsChecked(kInsideRadio) ? kInside : kOutside;
        return;
    }
    Check(SharedSide() == kInside ? kInsideRadio : kOutsideRadio, true);
    SetNumber(kDistance, SharedDistance());
}

bool COffsetForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    Exchange(false);
    if (KorvaneCadDoc* document = Document())
        document->SetSelectToolMode(0, 0);
    Check(kSquareCorners, squareCorners_);
    SetUnitsLabels({kUnits});
    return true;
}

void COffsetForm::OnApply()
{
    // The side is chosen by the radios: the distance is a length.
    if (dz::util::RefuseUnreadableField(*this) || dz::util::RefuseFieldNotAboveZero(*Control(kDistance)))
        return;
    // Writes the shared values before the later checks, so a distance refused further down still
    // stays for the run.
    Exchange(true);
    KorvaneCadDoc* document = Document();
    const double distance = SharedDistance();
    if (!std::isfinite(distance) || document == nullptr)
        return;
    const veEntityGroup sources(*document);
    if (sources.GetCount() == 0) {
        MessageBoxById(kNothingSelected, MB_USERICON);
        return;
    }
    std::unique_ptr<vdContourGroup> contours = document->CreateContourGroup(&sources, nullptr, false);
    if (!contours)
        return;
    // Duplicates go before the offset, or each would yield an offset of its own. The tolerance
    // follows the unit system.
    const int removed =
        contours->RemoveDuplicates(IsMetric() ? kDuplicateToleranceMM : kDuplicateToleranceInches);
    // Count() is taken after the removal: of 10 contours with 2 duplicates, the message gets 2 and
    // 8.
    if (removed > 0)
        MessageBoxText(FillPrintfFormat(dz::resources::ResourceString(kDroppedVectors),
                                        {QStringLiteral("0"), QString::number(removed),
                                         QString::number(contours->Count())}),
                       MB_USERICON);
    if (contours->IsEmpty())
        return;

    // Asked for the outside only, since an inward offset does not enlarge the box of closed
    // contours.
    if (SharedSide() == kOutside && OutwardOffsetLeavesReach(*contours, distance)) {
        dz::util::RefuseFieldBeyondReach(*Control(kDistance), kDrawingReach);
        return;
    }
    // The sign carries the side: a distance of 5 is passed as 5 for outside and -5 for inside.
    // MakeOffsetsSquare below takes the plain distance and a flag instead.
    const double signedDistance = SharedSide() == kOutside ? distance : -distance;
    std::unique_ptr<vdProgress> progress = vdProgress::Create(dz::resources::ResourceString(kCalculating));
    std::unique_ptr<vdContourGroup> offsets =
        contours->OffsetOpenAndClosed(signedDistance, 0.0, 1, {.keepArcs = true}, progress.get());
    // Closed before the result is looked at, so the progress display also goes when there is no
    // result.
    if (progress)
        progress->Close();
    if (!offsets)
        return;
    squareCorners_ = IsChecked(kSquareCorners);
    // The corner limit grows with the distance, so corners keep the same proportions at any
    // offset.
    if (squareCorners_ && !offsets->IsEmpty())
        offsets->MakeOffsetsSquare(distance, SharedSide() == kOutside, kCornerLimitFactor * distance,
                                   document->GetFineTolerance());
    // Tested again on the real result, after the corners are squared, because squared corners can
    // stand out further than the distance and open contours were not covered by the first test.
    if (!dz::geometry::IsWithinDrawingReach(*offsets)) {
        dz::util::RefuseFieldBeyondReach(*Control(kDistance), kDrawingReach);
        return;
    }
    // Ownership of the offsets passes to the document here; an empty result adds nothing and needs
    // no redraw.
    if (!offsets->IsEmpty()) {
        document->AddContourGroupToDrawing(std::move(offsets), {.descriptionId = kOffsetText});
        document->RedrawView();
    }
    // Reached with an empty result too, so the values are remembered whenever the calculation ran
    // through without a refusal.
    SaveSettings();
}
