#pragma once
// The circle form of the drawing tool box: a circle from a typed centre and
// a radius or a diameter, or a change of the selected circle's centre or
// radius. While it is open the circle tool is current and feeds it: a drag
// shows its circle here, a click places the form's circle.
//
// CONTRACT
// - The radius is always the value; the diameter switch only changes what
//   the size edit shows and takes. The switch is shared by every opening of
//   the form for the rest of the run.
// - A replacement keeps the old circle's GUID and layer and is one undo
//   step; a new circle is one undo step on the active layer.
// - The values stay for the next apply; they are remembered in the profile
//   section "uiCircleForm" after each new circle.
// - An empty field beeps. A size that is no number, or is 0 or less, does
//   not grey Crear: applying names the field ("Radio" or "Diámetro") and
//   says what is wrong.

#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"

class QButtonGroup;

class DZ_EXPORT CCircleForm : public uiEditForm, public vcCircleFormLink, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 236;
    static constexpr int kTitleString = 119;
    static constexpr int kImageId = 236;
    static constexpr const char* kToolName = "vcDrawCircleTool";

    enum Id : int {
        kCentreHeading = 1095, kCentreX = 1006, kCentreY = 1007, kCentreXLabel = 1121, kCentreYLabel = 1122,
        kRadius = 1009, kDiameter = 1010, kSizeLabel = 1011, kSize = 1008, kUnits = 1123,
        kCentrePicture = 171, kDiameterPicture = 172, kRadiusPicture = 173,
    };

    CCircleForm();
    ~CCircleForm() override;

    // vcCircleFormLink
    void SetFromBox(const geBox2& box) override;
    void SetCentre(const gePoint2& point) override;
    void Apply(bool select) override;
    bool IsCircleObject(const vcCadObject* object) const override;

    // vcSelectionMonitor
    void OnSelectionChanged() override;

    bool UpdateControls() override;

    // The selected circle as the square around its centre whose half
    // diagonal is its radius; false unless exactly one circle is selected.
    bool GetSelectedCircle(geBox2& box) const;

    double CentreX() const { return centreX_; }
    double CentreY() const { return centreY_; }
    double Radius() const { return radius_; }
    static bool UsesDiameter();
    static void SetUsesDiameter(bool on);

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    // Values into the controls (load) or back (save).
    void Exchange(bool save);
    void WriteSize();
    void OnSizeRadio(bool diameter);
    void OnSizeEdited();
    bool ReplaceSelected(const geBox2& box);

    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    QButtonGroup* sizeGroup_ = nullptr;
    bool writing_ = false;
};
