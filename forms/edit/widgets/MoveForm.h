#pragma once
// "Mover selección": moves the selection so that an anchor point of its box
// lands on typed coordinates (absolute), or by a typed offset (relative).
// The anchor and the mode are kept for the rest of the run.

#include "forms/edit/widgets/uiTransformForm.h"

class DZ_EXPORT MoveForm : public uiTransformForm {
public:
    static constexpr int kTemplateId = 230;
    static constexpr int kTitleString = 164;
    static constexpr int kImageId = 230;
    enum Id : int {
        kModeCaption = 1569, kAbsolute = 1567, kRelative = 1568, kXLabel = 1076, kYLabel = 1077, kX = 1096,
        kY = 1097, kXUnits = 1069, kYUnits = 1070,
    };

    // What outlives the form: the anchor (centre) and the mode (absolute).
    struct Values {
        int anchor = 4;
        bool absolute = true;
    };
    static Values& Program();
    static void ResetValues() { Program() = Values(); }

    MoveForm();
    ~MoveForm() override;

    bool UpdateControls() override;
    void ShowValues();
    // "Aplicar".
    void Apply();

protected:
    bool OnInitDialog() override;
    int& ReentryCount() override;
    void Refresh() override { ShowValues(); }

private:
    void BuildControls();
    void ReadData();
};
