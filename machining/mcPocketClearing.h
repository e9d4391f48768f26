#pragma once
// Pocket clearing: removes all material inside one region (an outer
// boundary with its islands, loaded into a Voronoi diagram) and leaves the
// islands standing. Three ways: raster lines over the region (with a
// profile pass around it when asked), repeated inward offsets at the
// tool's stepover, or, beside a V-bit, offsets planned by the V-bit depth
// planner that clear the flat bottoms with a second tool.
//
// CONTRACT
// - The diagram is built by the caller and only read. Every way returns a
//   new toolpath the caller owns, or null with nothing half made: a
//   missing tool or a failed diagram, an empty offset or raster, a raster
//   asked for with a V-bit, or a cancel through the progress hook (the
//   caller asks vdProgress::IsCancelled after a null result).
// - Lengths in document units (IsMetricUnits). The preview, when asked,
//   receives a copy of the contours to be cut: appended to the group it
//   holds, or made the group when it holds none.

#include "platform/Export.h"

#include <QString>

#include <memory>

class VoronoiDiagram;
class mcContourGroupToolpath;
class mcPocketParameterData;
class mcRampingData;
class mcTool;
class mcMaterialBlock;
class mcToolpathPosData;
class vdContourGroup;

namespace dz::machining {

DZ_EXPORT std::unique_ptr<mcContourGroupToolpath>
CalculatePocketToolpath(VoronoiDiagram* diagram, const mcTool* tool, const mcTool* vbit,
                        const mcPocketParameterData& parameters, const mcRampingData& ramping,
                        const mcToolpathPosData& posData, const mcMaterialBlock& material,
                        std::unique_ptr<vdContourGroup>* preview);

// A toolpath that cuts the contours at the depths their z values hold, one
// run of linked contours at a time, below the start depth; the contours stay
// the caller's.
DZ_EXPORT std::unique_ptr<mcContourGroupToolpath>
MakeClearanceToolpath(const vdContourGroup& contours, const QString& name, const mcTool& tool, double startDepth,
                      const mcRampingData& ramping, const mcToolpathPosData& posData, const mcMaterialBlock& material,
                      std::unique_ptr<vdContourGroup>* preview);

// Appends a copy of the contours (empty ones dropped) to the preview, or
// makes the copy the preview when it holds none. Nothing for a null
// preview pointer.
DZ_EXPORT void AddPreviewCopy(const vdContourGroup& contours, std::unique_ptr<vdContourGroup>* preview);

} // namespace dz::machining
