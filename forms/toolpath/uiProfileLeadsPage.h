#pragma once
// The profile form's "Rampa L." page: a lead-in onto each closed contour,
// straight at an angle or tangential on an arc, with its length, an
// overcut past the start and an optional lead-out.

#include "forms/toolpath/uiProfilePage.h"

class DZ_EXPORT uiProfileLeadsPage : public uiProfilePage {
public:
    enum Control : int {
        kLeadIn = 1356, kStraight = 1001, kArc = 1002, kAngleCaption = 1344, kAngle = 1345, kDegrees = 1346,
        kRadiusCaption = 1347, kRadius = 1348, kRadiusUnit = 1349, kLengthCaption = 1350, kLength = 1351,
        kLengthUnit = 1352, kLeadOut = 1000, kOvercutCaption = 1355, kOvercut = 1353, kOvercutUnit = 1354,
    };
    static constexpr int kTemplate = 382;
    static constexpr int kStaticPicture = 398;

    using uiProfilePage::uiProfilePage;
    void Exchange(bool save) override;
    bool UpdateControls() override;
    bool RefuseTypedValues() override;
    // The picture of the lead kind shown (0 when none).
    int ShownPicture() const;

protected:
    bool OnInitDialog() override;

private:
    // Names the lead's length or radius when the lead would leave the
    // drawing's reach.
    bool RefuseLeadBeyondReach();
};
