#pragma once
// The profile form ("Trayectoria de perfil 2D"): the tool follows the
// selected vectors outside, inside or on them, down to a cut depth in
// passes, with an allowance, square or sharpened corners, holding tabs,
// ramps and leads (the last four on the option pages of
// uiProfileAdvancedTabs). Opened by command 32896, by the toolpath manager
// to edit a profile toolpath, and by the tab placement form when it closes
// (with the state the form handed over). Calculate runs
// uiProfileCalculation.
//
// CONTRACT
// - A new form proposes "Perfil %d"; after a successful Calculate it keeps
//   the toolpath's GUID, so that Calculate again replaces it.
// - A new form starts with ramping, lead-in and tabs off whatever the
//   settings say.
// - The form sets the program-wide marks of vector start points (with
//   "Usar puntos inicio vector") and of holding tabs (with tabs on); closing
//   it clears both.

#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/uiToolpathFormBase.h"

#include <memory>

class uiProfileAdvancedTabs;
class uiToolpathDialogData;

class DZ_EXPORT uiProfileMachineForm : public uiToolpathFormBase {
public:
    enum Control : int {
        kAllowanceUnit = 1086, kSideCaption = 1192, kOutside = 1001, kInside = 1003, kOn = 1004,
        kDirectionCaption = 1196, kClimb = 1194, kConventional = 1195, kAllowanceCaption = 1238, kAllowance = 1133,
        kKeepStartPoints = 1237, kPages = 1327,
    };
    enum Picture : int {
        kToolPicture = 278, kDepthPicture = 290, kOnConventional = 293, kOnClimb = 294, kOutsideConventional = 295,
        kOutsideClimb = 296, kInsideConventional = 297, kInsideClimb = 298,
    };

    static const std::vector<int>& Kinds();

    explicit uiProfileMachineForm(std::function<KorvaneCadDoc*()> openDocument);
    // With the state handed back by the tab placement form.
    uiProfileMachineForm(std::function<KorvaneCadDoc*()> openDocument, std::unique_ptr<uiToolpathDialogData> data);
    ~uiProfileMachineForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;
    void SetPanelItem(utTaskPanelItem* item) override;

    void OnCalculate();
    void OnClose() override;
    void OnSide(int profileType);
    void OnDirection(int direction);
    void OnKeepStartPoints();
    // "Editar secciones": the state to the tab placement form.
    void OnEditTabs();

    uiProfileRecords& Records() { return records_; }
    const uiProfileRecords& Records() const { return records_; }
    // The cut depth as typed (its absolute value).
    double TypedCutDepth() const;
    // How far from the origin the profile's cutter runs before any lead,
    // with the allowance as typed.
    double CutterReach() const;
    uiProfileAdvancedTabs* Pages() const { return pages_; }
    int ShownPicture() const;
    // Reads the form and its pages.
    void ReadControls() override;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    void LoadSettings();
    void SaveSettings() const;
    void RedrawView() const;
    // An allowance that would take the cutter beyond the drawing's reach:
    // named, and true.
    bool RefuseAllowanceBeyondReach();
    // The profile record with the allowance as typed (0 while its field is
    // disabled, as the calculation takes it).
    mcProfileParameterData TypedProfile() const;

    uiProfileRecords records_;
    std::unique_ptr<uiToolpathDialogData> pending_;
    uiProfileAdvancedTabs* pages_ = nullptr;
};
