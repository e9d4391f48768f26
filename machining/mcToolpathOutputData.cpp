/*
 * Fills the record a sink reads during output from a toolpath, its tool and the material. The same
 * record is refilled for each toolpath, so values that do not apply must be overwritten.
 */
#include "machining/mcToolpathOutputData.h"

#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "platform/Cp1252.h"
#include "util/MetricUnits.h"

using namespace dz::util;

mcToolpathOutputData::mcToolpathOutputData() : recordSize(static_cast<std::int32_t>(sizeof(mcToolpathOutputData))) {}

mcToolpathOutputData::~mcToolpathOutputData() = default;

// Name, units and position data are already replaced when a missing tool gives false; the safe Z
// and the material box still hold their earlier values.
bool mcToolpathOutputData::SetToolpath(const mcToolpath& toolpath, const mcMaterialBlock& material)
{
    toolpathName = dz::platform::EncodeCp1252(toolpath.GetName());
    documentUnits = IsMetricUnits() ? 1 : 0;
    posData.Copy(toolpath.GetPosData());
    const mcTool* tool = toolpath.GetTool();
    if (!tool)
        return false;
    toolData.Copy(tool->GetData(), IsMetricUnits());
    // Worked out from the position data copied above, so it must follow that copy.
    safeZ = posData.GetSafeZ(material);
    const geBox3& box = material.GetBox();
    if (box.IsInvalid()) {
        // Zeroed so that the box of an earlier toolpath does not remain.
        materialMinX = materialMinY = materialMinZ = materialMaxX = materialMaxY = materialMaxZ = 0.0;
    } else {
        materialMinX = box.minX;
        materialMinY = box.minY;
        materialMinZ = box.minZ;
        materialMaxX = box.maxX;
        materialMaxY = box.maxY;
        materialMaxZ = box.maxZ;
    }
    return true;
}

void mcToolpathOutputData::SetFileName(const QString& path)
{
    outputFileName = dz::platform::EncodeCp1252(path);
    outputPath = path;
}
