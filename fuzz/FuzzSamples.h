#pragma once
// Sample objects made with the program's own building operations, for the
// seed corpora: each fuzz target's seeds are these objects as the
// program's writers store them.

#include <memory>
#include <vector>

class CObject;
class mcTool;
class mcToolData;
class vdContour;
class veContourData;

// A contour of every span kind: line, arcs, Bezier and a holding tab.
std::unique_ptr<vdContour> SampleContour();
// A closed outline of lines and arcs.
std::unique_ptr<vdContour> SampleClosedContour();
// An outline of lines, an arc and a Bezier segment, as a tool's shape.
std::unique_ptr<veContourData> SampleShapeRecord();
// A tool's cutting data record, as tools store it: steps, feeds and speeds
// in proportion to the diameter.
std::unique_ptr<mcToolData> SampleToolData(double diameter, bool inMM, const char* name);
// One tool of every kind that can be made, millimetre and inch ones.
std::vector<std::unique_ptr<mcTool>> SampleTools();
// One object of every other stored class: spans, contours, a group, a
// carriage, parameters, class data, a curve and a random value.
std::vector<std::unique_ptr<CObject>> SampleObjects();
