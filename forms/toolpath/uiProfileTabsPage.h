#pragma once
// The profile form's "Lengüetas" page: holding tabs on or off, their
// length, thickness and 3D shape, and "Editar secciones", which hands the
// form over to the tab placement form. Tabs cannot be used with sharpened
// inner corners; while they are on, the 2D view shows the vectors' tabs.

#include "forms/toolpath/uiProfilePage.h"

class DZ_EXPORT uiProfileTabsPage : public uiProfilePage {
public:
    enum Control : int {
        kUseTabs = 1000, kLength = 1186, kLengthCaption = 1233, kThickness = 1189, kThicknessCaption = 1234,
        k3dTabs = 1236, kEditTabs = 1235, kLengthUnit = 1328, kThicknessUnit = 1201,
    };
    static constexpr int kTemplate = 379;

    using uiProfilePage::uiProfilePage;
    void Exchange(bool save) override;
    bool UpdateControls() override;
    bool RefuseTypedValues() override;

protected:
    bool OnInitDialog() override;
};
