#pragma once
// The program's snapping: while the user draws or edits, a cursor point is
// pulled onto guide lines, grid points, the nodes, mid points and centres of
// the drawing objects, or onto a direction from the previous point
// (horizontal, vertical, or a multiple of an angle step). One manager for
// the whole program holds the user's switches and runs the search; each
// answer comes with the cursor that tells the user what was snapped to.
//
// CONTRACT
// - The categories are tried in a fixed order: guides, grid, geometry,
//   constraints; the first one that snaps wins, even when a later category
//   has a nearer candidate.
// - Snap always writes out (the input point when nothing snapped) and, when
//   asked, the cursor; without a document it answers 0.
// - Lengths, angles and tolerances are in world units and degrees; the
//   tolerance is the view's pick distance.
// - Settings live in the profile sections "vcSnapManager" and "vcGeomSnap";
//   every read keeps the current value as its default.
//
// The program makes its manager once in its start-up phase
// (CreateProgramSnapManager) and loads its settings when the main window
// exists; tests install their own (SetSnapManager).

#include "cad/vcGeomSnap.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <array>

class vcDrawingDocument;

class DZ_EXPORT vcSnapManager {
public:
    // What a point snapped to.
    enum SnapCode : int {
        kNone = 0,
        kVerticalGuide = 1,
        kHorizontalGuide = 2,
        kGuideCrossing = 4,
        kGridPoint = 5,
        kNode = 6,
        kMidPoint = 7,
        kArcCentre = 8,
        kObjectCentre = 9,
        kVerticalAlignment = 10,
        kHorizontalAlignment = 11,
        kAngle = 12,
    };
    static constexpr int kCursorSlots = 13;
    // Angle steps lie in 0 to 90 degrees.
    static constexpr double kMaxConstraintAngle = 90.0;

    struct Settings {
        bool geometry = true;
        bool constraints = true;
        bool horizontalVertical = true;
        bool angular = true;
        double constraintAngle = 15.0;           // degrees
        double constraintAngleTolerance = 3.0;   // degrees
        bool cursorText = true;
        bool angles0To90 = true;
        bool lengths = true;
        bool guideDragging = true;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    Settings& GetSettings() { return settings_; }
    const Settings& GetSettings() const { return settings_; }
    vcGeomSnap& GetGeomSnap() { return geomSnap_; }
    const vcGeomSnap& GetGeomSnap() const { return geomSnap_; }

    // The search. previous may be unset (no direction constraints); cursor
    // may be null.
    int Snap(vcDrawingDocument* document, const gePoint2& point, gePoint2& out, double tolerance, int* cursor,
             const gePoint2& previous) const;
    // The point moved onto the nearest multiple of the constraint angle from
    // the previous point, keeping its distance; false when the direction is
    // not within the angle tolerance or the moved point not strictly within
    // the tolerance of the point.
    bool AngularSnap(const gePoint2& point, const gePoint2& previous, gePoint2& out, double tolerance) const;
    // The cursor (a vcCursorResource id) of a snap code's slot.
    static int CursorOfSlot(int slot);

    // A length rounded to a step chosen by the size of a few pixels (callers
    // pass 3 pixels in world units); halves away from zero.
    static double RoundToStep(double value, double pixelSize);

    // Both sections; SaveSettings writes "vcSnapManager" only (the dialog
    // saves the geometry and grid sections itself).
    void LoadSettings();
    void SaveSettings() const;

private:
    Settings settings_;
    vcGeomSnap geomSnap_;
};

namespace dz::cad {

// The direction from one point to another in degrees, in (-180, 180], 0
// along +x, counter-clockwise positive; 0 for coincident points.
DZ_EXPORT double DirectionDegrees(const gePoint2& from, const gePoint2& to);

// The program's manager: made by the start-up phase and destroyed at exit.
DZ_EXPORT void CreateProgramSnapManager();
DZ_EXPORT void DestroyProgramSnapManager();
// The installed manager, or null (before start-up, after exit).
DZ_EXPORT vcSnapManager* TheSnapManager();
// Installs a manager the caller keeps (null removes it); returns the
// previous one so that tests can put it back.
DZ_EXPORT vcSnapManager* SetSnapManager(vcSnapManager* manager);

} // namespace dz::cad
