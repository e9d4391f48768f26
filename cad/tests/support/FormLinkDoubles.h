/*
 * Stands in for the tool forms, so that a drawing tool can run without real controls. A test
 * points FormHostDocument::form at one of the doubles; the document hands it out as the hosted
 * form, calls on it land in its vectors and counters, and the test reads those afterwards.
 * Questions about an existing object go to the contour checks in dz::forms, so they are decided by
 * real geometry. No drawing object is created or changed here.
 */
#pragma once
// Drawing forms for tests of the drawing tools: each records what the tool
// asks of it and answers from its fields; a drawing document that hosts one
// of them and records leaving the tool.

#include "cad/tests/support/ToolTestDocument.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadPolyline.h"
#include "geometry/vdContour.h"
#include "cad/vcDrawingFormLink.h"
#include "forms/edit/ShapeBuilders.h"

#include <vector>

struct CircleFormDouble : vcCircleFormLink {
    void SetFromBox(const geBox2& box) override { boxes.push_back(box); }
    void SetCentre(const gePoint2& point) override { centres.push_back(point); }
    void Apply(bool select) override { applies.push_back(select); }
    bool IsCircleObject(const vcCadObject* object) const override
    {
        // Null is answered before the object is asked for its contour. The outline alone decides,
        // not the class of the object.
        return object != nullptr && dz::forms::IsCircleContour(object->GetContour());
    }
    std::vector<geBox2> boxes;
    std::vector<gePoint2> centres;
    std::vector<bool> applies;
};

// One double plays two forms: the constructor's flag picks which, and with it the corner radius
// answered and the contour check used.
struct RectangleEllipseFormDouble : vcRectangleEllipseFormLink {
    explicit RectangleEllipseFormDouble(bool rectangle) : rectangle(rectangle) {}
    bool IsRectangleForm() const override { return rectangle; }
    void SetPosition(const gePoint2& point) override { positions.push_back(point); }
    void SetFromBox(const geBox2& box, double radius) override { boxes.push_back({box, radius}); }
    // The corner field counts only in rectangle mode: with corner = 2.5 a rectangle form answers
    // 2.5, an ellipse form 0.
    double GetCornerRadius() const override { return rectangle ? corner : 0.0; }
    bool AcceptsCornerRadius(double, double) override { return acceptsCorner; }
    bool IsShapeObject(const vcCadObject* object) const override
    {
        if (object == nullptr)
            return false;
        return rectangle ? dz::forms::IsRectangleContour(object->GetContour(), nullptr) : dz::forms::IsEllipseContour(object->GetContour());
    }
    void OnApply() override { ++applies; }
    bool rectangle;
    double corner = 0.0;
    bool acceptsCorner = true;
    std::vector<gePoint2> positions;
    std::vector<std::pair<geBox2, double>> boxes;
    int applies = 0;
};

struct PolygonFormDouble : vcPolygonFormLink {
    void ReadControls() override { ++reads; }
    bool AcceptsValues() override { return accepts; }
    int GetSides() const override { return sides; }
    void SetCentreAndRadius(double x, double y, double r) override { shown.push_back({x, y, r}); }
    // Reports success without creating an object and without looking at accepts, so a test refuses
    // values through AcceptsValues alone. The select flag is not recorded.
    bool CreateAt(const gePoint2& point, bool select) override
    {
        created.push_back(point);
        return true;
    }
    bool IsPolygonObject(const vcCadObject* object) const override
    {
        // Only the presence of a result counts; the object is not compared with the sides field.
        return object != nullptr && dz::forms::IsPolygonContour(object->GetContour()).has_value();
    }
    int sides = 6;
    bool accepts = true;
    int reads = 0;
    std::vector<std::array<double, 3>> shown;
    std::vector<gePoint2> created;
};

struct StarFormDouble : vcStarFormLink {
    void ReadControls() override { ++reads; }
    bool AcceptsValues() override { return accepts; }
    int GetPoints() const override { return points; }
    int GetInnerPercent() const override { return percent; }
    void SetCentreAndRadius(double x, double y, double r) override { shown.push_back({x, y, r}); }
    bool CreateAt(const gePoint2& point, bool) override
    {
        created.push_back(point);
        return true;
    }
    bool IsStarObject(const vcCadObject* object) const override
    {
        return object != nullptr && dz::forms::IsStarContour(object->GetContour()).has_value();
    }
    int points = 5;
    int percent = 40;
    bool accepts = true;
    int reads = 0;
    std::vector<std::array<double, 3>> shown;
    std::vector<gePoint2> created;
};

struct PolylineFormDouble : vcPolylineFormLink {
    void SetCursorPosition(const gePoint2& point) override { positions.push_back(point); }
    std::vector<gePoint2> positions;
};

// A document whose drawing tool box hosts the given form.
class FormHostDocument : public ToolTestDocument {
public:
    vcDrawingFormLink* HostedDrawingForm() override { return form; }
    bool CloseDrawingToolboxForm() override
    {
        // Counted before the form is looked at, so a close with nothing hosted counts too. With
        // one form set, the first close answers true and the second false, leaving formCloses at
        // 2.
        ++formCloses;
        const bool had = form != nullptr;
        form = nullptr;
        return had;
    }
    void SetSelectToolMode(int mode, int) override { selectModes.push_back(mode); }

    // Not owned: the double must outlive its use through the document. Closing only clears this
    // pointer, so what the double recorded can still be read.
    vcDrawingFormLink* form = nullptr;
    int formCloses = 0;
    std::vector<int> selectModes;
};
