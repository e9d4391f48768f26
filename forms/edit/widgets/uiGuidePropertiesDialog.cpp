/*
 * Shows one guide in a fixed-size dialog and turns what the user types into changes on that guide
 * and its document. Typed values pass through ReadControls into the members, or into a count and
 * spacing shared for the run; the actions work from those, FillControls writes the result back and
 * UpdateEnables follows the members. OnApply and OnCreateGuides refuse unreadable fields first and
 * test positions against the drawing's reach before they touch the document. A new guide at an
 * absolute position takes over as the edited one, while a row leaves the edited guide as it was.
 */
#include "forms/edit/widgets/uiGuidePropertiesDialog.h"

#include "util/widgets/CFontCtrl.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcGuideLine.h"
#include "geometry/geDrawingReach.h"
#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "platform/MessageBoxFlags.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiTextRoom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

// String table ids of the unit names that ShowUnits chooses between.
constexpr int kUnitsMillimetres = 125;
constexpr int kUnitsInches = 126;

// The row's count and spacing, for every opening in this run.
int& Count()
{
    // Later writes are clamped or range-tested first, so the count stays within 1 to 999 and the
    // loop in OnCreateGuides can rely on it.
    static int count = uiGuidePropertiesDialog::kMinCount;
    return count;
}

double& Offset()
{
    // The spacing is stored unchecked and may be zero or negative: OnCreateGuides refuses zero,
    // and a negative one lays the row towards smaller coordinates.
    static double offset = 1.0;
    return offset;
}

// Hands the widget back in its own type, so that BuildControls can go on to connect it. The parent
// given to the widget's constructor owns it.
template <class Widget>
Widget* Place(Widget* widget, int id, const QRect& geometry)
{
    widget->setGeometry(geometry);
    if (id != kNoControlId)
        SetControlId(widget, id);
    return widget;
}

} // namespace

uiGuidePropertiesDialog::uiGuidePropertiesDialog(vcGuideLine* guide, vcDrawingView* view,
                                                 vcDrawingDocument* document, QWidget* parent)
    : QDialog(parent), guide_(guide), view_(view), document_(document)
{
    // Without a guide the dialog still opens and shows 0; the actions test guide_ before they use
    // it.
    current_ = guide_ != nullptr ? PositionOf(*guide_) : 0.0;
    edited_ = current_;
    newPosition_ = current_;
    BuildControls();
    // Filling has to come before reading. On the fresh controls ReadControls would find no radio
    // button checked and empty fields, so absolute_ would turn false and the shared spacing would
    // become 0.
    FillControls();
    ReadControls();
    ShowUnits();
    UpdateEnables();
}

int uiGuidePropertiesDialog::SharedCount()
{
    return Count();
}

double uiGuidePropertiesDialog::SharedOffset()
{
    return Offset();
}

void uiGuidePropertiesDialog::SetShared(int count, double offset)
{
    Count() = std::clamp(count, kMinCount, kMaxCount);
    Offset() = offset;
}

