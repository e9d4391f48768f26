/*
 * Sets one selected line of text along one selected curve. Settings live both in the controls and
 * in fields, and Exchange copies them either way: a moved slider or a clicked size choice runs
 * UpdateControls, which reads the controls and enables them to suit the selection. Applying reads
 * them again, takes back this dialog's previous application if it is still the newest undo step,
 * tries the result on a copy and then changes the text within one undo batch. A change of
 * selection sets the spacing back to 1 and ends the link to the previous application.
 */
#include "text/widgets/uiWrapTextDialog.h"

#include "project/KorvaneCadDoc.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/geDrawingReach.h"
#include "text/txtBlock.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace dz::util;

namespace {

constexpr unsigned kMessageType = 128;
// The slider position of a spacing of 1: the characters as they are.
constexpr int kUnchangedSpacing = 25;
// The other characters' advances change by this share of the spacing's
// change.
constexpr double kAdvanceShare = 0.1;

// One value for the whole run of the program, so the choice outlives a closed dialog and the
// static accessors work without one.
bool& KeepTextSize()
{
    static bool keep = true;
    return keep;
}

QSlider* Slider(QWidget* parent, int id, const QRect& rect, int minimum, int maximum)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setGeometry(rect);
    slider->setRange(minimum, maximum);
    SetControlId(slider, id);
    return slider;
}

} // namespace

// Selection changes can arrive from here on, before OnInitDialog has made the controls; this is
// why the methods that touch them return early while spacingSlider_ is null.
uiWrapTextDialog::uiWrapTextDialog()
{
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(0, 0);
        Attach(&document->GetSelection());
    }
}

uiWrapTextDialog::~uiWrapTextDialog() = default;

bool uiWrapTextDialog::KeepsTextSize()
{
    return KeepTextSize();
}

void uiWrapTextDialog::SetKeepsTextSize(bool keep)
{
    KeepTextSize() = keep;
}

// Two straight pieces that meet at position 25: 0 gives 0.5, 25 gives exactly 1.0 and 100 gives
// 3.0. The exact 1.0 matters, because applying compares the spacing with 1.0 to decide whether to
// scale at all.
double uiWrapTextDialog::SpacingAt(int p)
{
    if (p <= kUnchangedSpacing)
        return 0.5 + 0.5 * p / 25.0;
    return 1.0 + 2.0 * (p - 25) / 75.0;
}

int uiWrapTextDialog::PositionOf(double s)
{
    if (s <= 1.0)
        return static_cast<int>(std::max(50.0 * (s - 0.5), 0.0));
    return static_cast<int>(std::min(25.0 + 37.5 * (s - 1.0), 100.0));
}

