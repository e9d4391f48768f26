#pragma once
// "Copiar a lo largo de vectores": copies of the first selected object, or
// circles of a typed diameter, placed along the other selected vectors at
// a distance or in a number, optionally turned with each vector and on a
// new layer. The whole "Pegar" is one undo step, and a "Pegar" right after
// the last one takes the last result back first.
//
// CONTRACT
// - Copies go through the document's in-memory copy and paste
//   (vcDrawingDocument::CopyObjectsToBytes, PasteObjectsFromBytes): the
//   system clipboard is neither read nor changed.
// - All counts are computed before anything is made: more than
//   kMostCopiesAlongVectors copies give a message and nothing is made. A
//   diameter or distance of 0 or less, or fewer than 1 copy, is named and
//   nothing is made; so is a copy beyond the drawing's reach, after which
//   the drawing is as it was.
// - Values are remembered in the profile section "uiPasteAlongVectors"
//   after each "Pegar".

#include "cad/vcSelectionMonitor.h"
#include "forms/edit/SelectionTransforms.h"
#include "forms/edit/uiCopiesAlongVectors.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "platform/Guid.h"

class KorvaneCadDoc;
class QButtonGroup;
class vcCadObject;

class DZ_EXPORT uiPasteAlongVectors : public uiEditForm, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 458;
    static constexpr int kTitleString = 509;
    static constexpr int kImageId = 458;
    static constexpr int kCommand = 33144;
    static constexpr int kUndoText = 510;
    static constexpr int kTooManyCopies = 3203;
    static constexpr const char* kSection = "uiPasteAlongVectors";

    enum Id : int {
        kCopyObject = 1527, kInstruction = 1530, kCopyCircles = 1528, kDiameterLabel = 1529, kDiameter = 1016,
        kDiameterUnits = 1124, kSpacingCaption = 1330, kUseDistance = 1486, kDistance = 1014,
        kDistanceUnits = 1123, kEvenSpacing = 1525, kUseCount = 1487, kCount = 1015, kCountSpin = 1523,
        kAlign = 1000, kNewLayer = 1526,
    };

    uiPasteAlongVectors();
    ~uiPasteAlongVectors() override;

    // vcSelectionMonitor
    void OnSelectionChanged() override;

    bool UpdateControls() override;
    // "Pegar".
    void Paste();
    // The spin's step: +1 for the up arrow, -1 for the down one, never
    // below 1.
    void StepCount(bool up);

    bool CopiesObject() const { return copyObject_; }
    double CircleDiameter() const { return diameter_; }
    const uiCopiesAlongOptions& Options() const { return options_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    void LoadSettings();
    void SaveSettings() const;
    bool SelectionFits() const;
    // Names a value Pegar cannot take; true when one was named.
    bool RefuseValues();
    // Copies the object along the vector (a contour object or a group of
    // them, recursively); stops at the first copy that cannot be made or
    // that lies beyond the drawing's reach.
    EditOutcome CopyAlong(KorvaneCadDoc& document, const vcCadObject& vector, const QByteArray& object,
                          const gePoint2& reference);
    // The copies the vector takes, summed over a group's members; nothing
    // when the vector cannot take copies.
    std::optional<double> CountCopies(const vcCadObject& vector) const;

    bool copyObject_ = true;
    double diameter_ = 0.0;
    uiCopiesAlongOptions options_;
    bool align_ = true;
    bool newLayer_ = true;
    bool busy_ = false;
    GUID lastResult_;
    // The batch was closed by a failed paste.
    bool batchClosed_ = false;
    QButtonGroup* objectGroup_ = nullptr;
    QButtonGroup* spacingGroup_ = nullptr;
};
