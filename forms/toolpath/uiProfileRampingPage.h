#pragma once
// The profile form's "RampaV." page: ramping down into each pass instead
// of plunging, smooth, zig-zag or spiral, over a distance or at an angle,
// or on the lead-in. A spiral cannot follow a lead-in: with a lead-in the
// spiral is disabled and a stored spiral is shown and read as zig-zag.

#include "forms/toolpath/uiProfilePage.h"

class DZ_EXPORT uiProfileRampingPage : public uiProfilePage {
public:
    enum Control : int {
        kRamping = 1000, kTypeCaption = 1329, kSmooth = 1001, kZigZag = 1002, kSpiral = 1003,
        kConstraintCaption = 1330, kOnLeadIn = 1357, kByDistance = 1331, kByAngle = 1332, kDistance = 1005,
        kDistanceUnit = 1336, kAngle = 1006, kDegrees = 1338, kMaxDistanceCaption = 1340, kMaxDistance = 1007,
        kMaxDistanceUnit = 1337,
    };
    enum Picture : int {
        kZigZagPicture = 383, kSmoothPicture = 384, kZigZagByDistance = 386, kZigZagByAngle = 387,
        kSmoothByDistance = 388, kSmoothByAngle = 390, kNoRamp = 393, kSpiralPicture = 394, kOnLeadInRamp = 395,
        kOnLeadInSmooth = 396,
    };
    static constexpr int kTemplate = 381;

    using uiProfilePage::uiProfilePage;
    void Exchange(bool save) override;
    bool UpdateControls() override;
    bool RefuseTypedValues() override;

protected:
    bool OnInitDialog() override;
};