void uiWrapTextDialog::BuildControls()
{
    uiFormControls controls(*this);
    AddLabel(kInstruction, QStringLiteral("Seleccione UNA LÍNEA de texto y la curva a las que se alineará."),
             {8, 6, 200, 34});
    qobject_cast<QLabel*>(Control(kInstruction))->setWordWrap(true);
    AddLabel(kSizeHeading, QStringLiteral("Tamaño del texto"), {8, 44, 200, 18}, true);
    // Separate button groups keep a choice in one question from clearing the choice in another.
    sizeGroup_ = new QButtonGroup(this);
    AddRadio(kKeepSize, QStringLiteral("Conservar tamaño del texto"), {16, 64, 190, 20}, sizeGroup_);
    AddRadio(kScaleToFill, QStringLiteral("Escalar texto para llenar curva"), {16, 86, 190, 20}, sizeGroup_);
    sizeSlider_ = Slider(this, kSizeSlider, {24, 108, 150, 22}, 10, 100);
    AddLabel(kSizeMin, QStringLiteral("10%"), {24, 130, 40, 16});
    AddLabel(kSizeMax, QStringLiteral("100%"), {144, 130, 40, 16});
    AddLabel(kSizeValue, QString(), {178, 110, 40, 18});
    AddLabel(kSpacingHeading, QStringLiteral("Espaciado del texto"), {8, 152, 200, 18}, true);
    spacingSlider_ = Slider(this, kSpacingSlider, {24, 172, 150, 22}, 0, 100);
    AddLabel(kSpacingMin, QStringLiteral("-50%"), {24, 194, 40, 16});
    // The mark stands about a quarter of the way along the slider (24 + 150 / 4 = 61.5), where the
    // spacing is 1.
    AddLabel(kSpacingTick, QStringLiteral("|"), {58, 194, 10, 16});
    AddLabel(kSpacingMax, QStringLiteral("300%"), {144, 194, 40, 16});
    AddLabel(kPositionHeading, QStringLiteral("Posición del texto"), {8, 216, 200, 18}, true);
    positionGroup_ = new QButtonGroup(this);
    AddRadio(kAbove, QStringLiteral("Encima curva"), {16, 236, 190, 20}, positionGroup_);
    AddRadio(kOn, QStringLiteral("En la curva"), {16, 258, 190, 20}, positionGroup_);
    AddRadio(kBelow, QStringLiteral("Debajo curva"), {16, 280, 190, 20}, positionGroup_);
    controls.Check(kOtherSide, QStringLiteral("Texto al otro lado"), {16, 302, 190, 20});
    AddLabel(kOffsetLabel, QStringLiteral("Separación"), {16, 328, 88, 20});
    AddEdit(kOffset, {106, 326, 70, 22});
    AddLabel(kOffsetUnits, QStringLiteral("pulgadas"), {180, 328, 36, 20});
    AddLabel(kJustifyHeading, QStringLiteral("Alineación del texto"), {8, 356, 200, 18}, true);
    justifyGroup_ = new QButtonGroup(this);
    AddRadio(kLeft, QStringLiteral("Izquierda"), {16, 376, 190, 20}, justifyGroup_);
    AddRadio(kCentre, QStringLiteral("Centrado"), {16, 398, 190, 20}, justifyGroup_);
    AddRadio(kRight, QStringLiteral("Derecha"), {16, 420, 190, 20}, justifyGroup_);
    orientationGroup_ = new QButtonGroup(this);
    AddRadio(kAlongCurve, QStringLiteral("Alinear a la curva"), {16, 448, 190, 20}, orientationGroup_);
    AddRadio(kUpright, QStringLiteral("Mantener vertical"), {16, 470, 190, 20}, orientationGroup_);
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 500, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 500, 90, 26});
    resize(220, 534);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { dz::forms::PostCloseDrawingForm(this); });
    for (QSlider* slider : {sizeSlider_, spacingSlider_})
        connect(slider, &QSlider::valueChanged, this, [this] { UpdateControls(); });
    connect(sizeGroup_, &QButtonGroup::buttonClicked, this, [this] { UpdateControls(); });
}

bool uiWrapTextDialog::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // The fields must reach the controls before UpdateControls runs, since that starts by reading
    // the controls back and would overwrite the initial settings.
    Exchange(false);
    SetUnitsLabels({kOffsetUnits});
    UpdateControls();
    return true;
}

void uiWrapTextDialog::Exchange(bool save)
{
    if (!spacingSlider_)
        return;
    if (save) {
        KeepTextSize() = IsChecked(kKeepSize);
        size_ = sizeSlider_->value();
        spacing_ = SpacingAt(spacingSlider_->value());
        // When neither of the tested buttons is checked the last value stands: above the curve
        // here, centred for the justification below.
        position_ = IsChecked(kOn) ? kPositionOn : IsChecked(kBelow) ? kPositionBelow : kPositionAbove;
        offset_ = Number(kOffset);
        otherSide_ = IsChecked(kOtherSide);
        // The bare names are control ids of this dialog; those qualified with txtBlock are the
        // values the text takes.
        justification_ = IsChecked(kLeft) ? txtBlock::kLeft : IsChecked(kRight) ? txtBlock::kRight : txtBlock::kCentre;
        orientation_ = IsChecked(kUpright) ? 0 : 1;
        return;
    }
    // Without the blocker, setValue would run UpdateControls, which would read controls not yet
    // filled back into the fields.
    const QSignalBlocker blockSize(sizeSlider_);
    Check(KeepTextSize() ? kKeepSize : kScaleToFill, true);
    sizeSlider_->setValue(size_);
    ShowSpacing();
    Check(position_ == kPositionOn ? kOn : position_ == kPositionBelow ? kBelow : kAbove, true);
    SetNumber(kOffset, offset_);
    Check(kOtherSide, otherSide_);
    Check(justification_ == txtBlock::kLeft ? kLeft : justification_ == txtBlock::kRight ? kRight : kCentre, true);
    Check(orientation_ == 0 ? kUpright : kAlongCurve, true);
}

void uiWrapTextDialog::ShowSpacing()
{
    if (!spacingSlider_)
        return;
    const QSignalBlocker block(spacingSlider_);
    spacingSlider_->setValue(PositionOf(spacing_));
}

// True only for a selection of exactly two objects, a text of one line and a contour, in either
// order. On false one of the pointers may still be set, so callers must go by the result.
bool uiWrapTextDialog::GetTextAndCurve(txtBlock** text, vcCadContour** curve) const
{
    *text = nullptr;
    *curve = nullptr;
    KorvaneCadDoc* document = Document();
    if (!document || document->GetSelection().Count() != 2)
        return false;
    for (vcCadObject* object : document->GetSelection()) {
        if (auto* block = dynamic_cast<txtBlock*>(object))
            *text = block;
        else if (object->IsKindOf(RUNTIME_CLASS(vcCadContour)))
            *curve = static_cast<vcCadContour*>(object);
    }
    return *text && *curve && (*text)->GetLineCount() == 1;
}

