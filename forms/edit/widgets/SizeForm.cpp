/*
 * Scales the selected objects to a typed width and height about an anchor of their box. ShowValues
 * copies the box's size into members and edits; a text change then runs OnEdited, which notes a
 * usable entry as the last one and, when the sizes are linked, has LinkedUpdate fill the other
 * edit. Apply hands typed and current sizes to SizeFactors and scales by the result. Anchor and
 * link live in a static record that outlasts the form.
 */
#include "forms/edit/widgets/SizeForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/SelectionTransforms.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "util/widgets/CFontCtrl.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"

using namespace dz::forms;

SizeForm::Values& SizeForm::Program()
{
    static Values values;
    return values;
}

int& SizeForm::ReentryCount()
{
    static int count = 0;
    return count;
}

SizeForm::SizeForm() = default;

void SizeForm::BuildControls()
{
    AddAnchorControls({8, 6});
    AddLabel(kWidthLabel, QStringLiteral("Ancho (X)"), {8, 100, 80, 20}, true);
    AddEdit(kWidth, {90, 98, 90, 22});
    AddLabel(kWidthUnits, QStringLiteral("pulgadas"), {184, 100, 60, 20});
    AddLabel(kHeightLabel, QStringLiteral("Alto (Y)"), {8, 126, 80, 20}, true);
    AddEdit(kHeight, {90, 124, 90, 22});
    AddLabel(kHeightUnits, QStringLiteral("pulgadas"), {184, 126, 60, 20});
    auto* link = new CBoldCtrl<QCheckBox>(QStringLiteral("Enlazar X e Y"), this);
    link->setGeometry(100, 30, 120, 20);
    dz::util::SetControlId(link, kLink);
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 160, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 160, 90, 26});
    resize(250, 194);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Apply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseEditingForm(this); });
    // Every change of the text counts, also the form's own writing.
    connect(qobject_cast<QLineEdit*>(Control(kWidth)), &QLineEdit::textChanged, this, [this] { OnEdited(true); });
    connect(qobject_cast<QLineEdit*>(Control(kHeight)), &QLineEdit::textChanged, this, [this] { OnEdited(false); });
    // Qt emits clicked for the user's click but not for setChecked. Ticking applies the ratio at
    // once, led by the edit typed last.
    connect(link, &QCheckBox::clicked, this, [this](bool on) {
        Program().linked = on;
        if (on)
            LinkedUpdate();
    });
}

bool SizeForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    CheckAnchor(Program().anchor);
    Check(kLink, Program().linked);
    SetUnitsLabels({kWidthUnits, kHeightUnits});
    // UpdateControls goes by the presence of a selection alone; ShowValues comes second because it
    // disables the edits and Aplicar when the box is empty.
    UpdateControls();
    ShowValues();
    return true;
}

void SizeForm::ReadData()
{
    Program().anchor = CheckedAnchor();
    Program().linked = IsChecked(kLink);
}

bool SizeForm::UpdateControls()
{
    const bool e = SelectionPresent();
    EnableControl(kAnchorCaption, e);
    for (int id = kAnchorTopLeft; id <= kAnchorCentre; ++id)
        EnableControl(id, e);
    for (int id : {static_cast<int>(kWidthLabel), static_cast<int>(kHeightLabel), static_cast<int>(kWidthUnits),
                   static_cast<int>(kHeightUnits), static_cast<int>(kWidth), static_cast<int>(kHeight)})
        EnableControl(id, e);
    return true;
}

void SizeForm::ShowValues()
{
    if (Control(kWidth) == nullptr)
        return;
    const geBox2 box = SelectionBox();
    const bool shown = !box.IsEmpty();
    EnableControl(kWidth, shown);
    EnableControl(kHeight, shown);
    EnableControl(IDOK, shown);
    if (!shown) {
        SetText(kWidth, QStringLiteral(" "));
        SetText(kHeight, QStringLiteral(" "));
        return;
    }
    // The current sizes are set before the edits are written, because each write can run OnEdited
    // and LinkedUpdate, which would otherwise use the previous selection's ratio.
    currentWidth_ = box.XLength();
    currentHeight_ = box.YLength();
    SetNumber(kWidth, currentWidth_);
    SetNumber(kHeight, currentHeight_);
}

void SizeForm::OnEdited(bool width)
{
    const double otherCurrent = width ? currentHeight_ : currentWidth_;
    // The updating_ flag ignores LinkedUpdate's own writing, which would otherwise mark the
    // computed edit as the last typed. For a horizontal line, 5 wide and 0 high, a change of width
    // ends here, as there is no height to follow it.
    if (updating_ || otherCurrent == 0.0)
        return;
    // A value that is no number, or is 0 or less, leaves Aplicar enabled:
    // pressed, it names the field. The other edit does not follow it.
    if (!(Number(width ? kWidth : kHeight) > 0.0))
        return;
    // Noted even while unlinked, so that ticking the link later knows which edit leads.
    widthLast_ = width;
    if (IsChecked(kLink))
        LinkedUpdate();
}

void SizeForm::LinkedUpdate()
{
    updating_ = true;
    const bool width = widthLast_;
    const double typed = Number(width ? kWidth : kHeight);
    // The other edit keeps the selection's proportions: with 4 by 2 selected, a width of 6 gives a
    // height of 3, and a height of 1 gives a width of 2.
    const std::optional<double> other = width ? LinkedValue(typed, currentWidth_, currentHeight_)
                                              : LinkedValue(typed, currentHeight_, currentWidth_);
    // A typed dimension that is 0 in the selection has no ratio: the other
    // edit keeps its value.
    if (other)
        SetNumber(width ? kHeight : kWidth, *other);
    EnableControl(IDOK, true);
    updating_ = false;
}

void SizeForm::Apply()
{
    if (dz::util::RefuseUnreadableField(*this))
        return;
    // A dimension the selection does not have (a line's) cannot be scaled
    // and is not read: only the others must be above 0.
    for (const auto& [id, current] : {std::pair{kWidth, currentWidth_}, std::pair{kHeight, currentHeight_}})
        if (current != 0.0 && dz::util::RefuseFieldNotAboveZero(*Control(id)))
            return;
    ReadData();
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().IsEmpty())
        return;
    // Wanted and current sizes go in together because the matrix needs ratios, not lengths: from 4
    // to 6 wide is a factor of 1.5.
    SizeRequest request;
    request.width = Number(kWidth);
    request.height = Number(kHeight);
    request.currentWidth = currentWidth_;
    request.currentHeight = currentHeight_;
    request.linked = Program().linked;
    request.widthLast = widthLast_;
    const std::optional<geVector2> factors = SizeFactors(request);
    if (!factors)
        return;
    // The box is read afresh at each apply and no centre is kept: scaling about the anchor leaves
    // that point of the box where it was, so repeated applies share it.
    const geBox2 box = SelectionBox();
    if (box.IsEmpty())
        return;
    // Linked, both sizes follow the one typed last: that one is named.
    ApplyTransform(dz::geometry::ScalingMatrix2D(AnchorPoint(box, Program().anchor), *factors), kUndoSize,
                   [this](const geBox2& moved) {
                       if (Program().linked)
                           return Control(widthLast_ ? kWidth : kHeight);
                       // Unlinked, either size can be the cause, so the moved box decides which
                       // field is named.
                       return AxisField(moved, kWidth, kHeight);
                   });
}
