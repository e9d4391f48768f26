#pragma once
// The drawing object that wraps one contour: the lines, arcs and Bezier
// curves the user draws, imports and machines. It draws the contour, answers
// hit tests with the node or curve point hit, offers its nodes to the node
// editor, joins and closes open contours, and carries the holding tabs that
// profile toolpaths copy onto their cutting contours.
//
// CONTRACT
// - The object owns its contour (which may be null while it is being built)
//   and its tabs. Operations without a contour give their neutral answer
//   (false, null, 0, the invalid point).
// - Tabs are positions on the contour (span index and parameter); they are
//   read against the contour that owns them and go stale when its spans
//   change.
// - A span is named by its pointer; operations given a span that is not one
//   of this contour's answer false.
// - CreateTabs never makes more than kMaxTabs tabs: a spacing that would
//   need more (tiny, or not a number) is refused.
//
// IMPLEMENTATION DETAILS
// Stored form: the vcCadObject record, int32 version 2, the contour as an
// object (or null), int32 tab count, the vcToolpathTab objects (version 2
// only; version 1 has no tabs). Null tabs read are dropped.

#include "cad/vcCadObject.h"
#include "cad/vcToolpathTab.h"

#include <list>
#include <memory>
#include <vector>

class vcCadLayerManager;
class vdSpan;

class DZ_EXPORT vcCadContour : public vcCadObject {
    DECLARE_SERIAL(vcCadContour)
public:
    using TabList = std::list<std::unique_ptr<vcToolpathTab>>;

    // The most holding tabs one contour takes.
    static constexpr int kMaxTabs = 10000;

    // Program-wide display switches, off at start: draw holding tabs; mark
    // the start point of selected contours.
    static bool s_showTabs;
    static bool s_showStartPoints;

    vcCadContour();
    explicit vcCadContour(ArchiveRecordTag tag);
    explicit vcCadContour(std::unique_ptr<vdContour> contour);
    ~vcCadContour() override;

    void Serialize(CArchive& ar) override;

    void InvalidateBounds() override;
    std::unique_ptr<vcCadObject> Clone() const override;
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    bool IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas) override;
    vdContour* GetContour() const override { return contour_.get(); }
    bool CanEditNodes() const override;
    bool SupportsHandles() const override;
    std::unique_ptr<vcHandleList> CreateHandleList() override;
    void DrawHandleEdit(vcCanvas* canvas, vcHandleList* handles, utColourRef colour) override;
    bool ApplyHandleEdit(vcHandleList* handles) override;
    std::optional<vdSnapPoint> GetSnapPoint(const gePoint2& point, double tolerance,
                                            const vdSnapSearch& search) override;
    void RecomputeBounds() override;
    // Refills the array; 0 without contour or for a single point.
    virtual int Flatten(std::vector<gePoint2>& points, double tolerance) const;

    // Queries.
    bool IsEmpty() const;
    // True without contour.
    bool IsClosed() const;
    bool IsPoint() const;
    int GetSpanCount() const;
    double GetLength() const;
    gePoint2 GetStartPoint() const;
    gePoint2 GetEndPoint() const;
    bool CanAppendContour(const vdContour* other) const;
    // Consumes other; without an own contour it is dropped and false comes
    // back.
    bool AppendContour(std::unique_ptr<vdContour> other);
    void RemoveLastSpan();
    // Replaces the contour (the old one is dropped) and invalidates bounds.
    void SetContour(std::unique_ptr<vdContour> contour);

    // Node editing.
    bool ContainsSpan(const vdSpan* span) const;
    bool ConvertSpanToBezier(const vdSpan* span);
    bool ConvertSpanToLine(const vdSpan* span);
    bool ConvertSpanToArc(const vdSpan* span);
    // Replaces the spans from first to last by the replacement's spans,
    // which must start at first's start and end at last's end.
    bool ReplaceSpanRange(const vdSpan* first, const vdSpan* last, std::unique_ptr<vdContour> replacement);
    // Splits the contour before the span (a closed contour is first turned
    // to start at it). The spans from the span on become a new object on
    // this object's layer (else the active layer), which is returned; the
    // layer owns it. With removeSpan the span itself is deleted instead of
    // moved; at the first span that only opens the contour (null).
    vcCadContour* SplitAtSpan(const vdSpan* span, bool removeSpan, vcCadLayerManager* layers);

    // Joining and closing: new objects on no layer, this object unchanged.
    // Gap kinds: 0 a line, 1 a smooth Bezier curve, 2 both ends moved to
    // their midpoint. The end of this contour meets the start of the other,
    // after either is reversed when asked.
    struct JoinDirections {
        bool reverseThis = false;
        bool reverseOther = false;
    };
    std::unique_ptr<vcCadContour> JoinWith(const vcCadContour* other, const JoinDirections& directions,
                                           int gapKind) const;
    std::unique_ptr<vcCadContour> CreateClosedCopy(int gapKind) const;

    // Holding tabs.
    bool CreateTabs(double spacing, int minimumCount, int maximumCount, bool firstAtStart);
    // A new tab at the contour point nearest to the point (owned here).
    vcToolpathTab* AddTabAt(const gePoint2& point);
    vcToolpathTab* FindTabNear(const gePoint2& point, double distance) const;
    bool RemoveTab(const vcToolpathTab* tab);
    void RemoveAllTabs();
    int GetTabCount() const { return static_cast<int>(tabs_.size()); }
    const TabList& GetTabs() const { return tabs_; }
    // Copies the tabs onto the target contour (a toolpath's own contour) as
    // tab spans of the width and height, searching 1.9 tool sizes around each
    // (0.1 heights for a tool size below 1e-6), then shapes them (ramped with
    // flag). Level tabs keep the arcs under them as tab arcs.
    bool ApplyTabsToContour(vdContour* target, double toolSize, double width, double height, bool flag) const;
    // The contour's start as a carriage position: point, span 0, parameter 0
    // (invalid point, span -1 without contour or when empty).
    void GetStartCarriage(gePoint2& point, int* spanIndex, double* parameter) const;

protected:
    // The tolerances of drawing: a quarter and a tenth of the pick distance.
    static double DrawTolerance(const vcCanvas& canvas);
    static double PreviewTolerance(const vcCanvas& canvas);
    std::unique_ptr<vcCadContour> CloneContourOnly() const;

    std::unique_ptr<vdContour> contour_;
    TabList tabs_;
};
