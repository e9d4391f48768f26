/*
 * Gives derived forms access to their controls by id: builders create child widgets and tag them,
 * and the getters and setters look them up again through Control. Setters skip an id that has no
 * control, so a form may leave out optional fields. The project is asked of the tool box host on
 * each use and not stored, so it can be null at any call. A shape is tested against the drawing's
 * reach before the caller changes the drawing.
 */
#include "forms/edit/widgets/uiEditForm.h"

#include "util/widgets/CFontCtrl.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "geometry/geDrawingReach.h"
#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiEditFormImages.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace dz::util;
using namespace dz::forms;

uiEditForm::uiEditForm() : utTaskPanelDlg(nullptr, 0)
{
    SetWantsEmptyToolbox(true);
}

// Judges the shape by its bounding box, X before Y, so a box beyond reach on both axes is blamed
// on an X field only. With reach R, a box from 0.5R to 1.5R has half length 0.5R and could fit if
// moved, so x is blamed; one from -1.5R to 1.5R has half length 1.5R and fits nowhere, so width is
// blamed.
bool uiEditForm::RefuseShapeBeyondReach(const vcCadObject& shape, const ShapeFields& fields)
{
    if (dz::cad::IsWithinDrawingReach(shape))
        return false;
    const geBox2& box = shape.GetBoundingBox();
    const bool acrossX = !WithinDrawingReach(box.minX) || !WithinDrawingReach(box.maxX);
    const bool acrossY = !WithinDrawingReach(box.minY) || !WithinDrawingReach(box.maxY);
    // Width stays the answer when the shape is refused although its box lies within reach on both
    // axes.
    int blamed = fields.width;
    if (acrossX)
        blamed = box.XLength() / 2.0 > kDrawingReach ? fields.width : fields.x;
    else if (acrossY)
        blamed = box.YLength() / 2.0 > kDrawingReach ? fields.height : fields.y;
    // A form without the blamed field shows no message, but the shape is still refused below.
    if (QWidget* field = Control(blamed))
        RefuseFieldBeyondReach(*field, kDrawingReach);
    return true;
}

QWidget* uiEditForm::Control(int id) const
{
    // findChildren searches nested widgets too and the first match wins, so ids must be unique
    // within the form.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

KorvaneCadDoc* uiEditForm::Document() const
{
    uiDrawingToolboxHost* host = DrawingToolboxHost();
    return host != nullptr ? host->Document() : nullptr;
}

bool uiEditForm::IsMetric() const
{
    return IsMetricUnits();
}

void uiEditForm::FocusView() const
{
    KorvaneCadDoc* document = Document();
    // The view is reached by a cast to QWidget, which gives null when there is no view or it is
    // not a widget; focus then stays put.
    if (auto* view = document != nullptr ? dynamic_cast<QWidget*>(document->GetCadView()) : nullptr)
        view->setFocus();
}

double uiEditForm::Number(int id) const
{
    return FieldNumber(Control(id));
}

void uiEditForm::SetNumber(int id, double value)
{
    if (QWidget* control = Control(id))
        SetFieldNumber(control, value, IsMetric(), -1);
}

int uiEditForm::Integer(int id) const
{
    return FieldInteger(Control(id));
}

void uiEditForm::SetInteger(int id, int value)
{
    if (QWidget* control = Control(id))
        SetFieldInteger(control, value);
}

QString uiEditForm::Text(int id) const
{
    const QWidget* control = Control(id);
    return control != nullptr ? WindowText(control) : QString();
}

void uiEditForm::SetText(int id, const QString& text)
{
    if (QWidget* control = Control(id))
        SetWindowText(control, text);
}

void uiEditForm::EnableControl(int id, bool on)
{
    if (QWidget* control = Control(id))
        control->setEnabled(on);
}

void uiEditForm::ShowControl(int id, bool on)
{
    if (QWidget* control = Control(id))
        control->setVisible(on);
}

void uiEditForm::Check(int id, bool on)
{
    // The cast gives null for a missing control as well as for one that is not a button, so both
    // are ignored here and read as unchecked in IsChecked.
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id)))
        button->setChecked(on);
}

bool uiEditForm::IsChecked(int id) const
{
    const auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button != nullptr && button->isChecked();
}

void uiEditForm::SetUnitsLabels(std::initializer_list<int> ids)
{
    const QString units = dz::resources::ResourceString(IsMetric() ? kUnitsMillimetres : kUnitsInches);
    for (int id : ids)
        SetText(id, units);
}

void uiEditForm::SetApplyButton(const ApplyButtonState& state)
{
    SetText(IDOK, dz::resources::ResourceString(state.editing ? kApplyText : kCreateText));
    EnableControl(IDOK, state.enabled);
}

QLabel* uiEditForm::AddLabel(int id, const QString& text, const QRect& geometry, bool bold)
{
    QLabel* label = bold ? new CBoldCtrl<QLabel>(text, this) : new QLabel(text, this);
    label->setGeometry(geometry);
    // A label without an id is plain decoration that the id-based setters are not meant to reach.
    if (id != kNoControlId)
        SetControlId(label, id);
    return label;
}

QLineEdit* uiEditForm::AddEdit(int id, const QRect& geometry)
{
    auto* edit = new QLineEdit(this);
    edit->setGeometry(geometry);
    SetControlId(edit, id);
    return edit;
}

QPushButton* uiEditForm::AddButton(int id, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, this);
    button->setGeometry(geometry);
    // Inside a dialog Qt makes push buttons auto-default, and Enter in a field could then press
    // one of them.
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

QRadioButton* uiEditForm::AddRadio(int id, const QString& text, const QRect& geometry, QButtonGroup* group,
                                   bool bold)
{
    QRadioButton* radio = bold ? new CBoldCtrl<QRadioButton>(text, this) : new QRadioButton(text, this);
    radio->setGeometry(geometry);
    SetControlId(radio, id);
    // The control id doubles as the group id, so the group's checkedId() can be used directly as a
    // control id.
    if (group != nullptr)
        group->addButton(radio, id);
    return radio;
}

uiSpinButton* uiEditForm::AddSpin(int id, const QRect& geometry)
{
    auto* spin = new uiSpinButton(this);
    spin->setGeometry(geometry);
    SetControlId(spin, id);
    return spin;
}

void uiEditForm::AddPicture(int id, const QPoint& at, bool shown)
{
    const QPixmap pixmap = EditFormPicture(id);
    // Without a picture no label is made, and a later ShowControl for this id does nothing.
    if (pixmap.isNull())
        return;
    auto* picture = new QLabel(this);
    picture->setPixmap(pixmap);
    picture->setGeometry(QRect(at, pixmap.size()));
    // The picture's number is also its control id, so a form can switch pictures with ShowControl.
    SetControlId(picture, id);
    // Hiding explicitly keeps the label hidden when the form itself is shown.
    picture->setVisible(shown);
}

void uiEditForm::AddLine(const QRect& geometry)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::Box);
    line->setGeometry(geometry);
}
