#pragma once
// The vector texture form ("Trayectoria de textura"): rows of short strokes
// of random length, spacing, overlap and angle over the material, clipped
// to the selected closed vectors (or to the material), each cut as a
// shallow scoop. Sliders set how much each value varies; the settings can
// be saved to and loaded from texture definition files. Opened by command
// 33059 and by the toolpath manager to edit a texture toolpath; Calculate
// runs uiTextureCalculation and hands over to the 3D preview.
//
// CONTRACT
// - Calculate and "Guardar..." need a tool and valid values: length, depth
//   and stepover above 0 and an overlap above 0 and of at most 99 %. With a
//   tool they stay enabled, and pressed they name a value that is no number
//   or breaks its limit, with its text, and do nothing else. No value is
//   cut into its limits.
// - A definition read from a file is rescaled to the form's tool; a refused
//   file changes nothing.

#include "forms/toolpath/uiToolpathFormBase.h"
#include "machining/mcTextureParameterData.h"
#include "util/widgets/uiFileDialogs.h"

class DZ_EXPORT uiTextureForm : public uiToolpathFormBase {
public:
    enum Control : int {
        kStartDepth = 1182, kStartUnit = 1072, kSettingsCaption = 1214, kLengthCaption = 1215,
        kDepthCaption = 1216, kStepoverCaption = 1217, kOverlapCaption = 1218, kAngleCaption = 1219, kDepth = 1205,
        kDepthUnit = 1070, kDepthSlider = 1207, kDepthLabel = 1212, kLength = 1204, kLengthUnit = 1069,
        kLengthSlider = 1206, kLengthLabel = 1211, kOverlap = 1208, kOverlapSlider = 1210, kOverlapLabel = 1213,
        kStepover = 1131, kStepoverUnit = 1071, kStepoverSlider = 1209, kStepoverLabel = 1063, kAngle = 1005,
        kSaveTexture = 1179, kLoadTexture = 1180,
    };
    static constexpr int kMostOverlapPercent = 99;

    static const std::vector<int>& Kinds();

    explicit uiTextureForm(std::function<KorvaneCadDoc*()> openDocument);
    ~uiTextureForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    void OnCalculate();
    void OnSaveTexture();
    void OnLoadTexture();
    // The label of the slider that moved.
    void OnSliderMoved(int slider);

    // Reads the controls; whether the values and the tool allow a
    // calculation.
    bool Validate();
    // Names the first value Calculate and "Guardar..." cannot take; true
    // when one was named.
    bool RefuseValues();
    bool WriteTextureDefinition(const QString& path);
    bool ReadTextureDefinition(const QString& path);

    const mcTextureParameterData& Record() const { return record_; }
    const QString& LastTexturePath() const { return lastPath_; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override { Exchange(true); }

private:
    void BuildControls();
    void Exchange(bool save);
    void UpdateSliderLabel(int slider);
    void LoadSettings();
    void SaveSettings() const;
    // The file dialog's request: the texture filter, at the last file used
    // or the installation's default texture.
    uiFileDialogRequest TextureFileRequest() const;

    mcTextureParameterData record_;
    QString lastPath_;
};
