#pragma once
// V-bit carving of one region (an outer boundary with its islands, or one
// character of a text) loaded into a Voronoi diagram: the V-bit's depth
// passes from the depth planner, each an offset of the region at the
// V-bit's radius at that depth; the last pass walks the medial axis so
// that the carving's depth follows the width of the shape. Flat bottoms are
// cleared by the V-bit's own repeated offsets, or, with an area-clearance
// tool, only in a band next to the walls (the pocket clearing does the
// rest).
//
// CONTRACT
// - The diagram is built by the caller and only read.
// - The result is a new toolpath or null with nothing half made: a missing
//   or failed diagram, no pass, a failed planner query, a stepover not above
//   0, or a cancel through the progress (the caller tells a cancel from an
//   empty region by asking the progress after a null result). Passes that
//   yield nothing are skipped.
// - The preview, when asked, receives copies of the parts of the last pass
//   that gave contours (a new group when it holds none); only on success.
// - Along every move, not only at its points, the V-bit's cone keeps within
//   0.005 mm of the outline, and the carving no deeper than the parameter
//   tolerance below the exact V surface (the distance to the outline over
//   the tangent of half the V-bit's angle, capped by the flat depth).
// - Lengths in document units.

#include "platform/Export.h"

#include <QString>

#include <memory>

class VoronoiDiagram;
class mcContourGroupToolpath;
class mcKerfexParameterData;
class mcTool;
class mcMaterialBlock;
class mcToolpathPosData;
class vdContourGroup;
class vdProgress;

namespace dz::machining {

DZ_EXPORT std::unique_ptr<mcContourGroupToolpath>
CalculateKerfexToolpath(VoronoiDiagram* diagram, const mcKerfexParameterData& parameters,
                        const mcToolpathPosData& posData, const mcMaterialBlock& material, const mcTool& vbit,
                        const mcTool* clearTool, vdProgress* progress, std::unique_ptr<vdContourGroup>* preview);

// The toolpath of gathered carving contours, cut at the depths their z
// values hold, run by run, below the parameters' start depth; ramping off.
DZ_EXPORT std::unique_ptr<mcContourGroupToolpath>
MakeKerfexContourToolpath(const vdContourGroup& contours, const QString& name,
                          const mcKerfexParameterData& parameters, const mcToolpathPosData& posData,
                          const mcMaterialBlock& material, const mcTool& vbit);

// Turns the depths of a carving preview into the V-bit's cutting radius at
// each point, so that the preview draws every point with the cut's width; a
// point above the surface (z above 1e-6) gets -1.
DZ_EXPORT void SetPreviewWidths(vdContourGroup& preview, const mcTool& vbit);

} // namespace dz::machining
