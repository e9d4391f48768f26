#pragma once
// "Propiedades de Guía": edits one guide line of the drawing. It moves the
// guide to a typed position, locks or unlocks it, deletes it, and makes new
// guides parallel to it: one at an absolute position, or a row at equal
// spacing from it. The select tool opens it for the guide under a right
// click. Guide changes record no undo step, but every change marks the
// document modified, so that closing asks to save it.
//
// CONTRACT
// - A vertical guide's position is its x, a horizontal one's its y; a
//   guide of another angle (only from a stored drawing) shows 0, is not
//   moved by "Aplicar", takes an absolute new guide on its own point and
//   shifts a row along x.
// - The count (1 to 999) and the spacing of a row are shared by every
//   opening for the rest of the run.
// - Numbers are shown and read in the user's way of writing them; text
//   that is no number reads 0 (1 for the count).
// - Deleting the guide ends the dialog at once with kDeletedResult.

#include "platform/Export.h"

#include <QDialog>

class vcDrawingDocument;
class vcDrawingView;
class vcGuideLine;

class DZ_EXPORT uiGuidePropertiesDialog : public QDialog {
public:
    static constexpr int kTemplateId = 476;
    static constexpr int kDeletedResult = 8;
    static constexpr int kZeroOffsetMessage = 511;
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 999;
    // Positions closer than this count as the same.
    static constexpr double kSamePosition = 0.001;

    enum Id : int {
        kSelectedHeading = 1541, kCurrentLabel = 1539, kCurrentPosition = 1543, kNewLabel = 1542,
        kNewPosition = 1531, kNewUnits = 1540, kApply = 1139, kDelete = 1532, kLocked = 1000,
        kCreateHeading = 1533, kAbsolute = 1534, kRelative = 1535, kCountLabel = 1536, kCount = 1537,
        kCountSpin = 1538, kValueLabel = 1544, kValue = 1005, kValueUnits = 1062, kCreate = 1026, IDCANCEL = 2,
    };

    uiGuidePropertiesDialog(vcGuideLine* guide, vcDrawingView* view, vcDrawingDocument* document,
                            QWidget* parent = nullptr);

    QWidget* Control(int id) const;

    void ReadControls();
    void FillControls();
    void UpdateEnables();
    void OnApply();
    void OnCreateGuides();
    void OnDeleteGuide();
    // The count arrows: a delta below 1 (the up arrow) raises the count.
    void OnCountDelta(int delta);

    // The guide being edited (null once deleted).
    vcGuideLine* Guide() const { return guide_; }
    double CurrentPosition() const { return current_; }

    static int SharedCount();
    static double SharedOffset();
    // Tests start from known values.
    static void SetShared(int count, double offset);

private:
    void BuildControls();
    void ShowUnits();
    // The position of the guide: its x when vertical, y when horizontal,
    // else 0.
    double PositionOf(const vcGuideLine& guide) const;
    // A new guide parallel to the edited one at the position.
    void AddParallel(double position, bool redraw);

    vcGuideLine* guide_;
    vcDrawingView* view_;
    vcDrawingDocument* document_;
    double current_ = 0.0;
    double edited_ = 0.0;
    bool absolute_ = true;
    double newPosition_ = 0.0;
};

namespace dz::forms {

// The dialog for the guide, run modally; the program registers it as the
// select tool's guide dialog.
DZ_EXPORT void ShowGuidePropertiesDialog(vcGuideLine& guide, vcDrawingView* view, vcDrawingDocument& document);

} // namespace dz::forms
