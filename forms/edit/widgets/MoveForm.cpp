/*
 * Moves the selection by an offset worked out from two typed numbers, which mean either the target
 * of an anchor point or the distance itself. The anchor and mode live in one static Values shared
 * by all forms of this class, and the radio buttons are read back into it before each use.
 * ShowValues fills the fields from the selection's box, and Apply turns them into an offset and
 * passes a translation matrix to ApplyTransform.
 */
#include "forms/edit/widgets/MoveForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/SelectionTransforms.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QPushButton>

using namespace dz::forms;

MoveForm::Values& MoveForm::Program()
{
    static Values values;
    return values;
}

int& MoveForm::ReentryCount()
{
    static int count = 0;
    return count;
}

MoveForm::MoveForm() = default;

// Sets the select tool mode back to 0, 0, provided there is still a document to tell.
MoveForm::~MoveForm()
{
    if (KorvaneCadDoc* document = Document())
        document->SetSelectToolMode(0, 0);
}

void MoveForm::BuildControls()
{
    AddAnchorControls({8, 6});
    AddLabel(kModeCaption, QStringLiteral("Sistema de Coordenadas"), {8, 100, 220, 18}, true);
    auto* modes = new QButtonGroup(this);
    AddRadio(kAbsolute, QStringLiteral("Absolutas"), {16, 122, 100, 20}, modes);
    AddRadio(kRelative, QStringLiteral("Relativas"), {120, 122, 100, 20}, modes);
    AddLabel(kXLabel, QStringLiteral("Posición X"), {8, 152, 80, 20}, true);
    AddEdit(kX, {90, 150, 90, 22});
    AddLabel(kXUnits, QStringLiteral("pulgadas"), {184, 152, 50, 20});
    AddLabel(kYLabel, QStringLiteral("Posición Y"), {8, 178, 80, 20}, true);
    AddEdit(kY, {90, 176, 90, 22});
    AddLabel(kYUnits, QStringLiteral("pulgadas"), {184, 178, 50, 20});
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 212, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 212, 90, 26});
    resize(240, 246);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Apply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseEditingForm(this); });
    connect(AnchorGroup(), &QButtonGroup::idClicked, this, [this](int) { ShowValues(); });
    // UpdateControls must come before ShowValues: it enables the X and Y fields for any selection,
    // and ShowValues then disables them again if the box is empty.
    connect(modes, &QButtonGroup::idClicked, this, [this](int) {
        ReadData();
        UpdateControls();
        ShowValues();
    });
}

bool MoveForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // The radios are set from the kept values before ShowValues, which starts by reading the
    // radios back; the other way round, the kept anchor and mode would be overwritten.
    CheckAnchor(Program().anchor);
    Check(Program().absolute ? kAbsolute : kRelative, true);
    SetUnitsLabels({kXUnits, kYUnits});
    UpdateControls();
    ShowValues();
    return true;
}

void MoveForm::ReadData()
{
    Program().anchor = CheckedAnchor();
    Program().absolute = IsChecked(kAbsolute);
}

// The anchor controls need both a selection and absolute mode, because a relative move takes no
// notice of the anchor.
bool MoveForm::UpdateControls()
{
    const bool e = SelectionPresent();
    const bool absolute = IsChecked(kAbsolute);
    EnableControl(kAnchorCaption, e && absolute);
    // Relies on the anchor ids being consecutive from kAnchorTopLeft to kAnchorCentre.
    for (int id = kAnchorTopLeft; id <= kAnchorCentre; ++id)
        EnableControl(id, e && absolute);
    for (int id : {static_cast<int>(kModeCaption), static_cast<int>(kAbsolute), static_cast<int>(kRelative),
                   static_cast<int>(kXLabel), static_cast<int>(kYLabel), static_cast<int>(kXUnits),
                   static_cast<int>(kYUnits), static_cast<int>(kX), static_cast<int>(kY)})
        EnableControl(id, e);
    return true;
}

void MoveForm::ShowValues()
{
    if (Control(kX) == nullptr)
        return;
    ReadData();
    const geBox2 box = SelectionBox();
    const bool shown = !box.IsEmpty();
    EnableControl(kX, shown);
    EnableControl(kY, shown);
    EnableControl(IDOK, shown);
    if (!shown) {
        SetText(kX, QStringLiteral(" "));
        SetText(kY, QStringLiteral(" "));
        return;
    }
    // In absolute mode the fields show where the anchor lies now: a box from (2, 1) to (6, 3) with
    // the centre as anchor shows 4 and 2. In relative mode they start at 0 and 0.
    const gePoint2 anchor = Program().absolute ? AnchorPoint(box, Program().anchor) : gePoint2(0.0, 0.0);
    SetNumber(kX, anchor.x);
    SetNumber(kY, anchor.y);
}

void MoveForm::Apply()
{
    // Unreadable text is refused before any number is taken from the fields, so nothing moves on a
    // mistyped value.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    ReadData();
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().IsEmpty())
        return;
    const std::optional<geVector2> offset =
        MoveOffset(SelectionBox(), Program().anchor, Program().absolute, Number(kX), Number(kY));
    if (!offset)
        return;
    // The lambda is given the moved box and picks which of the two fields to name for it.
    ApplyTransform(dz::geometry::TranslationMatrix2D(*offset), kUndoMoveVectors,
                   [this](const geBox2& moved) { return AxisField(moved, kX, kY); });
}
