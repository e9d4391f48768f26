#pragma once
// "Mecanizado rotatorio": the modal dialog in which the user confirms the
// cylinder a wrapping post-processor wraps the job around: its diameter and
// whether Z zero lies on the cylinder's surface or on its axis. The
// diameter must be above 0, its circumference take the wrapped length
// (99 % of it, about 363.6 degrees at most) and it must lie within the
// drawing's reach: OK stays enabled and names a diameter that is no number,
// falls short (with the least it takes) or reaches too far; the text
// beside it tells how many degrees the job wraps.

#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"


class DZ_EXPORT uiRotaryMcDialog : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 494;
    enum Control : int {
        IDOK = 1, IDCANCEL = 2, kAxis = 1580, kDiameter = 1087, kUnits = 1581, kAngleText = 1587,
        kOnSurface = 1585, kOnAxis = 1586,
    };
    enum Picture : int {
        kPictureDiameter = 495, kPictureZOnSurface = 496, kPictureWrapX = 497, kPictureWrapY = 498,
        kPictureZOnAxis = 499,
    };

    // What the dialog opens with: the aligned axis (X or Y), the cylinder
    // proposed, the length the job wraps, and the units shown.
    struct Setup {
        bool wrapX = true;
        double diameter = 0.0;
        double wrappedLength = 0.0;
        bool zOnSurface = true;
        bool metric = true;
    };

    explicit uiRotaryMcDialog(const Setup& setup);

    // Reads the controls: true when the diameter takes the job.
    bool UpdateControls() override;
    void OnOK();
    void OnCancel();

    double Diameter() const { return diameter_; }
    bool ZOnSurface() const { return zOnSurface_; }
    const uiFormControls& Controls() const { return controls_; }

protected:
    bool OnInitDialog() override;

private:
    // The least diameter whose circumference takes the wrapped length.
    double SmallestDiameter() const;

    uiFormControls controls_;
    bool wrapX_;
    double diameter_;
    double wrappedLength_;
    bool zOnSurface_;
    bool metric_;
};
