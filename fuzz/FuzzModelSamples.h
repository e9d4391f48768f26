#pragma once
// Sample objects of the model library's stored classes, made with the
// program's own building operations, for the seed corpora: the material
// block and machine record, the drawing model (objects, contours with tabs,
// groups, lists, layers, the layer manager, entity groups) and the toolpath
// model (move lists, toolpaths of every kind, position data). GUIDs come
// from the caller's generator (FixedGuids), so that the seeds are the same
// at every run.

#include "machining/mcMoveList.h"

#include <QString>

#include <memory>
#include <vector>

class CObject;
class mcCompositeToolpath;
class mcContourGroupToolpath;
class mcDrillingToolpath;
class mcProfileToolpath;
class mcTool;
class mcToolpath;
class vcCadBitmap;
class vcCadLayerManager;
class vcCadMarker;
class vcCadToolpathOutline;
class vdContour;

// A closed square from (x, y) with an arc for its right side.
std::unique_ptr<vdContour> SampleArcSquare(double x, double y, double size);

// The 6 mm end mill the toolpath samples cut with.
std::unique_ptr<mcTool> SampleEndMill();
// Two squares with an arc side each, cut at two depths with zig-zag ramps.
std::unique_ptr<mcContourGroupToolpath> SampleContourGroupToolpath(const QString& name);
// A composite holding a contour-group toolpath and a nested composite.
std::unique_ptr<mcCompositeToolpath> SampleCompositeToolpath();
// A move list of rotary rapid and feed records.
mcMoveBytes SampleRotaryMoveList();
// A plain toolpath holding the rotary move list.
std::unique_ptr<mcToolpath> SampleRotaryToolpath();
// Three holes in pecks, the last at the safe height.
std::unique_ptr<mcDrillingToolpath> SampleDrillingToolpath();
// An outside profile of a square with an arc side and a tab, in two passes
// with a spiral ramp.
std::unique_ptr<mcProfileToolpath> SampleProfileToolpath();
// A drawing: an ordinary layer holding every kind of drawing object (a
// plain object with attributes, a contour with tabs, a polyline, a group
// holding a group), a bitmap layer and the toolpath preview layer.
std::unique_ptr<vcCadLayerManager> SampleDrawing();
// One object of every stored class of the model library.
std::vector<std::unique_ptr<CObject>> SampleModelObjects();

// A 6 x 4 picture of four colours in a 30 x 20 frame at (5, 5).
std::unique_ptr<vcCadBitmap> SampleBitmap();
// A picture reduced from many colours, with fully transparent pixels.
std::unique_ptr<vcCadBitmap> SampleReducedBitmap();
// A marker with a label, selected-fill red.
std::unique_ptr<vcCadMarker> SampleMarker();
// A toolpath outline with a member, two toolpath GUIDs and a picture with
// transparent green, tinted once.
std::unique_ptr<vcCadToolpathOutline> SampleToolpathOutline();
