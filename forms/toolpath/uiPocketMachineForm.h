#pragma once
// The pocket form ("Trayectoria de vaciado"): clears the area inside
// the selected closed vectors by offsets or raster lines, with an optional
// profile pass, climb or conventional, with optional ramped plunges. Opened
// by command 33029 and by the toolpath manager to edit a pocket toolpath;
// Calculate runs uiPocketCalculation under a progress bar with Cancel.
//
// CONTRACT
// - A new form proposes "Vaciado %d"; after a successful Calculate that
//   does not hand over to the 3D preview it keeps the toolpath's GUID, so
//   that Calculate again replaces it.
// - Settings (section "uiPocketMachineForm"), the position data
//   ("Material") and the default tool ("PocketMachine.default") are loaded
//   by a new form and saved after each successful Calculate.

#include "forms/toolpath/uiToolpathFormBase.h"
#include "machining/mcPocketParameterData.h"

class DZ_EXPORT uiPocketMachineForm : public uiToolpathFormBase {
public:
    enum Control : int {
        kPocketCaption = 1192, kOffset = 1454, kRaster = 1455, kDirectionCaption = 1196, kClimb = 1194,
        kConventional = 1195, kAngleCaption = 1456, kRasterAngle = 1457, kDegrees = 1458, kProfileCaption = 1461,
        kProfilePass = 1459, kAllowanceCaption = 1462, kProfileAllowance = 1463, kAllowanceUnit = 1189,
        kRamping = 1460, kRampCaption = 1464, kRampDistance = 1005, kRampUnit = 1190,
    };
    enum Picture : int {
        kOffsetConventional = 291, kOffsetClimb = 292, kRasterOnly = 439, kRasterProfileConventional = 440,
        kRasterProfileClimb = 441, kRasterAllowanceConventional = 442, kRasterAllowanceClimb = 443, kRampPicture = 386,
    };

    static const std::vector<int>& Kinds();

    explicit uiPocketMachineForm(std::function<KorvaneCadDoc*()> openDocument);
    ~uiPocketMachineForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    void OnCalculate();
    void OnClimb();
    void OnConventional();
    // Clicks on the style radios and the ramp check box, a new profile pass
    // or allowance: the controls read, then refreshed.
    void OnOptionChanged();

    const mcPocketParameterData& Record() const { return record_; }
    // The picture shown (0 when none).
    int ShownPicture() const;

protected:
    bool OnInitDialog() override;
    void ReadControls() override { Exchange(true); }

private:
    void BuildControls();
    void Exchange(bool save);
    void LoadSettings();
    void SaveSettings() const;

    mcPocketParameterData record_;
    int directionIndex_ = 0;
};
