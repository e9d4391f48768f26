/*
 * Edits the lead record of the profile form: lead-in, its kind and measures, overcut and lead-out.
 * Clicks and typing go through ReadAndRefresh, while Exchange moves the values between controls
 * and record. ShownPicture and UpdateControls work from the record, but the refusal checks read
 * the fields themselves, since the form runs them before it reads its controls. The lead-in box
 * governs the rest: with it off the other inputs are greyed and their checks don't apply.
 */
#include "forms/toolpath/uiProfileLeadsPage.h"

#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "geometry/geDrawingReach.h"
#include "project/KorvaneCadDoc.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

// Pictures by k = 1 .. 8: straight plain, with lead-out, with overcut, with
// both; arc likewise.
constexpr int kPictures[] = {402, 401, 400, 399, 397, 405, 404, 403};

// A straight lead meets the contour at an angle from 0 (along it) to 90
// (square to it, the default); the calculation would draw any other angle
// square, so the page takes none other.
constexpr double kSquareLeadAngle = 90.0;

} // namespace

using namespace dz::util;

bool uiProfileLeadsPage::OnInitDialog()
{
    OnClick(controls_.BoldCheck(kLeadIn, QStringLiteral("Agregar rampa lateral"), QRect(4, 4, 200, 20)),
            [this] { ReadAndRefresh(); });
    // The two radios share one group, so ticking one clears the other.
    auto* kind = new QButtonGroup(this);
    OnClick(controls_.Radio(kStraight, QStringLiteral("Agregar rampa recta"), QRect(4, 26, 150, 20), kind),
            [this] { ReadAndRefresh(); });
    OnClick(controls_.Radio(kArc, QStringLiteral("Rampa tangencial"), QRect(4, 46, 150, 20), kind),
            [this] { ReadAndRefresh(); });
    const struct {
        int caption, edit, unit;
        const char* text;
        int y;
    } rows[] = {{kAngleCaption, kAngle, kDegrees, "Ángulo", 68},
                {kRadiusCaption, kRadius, kRadiusUnit, "Radio", 92},
                {kLengthCaption, kLength, kLengthUnit, "Longitud Rampa", 116}};
    for (const auto& row : rows) {
        controls_.Label(row.caption, QString::fromUtf8(row.text), QRect(4, row.y + 2, 96, 20));
        QLineEdit* edit = controls_.Edit(row.edit, QRect(100, row.y, 60, 22));
        // textEdited fires for the user's typing only. When Exchange fills the fields one after
        // another, no read starts halfway and overwrites record values not shown yet.
        connect(edit, &QLineEdit::textEdited, this, [this] { ReadAndRefresh(); });
        // Degrees are the same in both unit systems and get their text here; the other unit labels
        // stay empty until SetUnitsLabels below.
        controls_.Label(row.unit, row.unit == kDegrees ? QStringLiteral("grados") : QString(),
                        QRect(164, row.y + 2, 50, 20));
    }
    OnClick(controls_.Check(kLeadOut, QStringLiteral("Salir con rampa"), QRect(4, 140, 120, 20)),
            [this] { ReadAndRefresh(); });
    controls_.Label(kOvercutCaption, QStringLiteral("Distanc sobrecorte"), QRect(4, 164, 96, 20));
    QLineEdit* overcut = controls_.Edit(kOvercut, QRect(100, 162, 60, 22));
    connect(overcut, &QLineEdit::textEdited, this, [this] { ReadAndRefresh(); });
    controls_.Label(kOvercutUnit, QString(), QRect(164, 164, 50, 20));
    controls_.Picture(kStaticPicture, 200, 4, true);
    for (int picture : kPictures)
        controls_.Picture(picture, 200, 30, false);
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    SetUnitsLabels({kRadiusUnit, kLengthUnit, kOvercutUnit});
    return true;
}

