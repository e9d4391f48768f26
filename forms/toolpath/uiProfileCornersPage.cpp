/*
 * Edits two corner options straight in the form's profile record and shows what they mean for the
 * current tool. A click stores its option and then has the whole form refreshed, because
 * sharpening also decides whether the form's allowance can be used. UpdateControls works from the
 * record, the tool and the typed cut depth, and picks the picture, the enabled boxes and the
 * clearance text. The clearance is only shown, never stored.
 */
#include "forms/toolpath/uiProfileCornersPage.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "machining/mcProfileToolpathData.h"
#include "machining/mcTool.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <QCheckBox>

using namespace dz::util;

bool uiProfileCornersPage::OnInitDialog()
{
    OnClick(controls_.Check(kSquareCorners, QStringLiteral("Esquinas externas vivas"), QRect(4, 4, 180, 20)), [this] {
        form_.Records().profile.SquareCorners = controls_.IsChecked(kSquareCorners);
        form_.UpdateControls();
    });
    OnClick(controls_.Check(kCornerSharpen, QStringLiteral("Esquinas internas vivas (3D)"), QRect(4, 28, 180, 20)),
            [this] {
                form_.Records().profile.CornerSharpen = controls_.IsChecked(kCornerSharpen);
                form_.UpdateControls();
                if (KorvaneCadDoc* document = form_.Document())
                    document->RedrawView();
            });
    controls_.Label(kClearanceCaption, QStringLiteral("Holgura de la herramienta"), QRect(4, 56, 160, 20));
    controls_.Edit(kClearance, QRect(4, 78, 70, 22));
    controls_.Label(kClearanceUnit, QString(), QRect(78, 80, 50, 20));
    for (int picture : {kSquareOnly, kNeither, kSharpOnly, kBoth})
        controls_.Picture(picture, 184, 4, false);
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // The clearance is a result, so the user can't type in it; UpdateControls still enables or
    // greys it.
    if (auto* clearance = controls_.Find(kClearance))
        clearance->setProperty("readOnly", true);
    SetUnitsLabels({kClearanceUnit});
    Exchange(false);
    Exchange(true);
    return true;
}

void uiProfileCornersPage::Exchange(bool save)
{
    mcProfileParameterData& p = form_.Records().profile;
    if (save) {
        p.SquareCorners = controls_.IsChecked(kSquareCorners);
        p.CornerSharpen = controls_.IsChecked(kCornerSharpen);
        return;
    }
    controls_.SetChecked(kSquareCorners, p.SquareCorners);
    controls_.SetChecked(kCornerSharpen, p.CornerSharpen);
}

int uiProfileCornersPage::ShownPicture() const
{
    const mcProfileParameterData& p = form_.Records().profile;
    // A ticked box is not enough: without a tool and profile that allow sharpening, the picture
    // shows the corners unsharpened while the record keeps the choice.
    const bool sharp = p.CornerSharpen && uiProfileCalculation::IsCornerSharpeningPossible(form_.Tool(), p);
    if (sharp)
        return p.SquareCorners ? kBoth : kSharpOnly;
    return p.SquareCorners ? kSquareOnly : kNeither;
}

bool uiProfileCornersPage::UpdateControls()
{
    const int shown = ShownPicture();
    for (int picture : {kSquareOnly, kNeither, kSharpOnly, kBoth})
        SetImageState(picture, picture == shown ? 1 : 0, true);
    const mcProfileParameterData& p = form_.Records().profile;
    const mcTool* tool = form_.Tool();
    const bool possible = uiProfileCalculation::IsCornerSharpeningPossible(tool, p);
    controls_.Enable(kSquareCorners, p.ProfileType != mcProfileToolpathData::kOnTheLine);
    controls_.Enable(kCornerSharpen, possible);
    // The depth comes from the form's field, not the record: typing a depth refreshes the pages
    // without reading the controls first, so the record may still hold the old depth.
    const double depth = form_.TypedCutDepth();
    const bool clearance = tool != nullptr && possible && p.CornerSharpen && depth > 0.0;
    for (int id : {kClearanceCaption, kClearance, kClearanceUnit})
        controls_.Enable(id, clearance);
    QString text = QStringLiteral(" ");
    if (clearance) {
        const bool metric = IsMetricUnits();
        const double radius = tool->GetRadius(metric);
        // With a radius of 4 at the cut depth and a flat radius of 0.5 the clearance is 3.5, shown
        // for a tool of radius 6. A result above the tool's own radius leaves the field blank.
        const double value = tool->GetRadiusAtDepth(static_cast<float>(depth), metric) - tool->GetFlatRadius(metric);
        if (value <= radius)
            text = FormatUserLength(value);
    }
    controls_.SetText(kClearance, text);
    return true;
}
