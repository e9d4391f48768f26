#pragma once
// "Copiar matriz": copies the selection as a rectangular array (rows by
// columns at a spacing, gaps or offsets) or a circular one (items turned
// clockwise about a centre, the angle total or per step, the copies turned
// or only moved). One undo step per array; afterwards the sources and all
// copies are selected. The values are remembered in "uiBlockCopyForm".
//
// CONTRACT
// - Counts stay as typed. Copiar waits for a selection alone. Pressed, it
//   names a value it cannot take (no number, rows or columns below 1,
//   items below 2, a single item, an offset of 0 between copies, an angle
//   of 0, a spacing or a centre that takes a copy beyond the drawing's
//   reach), with its text, and refuses an array of more than
//   kMaxArrayItems items; nothing is copied.
// - A long array shows a progress bar; Cancel leaves the drawing as it was.
// - The clipboard is never touched.

#include "cad/vcSelectionMonitor.h"
#include "forms/edit/ArrayCopy.h"
#include "forms/edit/widgets/uiEditForm.h"

class DZ_EXPORT BlockCopyForm : public uiEditForm, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 424;
    static constexpr int kTitleString = 487;
    static constexpr int kImageId = 424;
    static constexpr int kTooManyItems = 2802;
    static constexpr int kProgressText = 2803;
    enum Id : int {
        kSizeCaption = 1429, kSizePicture = 432, kSizeX = 1012, kSizeY = 1013, kSizeXLabel = 1016,
        kSizeYLabel = 1017,
        kRectangular = 1430, kRectangularPicture = 430,
        kRowsLabel = 1444, kRows = 1432, kRowsSpin = 1433, kColumnsLabel = 1445, kColumns = 1441,
        kColumnsSpin = 1442,
        kSpacingCaption = 1436, kGaps = 1437, kOffsets = 1438, kOffsetsPicture = 431, kGapsPicture = 433,
        kSpacingXLabel = 1448, kSpacingX = 1014, kSpacingYLabel = 1449, kSpacingY = 1015,
        kCircular = 1431, kCentreCaption = 1095, kCentreXLabel = 1446, kCentreX = 1006, kCentreYLabel = 1447,
        kCentreY = 1007, kHiddenPicture = 171,
        kItemsLabel = 1443, kItems = 1434, kItemsSpin = 1435,
        kAngleCaption = 1153, kTotalAngle = 1439, kStepAngle = 1440, kTotalPicture = 428, kStepPicture = 429,
        kAngle = 1005, kRotate = 1000, kRotatedPicture = 427, kMovedPicture = 434,
    };

    // The form's values (document units, degrees).
    struct Values {
        bool rectangular = true;
        RectangularArray rectangularArray;
        CircularArray circularArray;
    };

    BlockCopyForm();
    ~BlockCopyForm() override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;

    // "Copiar"; the result of the array (Refused when nothing was made).
    ArrayCopyResult Copy();
    bool CanCopy() const;
    // Names the first value of the chosen array that Copiar cannot take;
    // true when one was named.
    bool RefuseValues();
    const Values& GetValues() const { return values_; }
    bool IsCopying() const { return copying_; }

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    // Values into the controls (load) or back (save).
    void Exchange(bool save);
    // Names a count below its least; true when one was named.
    bool RefuseCounts();
    // The field that took a copy of the box beyond the drawing's reach: the
    // spacing of the axis it left by, or the centre's coordinate.
    int FieldBeyondReach(const geBox2& box) const;
    void UpdateControlsFor(bool valid);
    bool ValidSelection() const;
    void OnSpin(int id, int delta);
    void OnValueChanged();

    Values values_;
    bool initialised_ = false;
    bool copying_ = false;
    bool exchanging_ = false;
};
