#pragma once
// The frame of the forms that transform the selection in place (move,
// rotate, size, mirror): they follow the selection, put the select tool
// into its transform mode while they are open, offer the anchor points of
// the selection's box (five radios at the corners and the centre of a
// small drawn rectangle), and apply one matrix to the selection as one
// undo step.
//
// CONTRACT
// - A selection change is heard once: the form's own process-wide
//   re-entry counter stops the changes its own reaction makes.
// - The forms' values that outlive them sit in one object per form class
//   (Values()), reset by ResetValues() in tests.

#include "cad/vcSelectionMonitor.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"

#include <functional>

class QButtonGroup;

class DZ_EXPORT uiTransformForm : public uiEditForm, public vcSelectionMonitor {
public:
    enum Id : int { kAnchorCaption = 1095, kAnchorTopLeft = 1090, kAnchorCentre = 1094 };

    ~uiTransformForm() override;

    void OnSelectionChanged() override;
    void OnSelectionTransformed() override;

protected:
    uiTransformForm();

    // The form class's re-entry counter.
    virtual int& ReentryCount() = 0;
    // The values shown again after a selection change or a transform.
    virtual void Refresh() = 0;
    // Whether a selection change forgets something first (the rotation's
    // centre).
    virtual void BeforeSelectionChange() {}

    // The caption and the five anchor radios at the given place.
    void AddAnchorControls(const QPoint& at);
    int CheckedAnchor() const;
    void CheckAnchor(int index);
    QButtonGroup* AnchorGroup() const { return anchors_; }

    // The selection's box, empty without a document or a selection.
    geBox2 SelectionBox() const;
    // "E" of the forms: no selection list attached yet, or a selection.
    bool SelectionPresent() const;
    // Shared steps: the matrix on the selection as one undo step (text),
    // the view redrawn, the form's values shown again, the status bar. A
    // result beyond the drawing's reach changes nothing: the message names
    // the field `blame` gives for the box the selection would take.
    using ReachBlame = std::function<QWidget*(const geBox2& moved)>;
    bool ApplyTransform(const geMatrix3& m, int textId, const ReachBlame& blame);
    // The X field when the moved box leaves the reach across X, else the
    // Y field.
    QWidget* AxisField(const geBox2& moved, int xField, int yField) const;

private:
    QButtonGroup* anchors_ = nullptr;
};
