/*
 * Edits the form's ramping record and keeps it compatible with the lead-in chosen in the leads
 * record. A click on the main switch, a ramp kind, a constraint or the lead-in box reads the whole
 * page into the record, then refreshes pictures and enabled fields from the record, not from the
 * controls. Exchange(true) therefore has to run before UpdateControls, and the leads record has to
 * be current before both. RefuseTypedValues works on the fields themselves and relies on the
 * enabling that UpdateControls left behind.
 */
#include "forms/toolpath/uiProfileRampingPage.h"

#include "forms/toolpath/uiProfileMachineForm.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLineEdit>

#include <algorithm>
#include <vector>
#include <QCheckBox>
#include <QRadioButton>

namespace {

// UpdateControls hides what is not chosen by walking this list, so a picture missing here would be
// neither created nor switched.
constexpr int kPictures[] = {383, 384, 386, 387, 388, 390, 393, 394, 395, 396};

// The steepest ramp the calculation takes, in degrees.
constexpr double kSteepestRampAngle = 89.0;

} // namespace

using namespace dz::util;

bool uiProfileRampingPage::OnInitDialog()
{
    OnClick(controls_.BoldCheck(kRamping, QStringLiteral("Agregar rampa de entrada vertical"), QRect(4, 4, 230, 20)),
            [this] { ReadAndRefresh(); });
    controls_.BoldLabel(kTypeCaption, QStringLiteral("Tipo"), QRect(4, 26, 60, 18));
    // The kinds and the constraints each get their own group, so that choosing a kind does not
    // uncheck the chosen constraint.
    auto* type = new QButtonGroup(this);
    const std::pair<int, const char*> types[] = {{kSmooth, "Suave"}, {kZigZag, "Zigzag"}, {kSpiral, "Espiral"}};
    int x = 4;
    for (const auto& [id, text] : types) {
        OnClick(controls_.Radio(id, QString::fromUtf8(text), QRect(x, 44, 72, 20), type), [this] { ReadAndRefresh(); });
        x += 74;
    }
    controls_.BoldLabel(kConstraintCaption, QStringLiteral("Especificar rampa..."), QRect(4, 68, 150, 18));
    OnClick(controls_.BoldCheck(kOnLeadIn, QStringLiteral("Rampa a la entrada"), QRect(4, 86, 150, 20)),
            [this] { ReadAndRefresh(); });
    auto* constraint = new QButtonGroup(this);
    OnClick(controls_.Radio(kByDistance, QStringLiteral("Distancia"), QRect(4, 108, 90, 20), constraint),
            [this] { ReadAndRefresh(); });
    // The radios on the edits' left name them.
    SetFieldName(controls_.Edit(kDistance, QRect(96, 107, 60, 22)), QStringLiteral("Distancia"));
    controls_.Label(kDistanceUnit, QString(), QRect(160, 110, 50, 20));
    OnClick(controls_.Radio(kByAngle, QStringLiteral("Ángulo"), QRect(4, 132, 90, 20), constraint),
            [this] { ReadAndRefresh(); });
    SetFieldName(controls_.Edit(kAngle, QRect(96, 131, 60, 22)), QStringLiteral("Ángulo"));
    controls_.Label(kDegrees, QStringLiteral("grados"), QRect(160, 134, 50, 20));
    controls_.Label(kMaxDistanceCaption, QStringLiteral("Distancia"), QRect(24, 158, 70, 20));
    controls_.Edit(kMaxDistance, QRect(96, 155, 60, 22));
    controls_.Label(kMaxDistanceUnit, QString(), QRect(160, 158, 50, 20));
    for (int picture : kPictures)
        controls_.Picture(picture, 200, 30, false);
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    SetUnitsLabels({kDistanceUnit, kMaxDistanceUnit});
    return true;
}

// Loading is not read-only: both directions correct the record where a spiral or a ramp on the
// lead-in does not fit the leads record.
void uiProfileRampingPage::Exchange(bool save)
{
    mcRampingData& r = form_.Records().ramping;
    const bool leadIn = form_.Records().leads.DoLeadIn;
    if (save) {
        r.DoRamping = controls_.IsChecked(kRamping);
        // If none of the three radios is checked, the record keeps the kind it had; the constraint
        // below works the same way.
        if (controls_.IsChecked(kSmooth))
            r.RampingType = mcRampingData::kSmooth;
        else if (controls_.IsChecked(kZigZag))
            r.RampingType = mcRampingData::kZigZag;
        else if (controls_.IsChecked(kSpiral))
            r.RampingType = mcRampingData::kSpiral;
        if (leadIn && r.RampingType == mcRampingData::kSpiral)
            r.RampingType = mcRampingData::kZigZag;
        if (controls_.IsChecked(kByDistance))
            r.RampingConstraint = mcRampingData::kByDistance;
        else if (controls_.IsChecked(kByAngle))
            r.RampingConstraint = mcRampingData::kByAngle;
        r.RampOnLeadIn = controls_.IsChecked(kOnLeadIn);
        // This comes after the spiral has been replaced. With a lead-in, a checked spiral and the
        // lead-in box ticked, the kind is zig-zag by now, so the tick survives; tested earlier, it
        // would be lost.
        if (!leadIn || r.RampingType == mcRampingData::kSpiral)
            r.RampOnLeadIn = false;
        // All three numbers are read even from disabled fields, so a typed angle is kept while the
        // user tries the distance.
        r.RampingDistance = controls_.Number(kDistance);
        r.RampingAngle = controls_.Number(kAngle);
        r.RampingAngleMaxDistance = controls_.Number(kMaxDistance);
        return;
    }
    controls_.SetChecked(kRamping, r.DoRamping);
    if (leadIn && r.RampingType == mcRampingData::kSpiral)
        r.RampingType = mcRampingData::kZigZag;
    // The record's kind is the index here, so the order must match the numbering in mcRampingData.
    // A value outside 0 to 2 leaves the radios as they are.
    const int types[] = {kSmooth, kZigZag, kSpiral};
    if (r.RampingType >= 0 && r.RampingType <= 2)
        controls_.SetChecked(types[r.RampingType], true);
    // Any constraint other than by angle is shown as by distance.
    controls_.SetChecked(r.RampingConstraint == mcRampingData::kByAngle ? kByAngle : kByDistance, true);
    if (!leadIn || r.RampingType == mcRampingData::kSpiral)
        r.RampOnLeadIn = false;
    controls_.SetChecked(kOnLeadIn, r.RampingType != mcRampingData::kSpiral && r.RampOnLeadIn);
    SetLength(kDistance, r.RampingDistance);
    // The angle borrows the length format, so its decimals also follow the units: 3 in metric, 4
    // in inches.
    SetLength(kAngle, r.RampingAngle);
    SetLength(kMaxDistance, r.RampingAngleMaxDistance);
}

