#pragma once
// The measure tool ("vcMeasureTool"): measures the distance between two
// points clicked in the view, snapping to span end points, or inspects the
// span under a click (its kind, ends, radius and centre) together with its
// vector (open or closed, area, length, number of spans). The measuring
// form switches it between the two and shows what it found, listening as a
// vcMeasureToolMonitor; Escape and the right button close that form.
//
// States: 0 measuring, no first point; 1 measuring, first point picked;
// 2 inspecting. A press in state 0 picks the first point, one in state 1
// the second (the finished line stays shown until the next first press).
//
// CONTRACT
// - The measuring line and the inspection highlight are XOR drawings; shown
//   tells whether one is on the screen, and every erase is a second drawing.
// - Every press, every move while measuring and every inspection is told to
//   the monitors.
// - An inspected text character is measured where the text shows it: its
//   span and its contour's area and length are taken after the character's
//   placement.

#include "forms/edit/vcSelectTool.h"

#include <memory>

class vCursorHitInfo;
class vdContour;
class vdSpan;

class DZ_EXPORT vcMeasureTool : public vcSelectTool {
    DECLARE_DYNAMIC(vcMeasureTool)
public:
    static constexpr const char* kName = "vcMeasureTool";
    enum State : int { kWaitingFirst = 0, kFirstPicked = 1, kInspecting = 2 };
    // Cursors.
    static constexpr int kInspectCursor = 306;
    static constexpr int kHandleCursor = 313;
    static constexpr int kInspectMoveCursor = 314;
    static constexpr int kMeasureCursor = 347;
    static constexpr int kMeasureSnapCursor = 348;
    // Colours of the XOR drawings.
    static constexpr utColourRef kLineColour = MakeColourRef(0, 200, 200);
    static constexpr utColourRef kHighlightColour = MakeColourRef(200, 0, 0);
    // The arc-centre cross is drawn only with its pixel inside this square.
    static constexpr int kMaxCrossPixel = 3999;
    // Hit filters of the layer manager's hit test.
    static constexpr int kSnapFilter = 1;
    static constexpr int kInspectFilter = 2;

    explicit vcMeasureTool(vcDrawingDocument* document);
    ~vcMeasureTool() override;

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;
    void OnLButtonDblClk(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void SetCursorForHit(vcDrawingView* view, int code) override;

    // True: two-point measuring; false: inspecting spans. Nothing when the
    // tool is already so.
    void SetMeasuring(bool measure, vcDrawingView* view);
    // Both points unset, nothing shown (without erasing), no inspection;
    // back to state 0 unless inspecting.
    void Reset();
    void ClearInspection();
    // The span end point within the tolerance of the point.
    bool SnapToNode(vcDrawingView* view, const gePoint2& point, double tolerance, gePoint2& out) const;
    // With a contour: its data (the contour as given); without one: none.
    void SetInspectedContour(const vdContour* contour);
    // The span a hit names on a contour or a text character (recording its
    // contour as placed), with the hit point; null for any other hit.
    const vdSpan* GetHitSpan(const vCursorHitInfo& hit, gePoint2& point);
    void MeasureClick(vcDrawingView* view, const gePoint2& world);
    void InspectAt(vcDrawingView* view, const gePoint2& world);

    // What the monitors read.
    int GetMeasureState() const { return measureState_; }
    const gePoint2& FirstPoint() const { return firstPoint_; }
    const gePoint2& SecondPoint() const { return secondPoint_; }
    const gePoint2& CursorPoint() const { return cursorPoint_; }
    // The inspected span as it shows, or null.
    const vdSpan* InspectedSpan() const { return span_.get(); }
    const gePoint2& ArcCentre() const { return arcCentre_; }
    bool IsContourValid() const { return contourValid_; }
    bool IsContourOpen() const { return contourOpen_; }
    double ContourArea() const { return contourArea_; }
    double ContourLength() const { return contourLength_; }
    int ContourSpanCount() const { return contourSpanCount_; }
    bool IsShown() const { return shown_; }

private:
    void DrawMeasureLine(vcDrawingView* view);
    void DrawInspection(vcDrawingView* view);
    // A second drawing of what is shown, by state.
    void EraseShown(vcDrawingView* view);
    void CloseForm();

    gePoint2 firstPoint_;
    gePoint2 secondPoint_;
    gePoint2 cursorPoint_;
    std::unique_ptr<vdSpan> span_;
    bool contourValid_ = false;
    bool contourOpen_ = false;
    double contourArea_ = 0.0;
    double contourLength_ = 0.0;
    int contourSpanCount_ = 0;
    gePoint2 arcCentre_;
    bool shown_ = false;
    int measureState_ = kWaitingFirst;
    // Measuring points always snap to span ends.
    bool snapToNodes_ = true;
};
