#pragma once
// The polyline form of the drawing tool box: places the points of a path
// from typed values while the polyline tool is current (an absolute point,
// an angle and a length from the last point, or an offset from it), shows
// where the cursor is relative to the last point, ends the path and takes
// back its last point. The path itself belongs to the polyline tool.
//
// CONTRACT
// - The form only feeds the tool; it keeps nothing in the profile and does
//   not watch the selection.
// - Closing the form keeps a path of at least one span that is in progress
//   (one undo step).
// - The cursor labels use the user's decimal separator.
// - Agregar is enabled once a way of giving the point is chosen (with a
//   last point for the relative ways). Pressed, it names a value it cannot
//   take (no number, an empty field of the way chosen, an angle beyond
//   +-360, a length of 0) or says that the point falls on the last one, and
//   adds nothing.

#include "cad/vcDrawingFormLink.h"
#include "forms/edit/widgets/uiEditForm.h"

class vcDrawPolylineTool;

class DZ_EXPORT uiPolylineForm : public uiEditForm, public vcPolylineFormLink {
public:
    static constexpr int kTemplateId = 457;
    static constexpr int kTitleString = 507;
    static constexpr int kImageId = 457;
    static constexpr const char* kToolName = "vcDrawPolylineTool";

    enum Id : int {
        kNextHeading = 1518, kX = 1513, kY = 1514, kAngle = 1005, kLength = 1204, kDx = 1515, kDy = 1516,
        kAdd = 1134, kUndo = 1136, kFinish = 1135, kCursorHeading = 1519,
        kCursorX = 1522, kCursorY = 1523, kCursorAngle = 1524, kCursorLength = 1525, kCursorDx = 1528,
        kCursorDy = 1529,
    };
    enum Mode : int { kNoMode = 0, kAbsolute = 1, kAngleLength = 2, kOffset = 3 };

    uiPolylineForm();
    ~uiPolylineForm() override;

    void SetCursorPosition(const gePoint2& point) override;
    bool UpdateControls() override;

    // The buttons.
    void OnAdd();
    void OnFinish();
    void OnUndo();
    // An edit of the mode's pair took the focus.
    void SetMode(int mode);
    int GetMode() const { return mode_; }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Exchange(bool save);
    void OnEdited();
    // The polyline tool when it is the current tool.
    vcDrawPolylineTool* Tool() const;
    gePoint2 LastPoint() const;
    // Names a value of the way chosen that Agregar cannot take; true when
    // one was named.
    bool RefuseModeValues();
    // Says that the new point falls on the last one; the focus on `field`.
    void RefuseLastPointAgain(int field);
    // The field of the way chosen that took the new point beyond the
    // drawing's reach.
    int FieldBeyondReach(const gePoint2& point) const;

    int mode_ = kNoMode;
    double x_ = 0.0;
    double y_ = 0.0;
    double angle_ = 0.0;
    double length_ = 0.0;
    double dx_ = 0.0;
    double dy_ = 0.0;
    gePoint2 cursor_;
    bool updating_ = false;
};
