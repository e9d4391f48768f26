#pragma once
// The fillet form of the drawing tool box: holds the radius of the fillet
// tool, which is current while the form is open and rounds the corner
// clicked in the view. The form has no apply button; a typed radius takes
// effect at the next click.
//
// CONTRACT
// - The radius lives for the whole run; the profile section "uiFilletForm"
//   ("FilletRadius") is read when the form is made and written by its
//   Close button. A stored radius that is not a finite number above 0 opens
//   as 5 (millimetres) or 0.2 (inches). A typed radius is handed to the tool
//   unchecked (text that is no number gives 0).
// - "Cerrar" makes the select tool current in selection mode.

#include "cad/vcDrawingFormLink.h"
#include "forms/edit/widgets/uiEditForm.h"

class DZ_EXPORT uiFilletForm : public uiEditForm, public vcFilletFormLink {
public:
    static constexpr int kTemplateId = 480;
    static constexpr int kTitleString = 519;
    static constexpr int kImageId = 480;
    static constexpr const char* kToolName = "vcFilletTool";
    static constexpr double kDefaultRadiusMM = 5.0;

    enum Id : int { kRadiusHeading = 1011, kRadius = 1008, kUnits = 1061 };

    uiFilletForm();
    ~uiFilletForm() override;

    double GetFilletRadius() const override;
    bool AcceptsRadius() override;
    static double Radius();
    static void SetRadius(double radius);

    // "Cerrar": writes the radius, closes the form, brings the select tool
    // back.
    void OnClose();

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
};
