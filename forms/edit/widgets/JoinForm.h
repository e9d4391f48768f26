#pragma once
// The join form of the drawing tool box: joins the selected open vectors
// whose ends meet within a tolerance into longer vectors, closing those
// whose ends meet. It shows how many closed and open vectors the selection
// holds and how many there would be after joining, and offers "Juntar" only
// when joining would change something. Groups and texts are taken out of
// the selection as soon as the counts are refreshed.
//
// CONTRACT
// - The tolerance is kept in millimetres in the profile section
//   "JoinVectors" ("ToleranceInMM"); a stored value that is not a finite
//   number above 0 is taken as 0.01 mm.
// - A join is one undo step ("Unir vectores"): the sources of joined or
//   closed pieces are replaced by the joined vectors on the active layer;
//   an open vector that nothing joined stays as it was (its GUID, layer,
//   attributes and holding tabs). The selection is empty afterwards.
// - The form shows no messages.

#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"

#include <memory>

class KorvaneCadDoc;
class vdContourGroup;

class DZ_EXPORT JoinForm : public uiEditForm, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 249;
    static constexpr int kTitleString = 222;
    static constexpr int kImageId = 249;
    // Undo text "Unir vectores".
    static constexpr int kJoinText = 328;
    static constexpr double kDefaultToleranceMM = 0.01;

    enum Id : int {
        kBeforeHeading = 1126, kClosedBefore = 1129, kOpenBefore = 1124, kToleranceHeading = 1128,
        kTolerance = 1014, kUnits = 1069, kAfterHeading = 1127, kClosedAfter = 1125, kOpenAfter = 1130,
    };

    JoinForm();
    ~JoinForm() override;

    void OnSelectionChanged() override;

    // The counts before and after joining; "Juntar" enabled when joining
    // changes something.
    void RefreshCounts();
    // "Juntar".
    void OnJoin();

    double Tolerance() const { return tolerance_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void ClearCounts();
    // The typed tolerance; the counts cleared when it is not above 0.
    bool ReadTolerance();
    // The selection's contours; the counts cleared when there are none.
    std::unique_ptr<vdContourGroup> SourceContours(KorvaneCadDoc& document);
    void LoadSettings();
    void SaveSettings() const;

    double tolerance_ = kDefaultToleranceMM;
    // Set while the form changes the selection itself.
    bool busy_ = false;
};
