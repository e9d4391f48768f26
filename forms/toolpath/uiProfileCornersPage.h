#pragma once
// The profile form's "Esquinas" page: square outer corners, and sharpened
// inner corners for pointed tools ("Esquinas internas vivas (3D)") with the
// clearance such a tool leaves at the cut depth.

#include "forms/toolpath/uiProfilePage.h"

class DZ_EXPORT uiProfileCornersPage : public uiProfilePage {
public:
    enum Control : int {
        kSquareCorners = 1239, kCornerSharpen = 1240, kClearanceCaption = 1241, kClearance = 1134,
        kClearanceUnit = 1087,
    };
    enum Picture : int { kSquareOnly = 336, kNeither = 337, kSharpOnly = 338, kBoth = 339 };
    static constexpr int kTemplate = 380;

    using uiProfilePage::uiProfilePage;
    void Exchange(bool save) override;
    bool UpdateControls() override;
    int ShownPicture() const;

protected:
    bool OnInitDialog() override;
};
