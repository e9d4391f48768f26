#pragma once
// The sample project "shapes.kfx" that the tests and a first try of the
// program open: a 200 x 120 mm sheet with a few shapes on one layer (two
// rectangles, a triangle, a circle of two arcs, an open zigzag) and two
// guides, one horizontal and one vertical.

class KorvaneCadDoc;
class mcMaterialBlock;

// Fills a new, empty document (and the job's material block).
void FillShapesProject(KorvaneCadDoc& document, mcMaterialBlock& material);

// What the project holds, for the checks.
inline constexpr int kShapesObjectCount = 5;
inline constexpr int kShapesGuideCount = 2;