void uiProfileLeadsPage::Exchange(bool save)
{
    mcLeadData& l = form_.Records().leads;
    if (save) {
        l.DoLeadIn = controls_.IsChecked(kLeadIn);
        l.DoLeadOut = controls_.IsChecked(kLeadOut);
        // Whatever is not straight is stored as an arc, even when neither radio is ticked.
        l.LeadType = controls_.IsChecked(kStraight) ? mcLeadData::kLinear : mcLeadData::kCircular;
        l.LeadLength = controls_.Number(kLength);
        l.LinearAngle = controls_.Number(kAngle);
        l.CircularRadius = controls_.Number(kRadius);
        l.OvercutDistance = controls_.Number(kOvercut);
        return;
    }
    controls_.SetChecked(kLeadIn, l.DoLeadIn);
    controls_.SetChecked(kLeadOut, l.DoLeadOut);
    // A lead type that is neither of the two leaves the radios as they are.
    if (l.LeadType == mcLeadData::kLinear)
        controls_.SetChecked(kStraight, true);
    else if (l.LeadType == mcLeadData::kCircular)
        controls_.SetChecked(kArc, true);
    SetLength(kAngle, l.LinearAngle);
    SetLength(kRadius, l.CircularRadius);
    SetLength(kLength, l.LeadLength);
    SetLength(kOvercut, l.OvercutDistance);
}

// Numbers the pictures from 1: lead-out adds 1, overcut 2 and an arc 4. An arc with overcut and no
// lead-out gives 1 + 2 + 4 = 7, so picture 404. The order of kPictures must match this sum.
// Without a lead-in, or with a length not above zero, the result is 0, which matches no picture.
int uiProfileLeadsPage::ShownPicture() const
{
    const mcLeadData& l = form_.Records().leads;
    if (!l.DoLeadIn || !(l.LeadLength > 0.0))
        return 0;
    const bool overcut = l.OvercutDistance > 0.0;
    int k = 1 + (l.DoLeadOut ? 1 : 0) + (overcut ? 2 : 0);
    if (l.LeadType != mcLeadData::kLinear)
        k += 4;
    return kPictures[k - 1];
}

bool uiProfileLeadsPage::RefuseTypedValues()
{
    // Each check stands only while its field is enabled: the lead-in on,
    // the angle for a straight lead, the radius for an arc.
    const auto refuse = [this](int id, const std::function<bool(QWidget&)>& check) {
        QWidget& field = *controls_.Find(id);
        return field.isEnabled() && check(field);
    };
    // The first refusal ends the chain, so the user is told of one field at a time. The reach
    // check comes last, when the length or radius it works with has passed its own check.
    return refuse(kLength, [](QWidget& f) { return RefuseFieldNotAboveZero(f); })
           || refuse(kAngle, [](QWidget& f) { return RefuseFieldOutside(f, 0.0, kSquareLeadAngle); })
           || refuse(kRadius, [](QWidget& f) { return RefuseFieldNotAboveZero(f); })
           || refuse(kOvercut, [](QWidget& f) { return RefuseFieldBelow(f, 0.0); }) || RefuseLeadBeyondReach();
}

bool uiProfileLeadsPage::RefuseLeadBeyondReach()
{
    // A straight lead takes the cutter its length away from the toolpath, an
    // arc lead at most the arc's diameter: from the toolpath's farthest
    // coordinate, that must stay within the drawing's reach, or the toolpath
    // could not be stored with the project.
    if (!controls_.Find(kLength)->isEnabled())
        return false;
    // The radio and the fields are read directly, as the record may not have been refreshed yet. A
    // straight lead of length 10 counts as 10 away from the toolpath, an arc of radius 10 as 20,
    // and the field named is the one that sets that distance.
    const bool straight = controls_.IsChecked(kStraight);
    QWidget& field = *controls_.Find(straight ? kLength : kRadius);
    const double away = straight ? FieldNumber(&field) : 2.0 * FieldNumber(&field);
    return uiToolpathForm::RefuseFieldTakingCutterBeyondReach(form_.CutterReach(), field, away);
}

bool uiProfileLeadsPage::UpdateControls()
{
    const int shown = ShownPicture();
    for (int picture : kPictures)
        SetImageState(picture, picture == shown ? 1 : 0, true);
    const mcLeadData& l = form_.Records().leads;
    const bool on = l.DoLeadIn;
    const bool straight = l.LeadType == mcLeadData::kLinear;
    // These serve both kinds of lead, so they follow the lead-in box alone; the angle and the
    // radius below also depend on the kind.
    for (int id : {kStraight, kArc, kLengthCaption, kLength, kLengthUnit, kLeadOut, kOvercutCaption, kOvercut,
                   kOvercutUnit})
        controls_.Enable(id, on);
    for (int id : {kAngleCaption, kAngle, kDegrees})
        controls_.Enable(id, on && straight);
    for (int id : {kRadiusCaption, kRadius, kRadiusUnit})
        controls_.Enable(id, on && !straight);
    return true;
}
