/*
 * Builds the snapping dialog by hand at fixed positions and carries values both ways between its
 * controls and the snap manager, the document's guide lines and the shared snap grid. The controls
 * are not kept as members; they are looked up by id whenever they are needed. A click on a check
 * box runs ReadControls, which writes the settings, and then UpdateEnables, which reads those
 * settings back to grey out the dependent controls. OK goes through RefuseValues first, then
 * ReadControls, and saves last. The guide and grid parts are passed over when the document has
 * none.
 */
#include "forms/edit/widgets/uiSnappingDialog.h"

#include "util/widgets/CFontCtrl.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "cad/vcSnapManager.h"
#include "geometry/geDrawingReach.h"
#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiTextRoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

using namespace dz::util;
using namespace dz::forms;

namespace {

// String ids of the unit names; ShowUnits picks one by the program's unit system.
constexpr int kUnitsMillimetres = 125;
constexpr int kUnitsInches = 126;

// Hands the widget back under its own type, so that a caller can go on setting it up, as is done
// with the OK button.
template <class Widget>
Widget* Place(Widget* widget, int id, const QRect& geometry)
{
    widget->setGeometry(geometry);
    SetControlId(widget, id);
    return widget;
}

} // namespace

uiSnappingDialog::uiSnappingDialog(vcSnapManager& manager, vcDrawingDocument* document, QWidget* parent)
    : QDialog(parent), manager_(manager), document_(document)
{
    // The order matters: the controls must exist before they are filled, and UpdateEnables looks
    // at the stored settings, not at the boxes, so it comes after ReadControls.
    BuildControls();
    FillControls();
    ReadControls();
    ShowUnits();
    UpdateEnables();
}

