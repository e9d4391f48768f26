#pragma once
// The drilling form ("Trayectoria de taladro"): a hole at the centre of
// every selected closed vector, from a start depth to a cut depth in one
// plunge or in pecks of the tool's stepdown with a retract gap. Opened by
// command 33067 and by the toolpath manager to edit a drilling toolpath;
// Calculate runs uiDrillCalculation.
//
// CONTRACT
// - A new form proposes "Taladro %d"; a successful Calculate of a new
//   toolpath leaves the form new (a second Calculate adds another); a
//   failed Calculate of an edited toolpath removes it and its preview and
//   makes the form new.
// - Settings (section "uiDrillForm"), the position data ("Material") and
//   the default tool ("Drilling.default") are loaded by a new form and saved
//   after each successful Calculate.

#include "forms/toolpath/uiToolpathFormBase.h"
#include "machining/mcDrillingParameterData.h"

class DZ_EXPORT uiDrillForm : public uiToolpathFormBase {
public:
    enum Control : int {
        kPeckDrill = 1000, kRetractCaption = 1242, kRetractGap = 1186, kRetractUnit = 1086, kPeckCaption = 1243,
        kPeckDepth = 1245, kPeckNote = 1244,
    };
    enum Picture : int { kDepthPicture = 290, kToolPicture = 278 };

    static const std::vector<int>& Kinds();

    explicit uiDrillForm(std::function<KorvaneCadDoc*()> openDocument);
    ~uiDrillForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    void OnCalculate();
    void OnPeckDrill();

    const mcDrillingParameterData& Record() const { return record_; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override { Exchange(true); }

private:
    void BuildControls();
    void Exchange(bool save);
    void UpdatePeckDepthLabel();
    void LoadSettings();
    void SaveSettings() const;

    mcDrillingParameterData record_;
};
