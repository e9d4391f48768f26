/*
 * Edits the tab settings in the form's profile record and decides whether contours show their
 * tabs. Clicking the switch stores just that flag, refreshes the page and redraws the drawing; the
 * length, thickness and 3D choice reach the record through Exchange(true). Corner sharpening takes
 * precedence over tabs.
 */
#include "forms/toolpath/uiProfileTabsPage.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "util/widgets/uiNumberFields.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr int kPictures[] = {380, 381, 382};

} // namespace

using namespace dz::util;

bool uiProfileTabsPage::OnInitDialog()
{
    OnClick(controls_.BoldCheck(kUseTabs, QStringLiteral(" Agregar lengüetas a la trayectoria"), QRect(4, 4, 230, 20)),
            [this] {
                // The order matters: UpdateControls reads this flag from the record and sets the
                // mark for showing tabs, which has to be in place before the redraw.
                form_.Records().profile.UseTabs = controls_.IsChecked(kUseTabs);
                UpdateControls();
                if (KorvaneCadDoc* document = form_.Document())
                    document->RedrawView();
            });
    controls_.Label(kLengthCaption, QStringLiteral("Longitud"), QRect(4, 30, 70, 20));
    controls_.Edit(kLength, QRect(76, 28, 68, 22));
    controls_.Label(kLengthUnit, QString(), QRect(148, 30, 50, 20));
    controls_.Label(kThicknessCaption, QStringLiteral("Grosor"), QRect(4, 56, 70, 20));
    controls_.Edit(kThickness, QRect(76, 54, 68, 22));
    controls_.Label(kThicknessUnit, QString(), QRect(148, 56, 50, 20));
    controls_.Check(k3dTabs, QStringLiteral("Crear secciones 3D"), QRect(4, 82, 160, 20));
    OnClick(controls_.Button(kEditTabs, QStringLiteral("Editar secciones"), QRect(4, 108, 130, 24)),
            [this] { form_.OnEditTabs(); });
    int x = 190;
    for (int picture : kPictures) {
        controls_.Picture(picture, x, 30, true);
        x += 14;
    }
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    SetUnitsLabels({kLengthUnit, kThicknessUnit});
    return true;
}

void uiProfileTabsPage::Exchange(bool save)
{
    mcProfileParameterData& p = form_.Records().profile;
    if (save) {
        p.UseTabs = controls_.IsChecked(kUseTabs);
        p.TabLength = controls_.Number(kLength);
        p.TabThickness = controls_.Number(kThickness);
        p.Tabs3D = controls_.IsChecked(k3dTabs);
        return;
    }
    controls_.SetChecked(kUseTabs, p.UseTabs);
    SetLength(kLength, p.TabLength);
    SetLength(kThickness, p.TabThickness);
    controls_.SetChecked(k3dTabs, p.Tabs3D);
}

// Fields are disabled while tabs are off or overruled by sharpening, so a zero left in them does
// not stop the calculation then.
bool uiProfileTabsPage::RefuseTypedValues()
{
    // A tab of no length or height would leave the part unheld.
    for (int id : {kLength, kThickness}) {
        QWidget& field = *controls_.Find(id);
        if (field.isEnabled() && RefuseFieldNotAboveZero(field))
            return true;
    }
    return false;
}

bool uiProfileTabsPage::UpdateControls()
{
    const mcProfileParameterData& p = form_.Records().profile;
    // The sharpening choice alone does not lock the tabs; it must also be possible with the
    // current tool and profile.
    const bool sharpen = p.CornerSharpen && uiProfileCalculation::IsCornerSharpeningPossible(form_.Tool(), p);
    controls_.Enable(kUseTabs, !sharpen);
    // UseTabs itself stays untouched, so the tabs return once sharpening no longer applies.
    const bool tabs = p.UseTabs && !sharpen;
    for (int id : {kLength, kLengthCaption, kThickness, kThicknessCaption, k3dTabs, kEditTabs, kLengthUnit,
                   kThicknessUnit})
        controls_.Enable(id, tabs);
    // A static shared by all contours: it takes the effective state, so sharpening hides the tabs
    // even while UseTabs is true.
    vcCadContour::s_showTabs = tabs;
    return true;
}
