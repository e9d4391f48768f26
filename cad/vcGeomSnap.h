#pragma once
// The geometry part of snapping: which points of the drawing objects a
// point may snap to (object centres, span nodes, span mid points, arc
// centres), and the search over the layers. Part of the snap manager, with
// its own profile section "vcGeomSnap".

#include "geometry/gePoint2.h"
#include "platform/Export.h"

class vcCadLayerManager;

class DZ_EXPORT vcGeomSnap {
public:
    bool objectCentres = true;
    bool ends = true;
    bool midPoints = true;
    bool arcCentres = true;

    // Over the visible layers that snap, the visible snappable objects: the
    // candidate nearest the point within the tolerance (a later object must
    // be strictly nearer). out is the candidate; the answer is the snap code
    // (6 node, 7 mid point, 8 arc centre, 9 object centre) or 0 with out
    // left alone.
    int FindSnap(const gePoint2& point, gePoint2& out, double tolerance, vcCadLayerManager& layers) const;

    // Section "vcGeomSnap"; every read keeps the current value as default.
    void LoadSettings();
    void SaveSettings() const;
};
