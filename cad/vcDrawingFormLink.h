#pragma once
// What the drawing tools ask of the form that the drawing tool box hosts:
// each shape tool feeds its form while the user drags, asks it to place a
// shape on a click and asks whether an object is a shape the form can edit;
// the polyline tool reports the cursor to its form. The forms (subsystem 9)
// implement these interfaces beside their widget base; the document hands
// the tools the hosted form (vcDrawingDocument::HostedDrawingForm) and each
// tool tests it for its own kind, skipping every form step when another
// form is hosted.

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

class vcCadObject;

class DZ_EXPORT vcDrawingFormLink {
public:
    virtual ~vcDrawingFormLink();

protected:
    vcDrawingFormLink() = default;
};

// The circle form.
class DZ_EXPORT vcCircleFormLink : public vcDrawingFormLink {
public:
    // Centre at the box's centre, radius half its diagonal; shown at once.
    virtual void SetFromBox(const geBox2& box) = 0;
    virtual void SetCentre(const gePoint2& point) = 0;
    // The form's apply: a new circle (selected with select), or the
    // selected circle changed.
    virtual void Apply(bool select) = 0;
    virtual bool IsCircleObject(const vcCadObject* object) const = 0;
};

// The rectangle form and the ellipse form (one class, two modes).
class DZ_EXPORT vcRectangleEllipseFormLink : public vcDrawingFormLink {
public:
    virtual bool IsRectangleForm() const = 0;
    virtual void SetPosition(const gePoint2& point) = 0;
    virtual void SetFromBox(const geBox2& box, double cornerRadius) = 0;
    // Signed: positive rounds outwards, negative inwards; 0 for square
    // corners and in the ellipse form.
    virtual double GetCornerRadius() const = 0;
    // Whether the corner radius rounds the corners of a rectangle of that
    // size; false, with the field named to the user, when it cannot (true
    // for square corners and in the ellipse form).
    virtual bool AcceptsCornerRadius(double width, double height) = 0;
    // A rectangle or an ellipse, as the form's mode asks.
    virtual bool IsShapeObject(const vcCadObject* object) const = 0;
    virtual void OnApply() = 0;
};

// The polygon form.
class DZ_EXPORT vcPolygonFormLink : public vcDrawingFormLink {
public:
    // Reads the form's controls into its values, as they are typed.
    virtual void ReadControls() = 0;
    // Whether the form's values make a shape; false, with the field that
    // cannot be taken named to the user, when one does not.
    virtual bool AcceptsValues() = 0;
    virtual int GetSides() const = 0;
    virtual void SetCentreAndRadius(double x, double y, double radius) = 0;
    // A polygon of the form's radius and sides at the point, added to the
    // drawing; false when none was made.
    virtual bool CreateAt(const gePoint2& point, bool select) = 0;
    virtual bool IsPolygonObject(const vcCadObject* object) const = 0;
};

// The star form.
class DZ_EXPORT vcStarFormLink : public vcDrawingFormLink {
public:
    virtual void ReadControls() = 0;
    virtual bool AcceptsValues() = 0;
    virtual int GetPoints() const = 0;
    // The inner radius as a percentage (1 to 99) of the outer one.
    virtual int GetInnerPercent() const = 0;
    virtual void SetCentreAndRadius(double x, double y, double outerRadius) = 0;
    virtual bool CreateAt(const gePoint2& point, bool select) = 0;
    virtual bool IsStarObject(const vcCadObject* object) const = 0;
};

// The polyline form: it shows where the cursor is.
class DZ_EXPORT vcPolylineFormLink : public vcDrawingFormLink {
public:
    virtual void SetCursorPosition(const gePoint2& point) = 0;
};

// The fillet form: the fillet tool rounds corners only while it is hosted,
// with its radius (document units, as typed: it may be 0 or negative).
class DZ_EXPORT vcFilletFormLink : public vcDrawingFormLink {
public:
    virtual double GetFilletRadius() const = 0;
    // Whether the radius field holds a radius (a number above 0); false,
    // with the field named to the user, when it does not. Asked when a
    // corner is clicked.
    virtual bool AcceptsRadius() = 0;
};