// The chain stops at the first refused field, so one value is named at a time. Find is
// dereferenced without a test, so the page's controls must have been built before this is called.
bool uiProfileRampingPage::RefuseTypedValues()
{
    // A distance of 0 ramps along the whole contour and a longest leg of 0
    // sets no limit; below 0 they mean nothing. Each check stands only
    // while its field is enabled (the ramp's kind and constraint).
    const auto refuse = [this](int id, const std::function<bool(QWidget&)>& check) {
        QWidget& field = *controls_.Find(id);
        return field.isEnabled() && check(field);
    };
    return refuse(kDistance, [](QWidget& f) { return RefuseFieldBelow(f, 0.0); })
           || refuse(kAngle, [](QWidget& f) { return RefuseFieldNotAboveZero(f) || RefuseFieldAbove(f, kSteepestRampAngle); })
           || refuse(kMaxDistance, [](QWidget& f) { return RefuseFieldBelow(f, 0.0); });
}

bool uiProfileRampingPage::UpdateControls()
{
    const mcRampingData& r = form_.Records().ramping;
    const bool leadIn = form_.Records().leads.DoLeadIn;
    const bool spiral = r.RampingType == mcRampingData::kSpiral;
    const bool smooth = r.RampingType == mcRampingData::kSmooth;
    // a: the lead-in sets the ramp, so neither distance nor angle applies. b: the angle applies.
    // c: the longest leg applies too, which smooth ramps do not use. Zig-zag by angle off the
    // lead-in gives a false, b and c true; the same with smooth gives c false.
    const bool a = r.RampOnLeadIn && !spiral;
    const bool b = !a && r.RampingConstraint == mcRampingData::kByAngle;
    const bool c = b && !smooth;
    std::vector<int> shown;
    if (!r.DoRamping) {
        shown = {kNoRamp};
    } else {
        // The kind's own picture comes first, then at most one for the constraint or the lead-in.
        // Smooth by angle shows 384 and 390, smooth on the lead-in 384 and 396, a spiral just 394.
        shown.push_back(smooth ? kSmoothPicture : spiral ? kSpiralPicture : kZigZagPicture);
        const bool byAngle = r.RampingConstraint == mcRampingData::kByAngle;
        if (leadIn && a)
            shown.push_back(smooth ? kOnLeadInSmooth : kOnLeadInRamp);
        else if (smooth)
            shown.push_back(byAngle ? kSmoothByAngle : kSmoothByDistance);
        else if (!spiral)
            shown.push_back(byAngle ? kZigZagByAngle : kZigZagByDistance);
    }
    for (int picture : kPictures)
        SetImageState(picture, std::find(shown.begin(), shown.end(), picture) != shown.end() ? 1 : 0, true);

    const int all[] = {kTypeCaption, kSmooth, kZigZag, kSpiral, kConstraintCaption, kOnLeadIn, kByDistance,
                       kByAngle, kDistance, kDistanceUnit, kAngle, kDegrees, kMaxDistanceCaption, kMaxDistance,
                       kMaxDistanceUnit};
    // Only the main switch stays usable. Disabling the number fields also takes them out of
    // RefuseTypedValues, so a bad number left in one cannot block the calculation.
    if (!r.DoRamping) {
        for (int id : all)
            controls_.Enable(id, false);
        return true;
    }
    for (int id : {kTypeCaption, kSmooth, kZigZag})
        controls_.Enable(id, true);
    controls_.Enable(kSpiral, !leadIn);
    // A spiral uses neither constraint, so everything below the kinds is disabled, whatever b and
    // c say.
    if (spiral) {
        for (int id : {kConstraintCaption, kOnLeadIn, kByDistance, kByAngle, kDistance, kDistanceUnit, kAngle,
                       kDegrees, kMaxDistanceCaption, kMaxDistance, kMaxDistanceUnit})
            controls_.Enable(id, false);
        return true;
    }
    controls_.Enable(kConstraintCaption, true);
    controls_.Enable(kOnLeadIn, leadIn);
    controls_.Enable(kByDistance, !a);
    controls_.Enable(kByAngle, !a);
    // Distance and angle are never enabled together: b implies not a, and with a true both stay
    // disabled.
    controls_.Enable(kDistance, !a && !b);
    controls_.Enable(kDistanceUnit, !a && !b);
    controls_.Enable(kAngle, b);
    controls_.Enable(kDegrees, b);
    for (int id : {kMaxDistanceCaption, kMaxDistance, kMaxDistanceUnit})
        controls_.Enable(id, c);
    return true;
}