void uiSnappingDialog::BuildControls()
{
    setWindowTitle(QStringLiteral("Ajustes de Pinzamientos"));
    const auto box = [this](int id, const char* text, const QRect& geometry, bool bold) {
        QCheckBox* check = bold ? new CBoldCtrl<QCheckBox>(QString::fromUtf8(text), this)
                                : new QCheckBox(QString::fromUtf8(text), this);
        Place(check, id, geometry);
        // The clicked signal comes from the user and not from setChecked, so FillControls can set
        // the boxes one after another without a half-filled dialog being read back into the
        // settings.
        connect(check, &QCheckBox::clicked, this, [this] {
            ReadControls();
            UpdateEnables();
        });
    };
    box(kCursorText, "Muestra Texto en Cursor", {10, 8, 280, 20}, true);
    box(kGuides, "Guías de Capturas", {10, 34, 280, 20}, true);
    box(kGeometry, "Geometría de pinzamientos", {10, 60, 280, 20}, true);
    box(kObjectCentres, "Centro Objeto", {30, 82, 130, 20}, false);
    box(kEnds, "Punto Final", {160, 82, 130, 20}, false);
    box(kMidPoints, "Punto Medio", {30, 104, 130, 20}, false);
    box(kArcCentres, "Centro Arco", {160, 104, 130, 20}, false);
    box(kGrid, "Pinzamiento de Rejilla", {10, 132, 280, 20}, true);
    Place(new QLabel(QStringLiteral("Espaciado"), this), kSpacingLabel, {30, 156, 80, 20});
    Place(new QLineEdit(this), kSpacing, {112, 154, 80, 22});
    // The text here is a placeholder; ShowUnits replaces it while the dialog is being constructed.
    Place(new QLabel(QStringLiteral("pulgadas"), this), kSpacingUnits, {196, 156, 70, 20});
    box(kConstraints, "Dirección y Distancia de Pinzamientos", {10, 184, 290, 20}, true);
    box(kHorizontalVertical, "Pinzamiento horizontal y vertical", {30, 206, 270, 20}, false);
    box(kAngular, "Pinzamiento incrementos angulares", {30, 228, 270, 20}, false);
    Place(new QLabel(QStringLiteral("Paso de ángulo"), this), kAngleLabel, {50, 252, 100, 20});
    Place(new QLineEdit(this), kAngle, {152, 250, 70, 22});
    Place(new QLabel(QStringLiteral("Grados"), this), kDegrees, {226, 252, 60, 20});
    box(kLengths, "Distancia de pinzamiento", {30, 278, 270, 20}, false);
    auto* ok = Place(new QPushButton(QStringLiteral("Aceptar"), this), IDOK, {110, 308, 90, 26});
    ok->setDefault(true);
    // The template's size, grown where a text needs more room.
    resize(310, 344);
    GiveTextsRoom(*this);
    // Fixed only after GiveTextsRoom has run, since the size may have grown by then.
    setFixedSize(size());
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

QWidget* uiSnappingDialog::Control(int id) const
{
    // Searches all child widgets on each call and gives null for an id that none of them carries.
    // Most callers use the result unchecked, so an id used in the methods below must have been
    // placed in BuildControls.
    for (QWidget* child : findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

QCheckBox* uiSnappingDialog::Box(int id) const
{
    // Also null when the id belongs to a control that is not a check box.
    return qobject_cast<QCheckBox*>(Control(id));
}

void uiSnappingDialog::ShowUnits()
{
    SetWindowText(Control(kSpacingUnits), dz::resources::ResourceString(IsMetricUnits() ? kUnitsMillimetres : kUnitsInches));
}

void uiSnappingDialog::FillControls()
{
    vcSnapManager::Settings& settings = manager_.GetSettings();
    vcGeomSnap& geometry = manager_.GetGeomSnap();
    const bool metric = IsMetricUnits();
    Box(kCursorText)->setChecked(settings.cursorText);
    const vcGuideLineManager* guides = document_ != nullptr ? document_->FindGuideManager() : nullptr;
    Box(kGuides)->setChecked(guides != nullptr && guides->IsVisible());
    Box(kGeometry)->setChecked(settings.geometry);
    Box(kObjectCentres)->setChecked(geometry.objectCentres);
    Box(kEnds)->setChecked(geometry.ends);
    Box(kMidPoints)->setChecked(geometry.midPoints);
    Box(kArcCentres)->setChecked(geometry.arcCentres);
    if (document_ != nullptr && document_->FindSnapGrid() != nullptr) {
        const bool shown = vcSnapGrid::Shared().visible;
        Box(kGrid)->setChecked(shown);
        // Snapping is brought into line with the box at once: a hidden grid that still snapped
        // stops snapping as soon as the dialog is filled.
        vcSnapGrid::SetSnap(shown);
        SetFieldNumber(Control(kSpacing), vcSnapGrid::Shared().spacing, metric, -1);
    } else {
        // Without a grid the box shows the third, undecided state and the spacing stays blank;
        // ReadControls then leaves the grid settings alone whatever the box says.
        Box(kGrid)->setTristate(true);
        Box(kGrid)->setCheckState(Qt::PartiallyChecked);
        SetWindowText(Control(kSpacing), QStringLiteral(" "));
    }
    Box(kConstraints)->setChecked(settings.constraints);
    Box(kHorizontalVertical)->setChecked(settings.horizontalVertical);
    Box(kAngular)->setChecked(settings.angular);
    SetFieldNumber(Control(kAngle), settings.constraintAngle, metric, -1);
    Box(kLengths)->setChecked(settings.lengths);
}

void uiSnappingDialog::ReadControls()
{
    vcSnapManager::Settings& settings = manager_.GetSettings();
    vcGeomSnap& geometry = manager_.GetGeomSnap();
    bool redraw = false;
    settings.cursorText = Box(kCursorText)->isChecked();
    if (vcGuideLineManager* guides = document_ != nullptr ? document_->FindGuideManager() : nullptr) {
        const bool on = Box(kGuides)->isChecked();
        // Compared before SetVisible, because afterwards the two states would be equal and the
        // view would not be redrawn.
        redraw = redraw || on != guides->IsVisible();
        guides->SetVisible(on);
    }
    settings.geometry = Box(kGeometry)->isChecked();
    geometry.objectCentres = Box(kObjectCentres)->isChecked();
    geometry.ends = Box(kEnds)->isChecked();
    geometry.midPoints = Box(kMidPoints)->isChecked();
    geometry.arcCentres = Box(kArcCentres)->isChecked();
    if (document_ != nullptr && document_->FindSnapGrid() != nullptr) {
        const vcSnapGrid::Settings before = vcSnapGrid::Shared();
        const bool on = Box(kGrid)->checkState() == Qt::Checked;
        // A spacing the grid cannot take leaves the grid's own until OK
        // names it.
        const std::optional<double> typed = ReadFieldNumber(Control(kSpacing));
        // With a grid spacing of 10, a typed 0, -3 or unreadable text keeps 10, while a typed 5 is
        // taken if it lies within the drawing's reach.
        const double spacing = typed && *typed > 0.0 && WithinDrawingReach(*typed) ? *typed : before.spacing;
        const double step = IsMetricUnits() ? kSpacingRedrawMM : kSpacingRedrawInches;
        // Only the redraw depends on the step. In millimetres, going from 10 to 10.01 is stored
        // without a redraw, since 0.01 is not above 0.02; going from 10 to 10.5 redraws.
        redraw = redraw || on != before.visible || std::fabs(spacing - before.spacing) > step;
        // The one check box drives both showing the grid and snapping to it.
        vcSnapGrid::SetShared({on, on, spacing});
    }
    settings.constraints = Box(kConstraints)->isChecked();
    settings.horizontalVertical = Box(kHorizontalVertical)->isChecked();
    settings.angular = Box(kAngular)->isChecked();
    // An angle out of range leaves the one in use until OK names it.
    const std::optional<double> angle = ReadFieldNumber(Control(kAngle));
    // Both ends of the range are accepted; a typed -5 leaves the stored angle as it was.
    if (angle && *angle >= 0.0 && *angle <= vcSnapManager::kMaxConstraintAngle)
        settings.constraintAngle = *angle;
    settings.lengths = Box(kLengths)->isChecked();
    if (redraw) {
        // A null document, or one of another class, makes the cast null and the redraw is skipped.
        if (auto* project = dynamic_cast<KorvaneCadDoc*>(document_))
            project->RedrawView();
    }
}

void uiSnappingDialog::UpdateEnables()
{
    const vcSnapManager::Settings& settings = manager_.GetSettings();
    // The boxes keep their ticks while disabled, so switching geometry snapping on again brings
    // back the earlier choice.
    for (int id : {kObjectCentres, kEnds, kMidPoints, kArcCentres})
        Control(id)->setEnabled(settings.geometry);
    const bool hasGrid = document_ != nullptr && document_->FindSnapGrid() != nullptr;
    const vcSnapGrid::Settings& grid = vcSnapGrid::Shared();
    // The spacing can be edited while the grid is shown, or while a hidden grid snaps with a
    // usable spacing. Unticking the grid box clears both flags in ReadControls, so the three
    // spacing controls go grey.
    const bool spacing = hasGrid && (grid.visible || (grid.snap && grid.spacing > 0.0));
    for (int id : {kSpacingLabel, kSpacing, kSpacingUnits})
        Control(id)->setEnabled(spacing);
    for (int id : {kHorizontalVertical, kAngular, kLengths})
        Control(id)->setEnabled(settings.constraints);
    // The angle step depends on two boxes: the group's own and the one for angular steps.
    for (int id : {kAngleLabel, kAngle, kDegrees})
        Control(id)->setEnabled(settings.constraints && settings.angular);
}

bool uiSnappingDialog::RefuseValues()
{
    if (dz::util::RefuseUnreadableField(*this))
        return true;
    QWidget& spacing = *Control(kSpacing);
    // The range checks cover only enabled fields, as the user could not correct a disabled one and
    // OK would stay blocked.
    if (spacing.isEnabled()) {
        if (dz::util::RefuseFieldNotAboveZero(spacing))
            return true;
        if (!WithinDrawingReach(FieldNumber(&spacing))) {
            dz::util::RefuseFieldBeyondReach(spacing, kDrawingReach);
            return true;
        }
    }
    QWidget& angle = *Control(kAngle);
    return angle.isEnabled() && dz::util::RefuseFieldOutside(angle, 0.0, vcSnapManager::kMaxConstraintAngle);
}

void uiSnappingDialog::OnOK()
{
    // Refusing has to come first: ReadControls silently keeps the old value in place of a bad one,
    // so the user would never hear of it.
    if (RefuseValues())
        return;
    // Takes numbers typed since the last click on a check box; without this they would be missing
    // from what is saved below.
    ReadControls();
    manager_.GetGeomSnap().SaveSettings();
    if (document_ != nullptr && document_->FindSnapGrid() != nullptr)
        vcSnapGrid::SaveSettings();
    if (document_ != nullptr) {
        if (const vcGuideLineManager* guides = document_->FindGuideManager())
            guides->SaveSettings();
    }
    manager_.SaveSettings();
    accept();
}

// The result tells whether the dialog could be shown, not how it was closed.
bool dz::forms::ShowSnappingDialog(KorvaneCadDoc* document)
{
    vcSnapManager* manager = dz::cad::TheSnapManager();
    if (document == nullptr || manager == nullptr)
        return false;
    uiSnappingDialog dialog(*manager, document, QApplication::activeWindow());
    RunModal(dialog);
    return true;
}
