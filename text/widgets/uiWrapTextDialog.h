#pragma once
// "Texto sobre una curva": lays a one-line text along a vector. The user
// selects the text and the vector, chooses whether the text keeps its size
// or fills a share of the curve, its spacing, its side and distance from
// the curve, its justification and orientation, and presses "Aplicar",
// again and again: a press right after the last one replaces its result,
// so one undo always gives back the text as it was before.
//
// CONTRACT
// - "Aplicar" is enabled only for a selection of exactly one contour
//   object and one text block of one line.
// - Keep text size is one value for every opening of the form in a run.

#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "platform/Guid.h"

class QButtonGroup;
class QSlider;
class txtBlock;
class vcCadContour;

class DZ_EXPORT uiWrapTextDialog : public uiEditForm, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 426;
    static constexpr int kCaption = 495;
    static constexpr int kImageId = 426;
    static constexpr int kCommand = 33134;
    static constexpr int kUndoText = 494;
    static constexpr int kTooLong = 493;

    enum Id : int {
        kInstruction = 1466, kSizeHeading = 1473, kKeepSize = 1001, kScaleToFill = 1002, kSizeSlider = 1477,
        kSizeMin = 1475, kSizeMax = 1476, kSizeValue = 1474, kSpacingHeading = 1008, kSpacingSlider = 1481,
        kSpacingMin = 1483, kSpacingMax = 1484, kSpacingTick = 1485, kPositionHeading = 1465, kAbove = 1470,
        kOn = 1471, kBelow = 1472, kOtherSide = 1000, kOffsetLabel = 1467, kOffset = 1468, kOffsetUnits = 1469,
        kJustifyHeading = 1478, kLeft = 1479, kCentre = 1022, kRight = 1023, kAlongCurve = 1480, kUpright = 1482,
    };
    // Positions of the text against the curve.
    enum Position : int { kPositionAbove = 0, kPositionOn = 2, kPositionBelow = 4 };

    uiWrapTextDialog();
    ~uiWrapTextDialog() override;

    // vcSelectionMonitor
    void OnSelectionChanged() override;

    bool UpdateControls() override;
    // "Aplicar".
    void OnApply();

    // The spacing of a slider position (0 to 100) and the position that
    // shows a spacing.
    static double SpacingAt(int position);
    static int PositionOf(double spacing);

    static bool KeepsTextSize();
    static void SetKeepsTextSize(bool keep);

    double Spacing() const { return spacing_; }
    int Size() const { return size_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    // The selected one-line text and contour; false without such a pair.
    bool GetTextAndCurve(txtBlock** text, vcCadContour** curve) const;
    void ShowSpacing();

    int size_ = 100;
    double spacing_ = 1.0;
    int position_ = kPositionAbove;
    double offset_ = 0.0;
    bool otherSide_ = false;
    int justification_ = 2;
    int orientation_ = 1;
    GUID lastApplication_;
    QSlider* sizeSlider_ = nullptr;
    QSlider* spacingSlider_ = nullptr;
    QButtonGroup* sizeGroup_ = nullptr;
    QButtonGroup* positionGroup_ = nullptr;
    QButtonGroup* justifyGroup_ = nullptr;
    QButtonGroup* orientationGroup_ = nullptr;
};
