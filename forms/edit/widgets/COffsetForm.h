#pragma once
// The offset form of the drawing tool box: new vectors at a typed distance
// outside (to the right of open vectors) or inside (to their left) of the
// selected vectors, with rounded or square corners. The selection stays as
// it is; each "Compensar" adds one more set of offsets to the active layer
// as one undo step.
//
// CONTRACT
// - The distance (never negative) and the side live for the whole run and
//   are read from the profile section "Offset" at every opening; a stored
//   distance that is not a finite number of 0 or more is taken as 1.0, a
//   side other than 0 or 1 as 0. They are written after an offset was made.
// - The offset runs under the progress bar; a cancel adds nothing and
//   writes nothing.
// - Closing the form sets the CAD engine's automatic selection rectangle.

#include "forms/edit/widgets/uiEditForm.h"

class DZ_EXPORT COffsetForm : public uiEditForm {
public:
    static constexpr int kTemplateId = 166;
    static constexpr int kTitleString = 120;
    static constexpr int kImageId = 166;
    // Undo text "Compensar vectores"; messages.
    static constexpr int kOffsetText = 327;
    static constexpr int kNothingSelected = 102;
    static constexpr int kDroppedVectors = 229;
    // Duplicates closer than this are offset once.
    static constexpr double kDuplicateToleranceMM = 0.05;
    static constexpr double kDuplicateToleranceInches = 0.001968503937;
    // Square corners reach at most this many distances out.
    static constexpr double kCornerLimitFactor = 5.0;
    static constexpr double kDefaultDistance = 1.0;

    enum Side : int { kOutside = 0, kInside = 1 };
    enum Id : int {
        kOutsidePicture = 181, kInsidePicture = 182, kOutsideRadio = 1013, kInsideRadio = 1012, kDistance = 1014,
        kUnits = 1061, kSquareCorners = 1000,
    };

    COffsetForm();
    ~COffsetForm() override;

    // "Compensar".
    void OnApply();

    static double Distance();
    static int CurrentSide();
    bool SquareCorners() const { return squareCorners_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    void LoadSettings();
    void SaveSettings() const;

    bool squareCorners_ = false;
};