bool uiWrapTextDialog::UpdateControls()
{
    if (!spacingSlider_)
        return true;
    // Read first, because the size choice and the percentage shown below come from what this
    // stores.
    Exchange(true);
    txtBlock* text = nullptr;
    vcCadContour* curve = nullptr;
    const bool pair = GetTextAndCurve(&text, &curve);
    for (QWidget* child : findChildren<QWidget*>()) {
        const int id = ControlId(child);
        if (id == kNoControlId || id == kInstruction || id == kAlongCurve || id == kUpright || id == IDCANCEL)
            continue;
        child->setEnabled(pair);
    }
    // Runs after the general loop, which has just enabled the size row for a valid pair; it is
    // narrowed here to the case where the text is scaled.
    for (int id : {kSizeSlider, kSizeMin, kSizeMax, kSizeValue})
        EnableControl(id, pair && !KeepTextSize());
    SetText(kSizeValue, QStringLiteral("%1%").arg(size_));
    return true;
}

void uiWrapTextDialog::OnSelectionChanged()
{
    lastApplication_ = GUID{};
    spacing_ = 1.0;
    // The slider must follow before UpdateControls, which reads it and would otherwise bring the
    // old spacing back.
    ShowSpacing();
    UpdateControls();
}

void uiWrapTextDialog::OnApply()
{
    if (dz::util::RefuseUnreadableField(*this))
        return;
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (!document)
        return;
    GUID newest;
    // Applying again replaces the earlier result instead of scaling on top of it: 1.2 followed by
    // 1.4 starts from the original text. If anything else was done since, the newest id differs
    // and nothing is undone.
    if (lastApplication_ != GUID{} && document->GetLastUndoStateId(newest) && newest == lastApplication_) {
        // Kept aside because the undo can change the selection, and OnSelectionChanged would reset
        // the spacing to 1.
        const double spacing = spacing_;
        document->OnEditUndo();
        lastApplication_ = GUID{};
        spacing_ = spacing;
        ShowSpacing();
    }
    txtBlock* text = nullptr;
    vcCadContour* curve = nullptr;
    // Looked up only after the undo, so that the pointers belong to the document as the undo left
    // it.
    if (!GetTextAndCurve(&text, &curve))
        return;
    const bool keep = KeepTextSize();
    if (keep && text->GetMaxLineWidth() > curve->GetLength()) {
        MessageBoxById(kTooLong, kMessageType);
        return;
    }
    const auto wrap = [&](txtBlock& block) {
        block.SetJustification(justification_);
        block.SetOrientation(orientation_);
        // The last factor moves a tenth as far from 1 as the spacing: spacing 3.0 gives 1.2 and
        // 0.5 gives 0.95.
        if (spacing_ != 1.0)
            block.ScaleLines(spacing_, spacing_, 1.0, 1.0 + (spacing_ - 1.0) * kAdvanceShare, false);
        block.FitToCurve(*curve, {.scaleToFill = !keep,
                                  .fraction = size_ / 100.0,
                                  .reverse = otherSide_,
                                  .position = position_,
                                  .offset = offset_});
    };
    // Tried on a copy first: a text the project could not store (set far
    // off its curve) is refused before the text changes.
    vcCadObjectList one(vcCadObjectList::Ownership::borrowing);
    one.AddTail(text);
    const std::unique_ptr<vcCadObjectList> trial = dz::cad::CopyObjectsWithNewIds(&one);
    auto* copy = trial ? dynamic_cast<txtBlock*>(trial->GetHead()) : nullptr;
    if (copy != nullptr) {
        wrap(*copy);
        if (!copy->IsStorable()) {
            RefuseFieldBeyondReach(*Control(kOffset), kDrawingReach);
            return;
        }
    }
    {
        umUndoBatch batch(
            [document](std::unique_ptr<umUndoRedoState> state) { return document->AddUndoState(std::move(state)); },
            kUndoText);
        // Records the text as it was, so it has to come before the wrap; the create state after it
        // records the result.
        document->AddUndoState(std::make_unique<umVectorDeleteState>(kUndoText, *text));
        wrap(*text);
        document->AddUndoState(std::make_unique<umVectorCreateState>(kUndoText, *text));
    }
    document->RedrawView();
    // Read after the batch has gone out of scope, so the id kept is the one the next application
    // compares with the newest step.
    document->GetLastUndoStateId(lastApplication_);
}
