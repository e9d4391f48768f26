#pragma once
// "Rotar": turns the selection by a typed angle (degrees, counter-clockwise
// positive) about an anchor point of its box. Repeated applies turn about
// the same point until the selection or the anchor changes; bitmaps cannot
// be turned and are deselected with message 425.

#include "forms/edit/widgets/uiTransformForm.h"
#include "geometry/gePoint2.h"

class DZ_EXPORT RotateForm : public uiTransformForm {
public:
    static constexpr int kTemplateId = 232;
    static constexpr int kTitleString = 184;
    static constexpr int kImageId = 232;
    static constexpr int kBitmapsNotRotated = 425;
    static constexpr unsigned kMessageType = 128;
    enum Id : int { kAngleCaption = 1108, kAngle = 1107 };

    struct Values {
        int anchor = 4;
    };
    static Values& Program();
    static void ResetValues() { Program() = Values(); }

    RotateForm();

    bool UpdateControls() override;
    // "Aplicar".
    void Apply();
    const gePoint2& Centre() const { return centre_; }

protected:
    bool OnInitDialog() override;
    int& ReentryCount() override;
    void Refresh() override { ReadData(); }
    void BeforeSelectionChange() override { centre_.SetInvalid(); }

private:
    void BuildControls();
    void ReadData();

    gePoint2 centre_;
};