void uiGuidePropertiesDialog::BuildControls()
{
    setWindowTitle(QStringLiteral("Propiedades de Guía"));
    Place(new CBoldCtrl<QLabel>(QStringLiteral("Guía Seleccionada"), this), kSelectedHeading, {10, 8, 250, 18});
    Place(new QLabel(QStringLiteral("Posición Actual"), this), kCurrentLabel, {20, 30, 130, 18});
    // Sample text that FillControls replaces with the guide's position before the constructor
    // ends.
    Place(new QLabel(QStringLiteral("123.4567 pulgadas"), this), kCurrentPosition, {154, 30, 130, 18});
    Place(new QLabel(QStringLiteral("Nueva Posición"), this), kNewLabel, {20, 56, 130, 18});
    auto* edited = Place(new QLineEdit(this), kNewPosition, {154, 54, 70, 22});
    Place(new QLabel(QStringLiteral("pulgadas"), this), kNewUnits, {228, 56, 60, 18});
    auto* apply = Place(new QPushButton(QStringLiteral("Aplicar"), this), kApply, {20, 84, 90, 26});
    apply->setDefault(true);
    auto* erase = Place(new QPushButton(QStringLiteral("Borrar Guía"), this), kDelete, {116, 84, 100, 26});
    auto* locked = Place(new QCheckBox(QStringLiteral("Bloquear Guía"), this), kLocked, {20, 116, 200, 20});

    Place(new CBoldCtrl<QLabel>(QStringLiteral("Crear Nueva Guía(s) Paralela(s)"), this), kCreateHeading,
          {10, 146, 260, 18});
    auto* modes = new QButtonGroup(this);
    auto* absolute = Place(new QRadioButton(QStringLiteral("Posición Absoluta"), this), kAbsolute, {20, 168, 130, 20});
    auto* relative = Place(new QRadioButton(QStringLiteral("Relativa a la Guía"), this), kRelative, {150, 168, 140, 20});
    modes->addButton(absolute, kAbsolute);
    modes->addButton(relative, kRelative);
    Place(new QLabel(QStringLiteral("Número"), this), kCountLabel, {20, 196, 130, 18});
    auto* count = Place(new QLineEdit(this), kCount, {154, 194, 50, 22});
    auto* spin = Place(new uiSpinButton(this), kCountSpin, {206, 194, 16, 22});
    Place(new QLabel(QStringLiteral("Posición/Equidistancia"), this), kValueLabel, {20, 224, 130, 18});
    Place(new QLineEdit(this), kValue, {154, 222, 70, 22});
    Place(new QLabel(QStringLiteral("pulgadas"), this), kValueUnits, {228, 224, 60, 18});
    auto* create = Place(new QPushButton(QStringLiteral("Crear nueva(s) guía(s)"), this), kCreate, {20, 254, 180, 26});
    auto* close = Place(new QPushButton(QStringLiteral("Cerrar"), this), IDCANCEL, {206, 254, 80, 26});
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter for
    // itself. With that off here, Enter stays with Aplicar.
    for (QPushButton* button : {erase, create, close})
        button->setAutoDefault(false);
    // The template's size, grown where a text needs more room.
    resize(300, 292);
    GiveTextsRoom(*this);
    // Fixed last, so that the size frozen is the one reached after the texts got their room.
    setFixedSize(size());

    // textEdited and clicked come from the user only, not from setText or setChecked, so
    // FillControls can rewrite the controls without running these handlers.
    connect(edited, &QLineEdit::textEdited, this, [this] {
        ReadControls();
        UpdateEnables();
    });
    connect(count, &QLineEdit::textEdited, this, [this] { UpdateEnables(); });
    connect(absolute, &QRadioButton::clicked, this, [this] {
        ReadControls();
        absolute_ = true;
        SetFieldNumber(Control(kValue), newPosition_, IsMetricUnits(), -1);
        UpdateEnables();
    });
    connect(relative, &QRadioButton::clicked, this, [this] {
        ReadControls();
        absolute_ = false;
        SetFieldNumber(Control(kValue), Offset(), IsMetricUnits(), -1);
        UpdateEnables();
    });
    spin->SetDeltaHandler([this](int delta) { OnCountDelta(delta); });
    connect(locked, &QCheckBox::clicked, this, [this](bool on) {
        if (guide_ != nullptr) {
            // The lock takes effect on the click itself, without waiting for Aplicar.
            guide_->SetLocked(on);
            if (document_ != nullptr)
                document_->MarkModified();
        }
        ReadControls();
        UpdateEnables();
    });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(create, &QPushButton::clicked, this, [this] { OnCreateGuides(); });
    connect(erase, &QPushButton::clicked, this, [this] { OnDeleteGuide(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Searches the children and returns the first one with the id, or null. The other methods use the
// result untested, so an id they ask for must have been given to a widget in BuildControls, and to
// one widget only.
QWidget* uiGuidePropertiesDialog::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

double uiGuidePropertiesDialog::PositionOf(const vcGuideLine& guide) const
{
    switch (guide.GetKind()) {
    case vcGuideLine::kVertical: return guide.GetPoint().x;
    case vcGuideLine::kHorizontal: return guide.GetPoint().y;
    default: return 0.0;
    }
}

// Runs once, from the constructor, so the unit labels keep the system that was in force when the
// dialog opened.
void uiGuidePropertiesDialog::ShowUnits()
{
    const QString units = dz::resources::ResourceString(IsMetricUnits() ? kUnitsMillimetres : kUnitsInches);
    SetWindowText(Control(kNewUnits), units);
    SetWindowText(Control(kValueUnits), units);
}

void uiGuidePropertiesDialog::ReadControls()
{
    edited_ = FieldNumber(Control(kNewPosition));
    // The field keeps the count as typed; Crear names one outside its
    // limits, which the next dialog does not start with.
    if (const std::optional<int> count = ReadFieldInteger(Control(kCount));
        count && *count >= kMinCount && *count <= kMaxCount)
        Count() = *count;
    absolute_ = static_cast<QRadioButton*>(Control(kAbsolute))->isChecked();
    // The value field serves both modes, and the checked radio button decides where its number
    // goes. In relative mode that is the shared spacing, which therefore changes even if the
    // dialog is closed without creating a row.
    const double value = FieldNumber(Control(kValue));
    if (absolute_)
        newPosition_ = value;
    else
        Offset() = value;
}

void uiGuidePropertiesDialog::FillControls()
{
    const bool metric = IsMetricUnits();
    SetWindowText(Control(kCurrentPosition), FormatUserLength(current_));
    SetFieldNumber(Control(kNewPosition), edited_, metric, -1);
    static_cast<QCheckBox*>(Control(kLocked))->setChecked(guide_ != nullptr && guide_->IsLocked());
    // Checking one button clears the other, since both belong to the same exclusive button group.
    static_cast<QRadioButton*>(Control(absolute_ ? kAbsolute : kRelative))->setChecked(true);
    SetFieldInteger(Control(kCount), Count());
    SetFieldNumber(Control(kValue), absolute_ ? newPosition_ : Offset(), metric, -1);
}

void uiGuidePropertiesDialog::UpdateEnables()
{
    for (int id : {kCountLabel, kCount, kCountSpin})
        Control(id)->setEnabled(!absolute_);
    // The tolerance keeps Aplicar disabled for differences too small to matter: with the guide at
    // 12, typing 12.0005 leaves it disabled, while 12.002 enables it.
    Control(kApply)->setEnabled(std::fabs(current_ - edited_) > kSamePosition);
}

void uiGuidePropertiesDialog::OnCountDelta(int delta)
{
    // Steps from the number in the field, not from the shared count, and the clamp brings it back
    // into range: from 999 an up step gives 1000, which becomes 999 in both places.
    const int count = FieldInteger(Control(kCount)) + (delta < 1 ? 1 : -1);
    Count() = std::clamp(count, kMinCount, kMaxCount);
    SetFieldInteger(Control(kCount), Count());
}

void uiGuidePropertiesDialog::OnApply()
{
    // Must come before ReadControls: unreadable text reads as 0, and the guide would jump to 0 on
    // a typing slip.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    ReadControls();
    if (guide_ == nullptr)
        return;
    // Tested before anything is assigned, so a refused position leaves the guide and current_ as
    // they were.
    if (!WithinDrawingReach(edited_)) {
        RefuseFieldBeyondReach(*Control(kNewPosition), kDrawingReach);
        return;
    }
    gePoint2 point = guide_->GetPoint();
    if (guide_->GetKind() == vcGuideLine::kVertical)
        point.x = edited_;
    else if (guide_->GetKind() == vcGuideLine::kHorizontal)
        point.y = edited_;
    // In absolute mode the value field shows newPosition_, so after the move FillControls displays
    // the guide's new place there too.
    newPosition_ = edited_;
    current_ = edited_;
    guide_->SetPosition(point);
    guide_->SetLocked(static_cast<QCheckBox*>(Control(kLocked))->isChecked());
    if (document_ != nullptr)
        document_->MarkModified();
    if (view_ != nullptr)
        view_->InvalidateView(true);
    FillControls();
    UpdateEnables();
}

// Copies the edited guide's point, angle and lock and replaces just the coordinate that counts as
// its position. The caller has to check the reach and, when redraw is false, refresh the view
// itself.
void uiGuidePropertiesDialog::AddParallel(double position, bool redraw)
{
    if (guide_ == nullptr || document_ == nullptr)
        return;
    gePoint2 point = guide_->GetPoint();
    if (guide_->GetKind() == vcGuideLine::kHorizontal)
        point.y = position;
    else
        point.x = position;
    auto guide = std::make_unique<vcGuideLine>(point.x, point.y, guide_->GetAngle());
    guide->SetLocked(static_cast<QCheckBox*>(Control(kLocked))->isChecked());
    // The move hands the new guide over. A null result means that none was added, so the document
    // is not marked modified for it.
    vcGuideLine* added = document_->AddGuide(std::move(guide), view_, redraw);
    if (added != nullptr)
        document_->MarkModified();
}

void uiGuidePropertiesDialog::OnCreateGuides()
{
    if (dz::util::RefuseUnreadableField(*this))
        return;
    ReadControls();
    if (guide_ == nullptr || document_ == nullptr)
        return;
    if (absolute_) {
        if (!WithinDrawingReach(newPosition_)) {
            RefuseFieldBeyondReach(*Control(kValue), kDrawingReach);
            return;
        }
        // Keeps a second guide from landing on the edited one: with the guide at 5, a typed 5.0005
        // is only 0.0005 away and nothing is added.
        if (std::fabs(newPosition_ - current_) < kSamePosition)
            return;
        const bool other = guide_->GetKind() != vcGuideLine::kVertical && guide_->GetKind() != vcGuideLine::kHorizontal;
        const gePoint2 own = guide_->GetPoint();
        gePoint2 point = own;
        if (guide_->GetKind() == vcGuideLine::kHorizontal)
            point.y = newPosition_;
        else if (!other)
            point.x = newPosition_;
        auto guide = std::make_unique<vcGuideLine>(point.x, point.y, guide_->GetAngle());
        guide->SetLocked(static_cast<QCheckBox*>(Control(kLocked))->isChecked());
        vcGuideLine* added = document_->AddGuide(std::move(guide), view_, true);
        if (added == nullptr)
            return;
        document_->MarkModified();
        // current_ has to change together with guide_, because later presses compare with it.
        // After going from 10 to 15, another press with 15 still typed adds nothing.
        current_ = newPosition_;
        edited_ = current_;
        // From now on the dialog edits the new guide.
        guide_ = added;
        FillControls();
        UpdateEnables();
        return;
    }
    // ReadControls ignores a count outside the limits and keeps the earlier one, so without this
    // test the row would silently get the old number of guides.
    if (RefuseFieldOutside(*Control(kCount), kMinCount, kMaxCount))
        return;
    // With no spacing the whole row would fall on the edited guide.
    if (Offset() == 0.0) {
        MessageBoxById(kZeroOffsetMessage, MB_USERICON);
        return;
    }
    // Testing the last guide covers the ones before it, which lie between it and the edited guide.
    // From 10 with count 3 and spacing 2 the row is 12, 14 and 16, and 16 is tested.
    if (!WithinDrawingReach(current_ + Count() * Offset())) {
        RefuseFieldBeyondReach(*Control(kValue), kDrawingReach);
        return;
    }
    // Added without redrawing, so that up to 999 guides cost a single refresh of the view
    // afterwards.
    for (int i = 1; i <= Count(); ++i)
        AddParallel(current_ + i * Offset(), false);
    if (view_ != nullptr)
        view_->InvalidateView(true);
}

void uiGuidePropertiesDialog::OnDeleteGuide()
{
    if (guide_ != nullptr && document_ != nullptr) {
        document_->DeleteGuide(view_, guide_, true);
        document_->MarkModified();
    }
    // Cleared because the pointer must not be used once the document has deleted the guide.
    guide_ = nullptr;
    done(kDeletedResult);
}

// Runs the dialog on the stack and ignores its result: the actions have already changed the
// document by the time it ends.
void dz::forms::ShowGuidePropertiesDialog(vcGuideLine& guide, vcDrawingView* view, vcDrawingDocument& document)
{
    uiGuidePropertiesDialog dialog(&guide, view, &document, QApplication::activeWindow());
    RunModal(dialog);
}
