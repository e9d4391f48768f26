#pragma once
// Uses of the model library's objects once they are read, as the program
// makes them: toolpaths are output, measured, drawn, edited and re-ordered;
// drawing objects are drawn, hit, measured, copied and transformed; the
// material block and machine record answer their queries. The edits work
// on the object they are given: callers that must keep what was read pass
// a copy.

class CObject;
class k3dDrawableList;
class mcToolpath;
class vcCadLayerManager;
class vcCadObject;

// Everything the program does with a toolpath it has read: output to a
// line sink and to an arc and rotary sink, statistics, drawing, storing,
// then transforms, scaling, clamping, new position data, ordering, joining
// and a new start point.
void ExerciseToolpath(mcToolpath& toolpath);
// Draws every drawable of the list into a view that draws nowhere, with
// every kind of move shown.
void DrawDrawables(k3dDrawableList& drawables);
// Draws, hits, selects by box, copies into contours, snaps, finds, clones
// and transforms the object.
void ExerciseCadObject(vcCadObject& object);
// Draws every layer, hits, indexes and finds every object, chooses the
// active layer and the bitmap layer.
void ExerciseDrawing(vcCadLayerManager& drawing);

// Dispatches on the class of a model object: uses the object's queries
// and edits a copy made through the archive. False for a class that is not
// the model library's.
bool ExerciseModelObject(const CObject& object);
