/*
 * Turns the selected objects by a typed angle about a fixed point. The point is taken from the
 * selection's box at the first effective Apply and held in centre_, which an anchor click or a
 * selection change invalidates. The checked anchor is copied into a static record, so it outlives
 * the form, while the angle starts at 0 at each opening.
 */
#include "forms/edit/widgets/RotateForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/SelectionTransforms.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QPushButton>

#include <cmath>

RotateForm::Values& RotateForm::Program()
{
    static Values values;
    return values;
}

int& RotateForm::ReentryCount()
{
    static int count = 0;
    return count;
}

RotateForm::RotateForm() = default;

void RotateForm::BuildControls()
{
    AddAnchorControls({8, 6});
    AddLabel(kAngleCaption, QStringLiteral("Ángulo"), {8, 100, 80, 20}, true);
    AddEdit(kAngle, {90, 98, 90, 22});
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 134, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 134, 90, 26});
    resize(230, 168);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Apply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { dz::forms::PostCloseEditingForm(this); });
    connect(AnchorGroup(), &QButtonGroup::idClicked, this, [this](int) {
        centre_.SetInvalid();
        ReadData();
    });
}

bool RotateForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // The remembered anchor is checked before ReadData runs, since ReadData stores whichever
    // button is checked and would otherwise overwrite it.
    CheckAnchor(Program().anchor);
    UpdateControls();
    ReadData();
    SetNumber(kAngle, 0.0);
    return true;
}

void RotateForm::ReadData()
{
    Program().anchor = CheckedAnchor();
}

bool RotateForm::UpdateControls()
{
    const bool e = SelectionPresent();
    EnableControl(kAnchorCaption, e);
    for (int id = kAnchorTopLeft; id <= kAnchorCentre; ++id)
        EnableControl(id, e);
    EnableControl(kAngleCaption, e);
    EnableControl(kAngle, e);
    return true;
}

void RotateForm::Apply()
{
    if (dz::util::RefuseUnreadableField(*this))
        return;
    ReadData();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    // Done before the box is taken, so bitmaps do not shift the anchor point; a selection of
    // bitmaps alone ends at the empty test below.
    if (document->DeselectAllOfClass(RUNTIME_CLASS(vcCadBitmap)) > 0) {
        dz::util::MessageBoxById(kBitmapsNotRotated, kMessageType);
        document->RedrawView();
    }
    if (document->GetSelection().IsEmpty())
        return;
    const geBox2 box = SelectionBox();
    if (box.IsEmpty())
        return;
    const double angle = Number(kAngle);
    if (std::fabs(angle) < kMinRotateAngle)
        return;
    // The first apply fixes the centre; later ones turn about it again.
    if (centre_.IsInvalid())
        centre_ = dz::forms::AnchorPoint(box, Program().anchor);
    // A rectangle from (0, 0) to (4, 2) turned 45 degrees about its lower left corner gets a box
    // starting near (-1.41, 0). An anchor taken from that box would make the next turn wander,
    // hence the kept centre.
    ApplyTransform(dz::geometry::RotationMatrix2D(centre_, angle), kUndoRotate,
                   [this](const geBox2&) { return Control(kAngle); });
}
