#pragma once
// The record prepared for a toolpath before it is output: its name, the
// document units, its position data, its tool's cutting values in document
// units, the material block's box and the safe Z above it. One record
// serves a whole output run, refilled for each toolpath; the sink only
// points to it.

#include "machining/mcToolData.h"
#include "machining/mcToolpathPosData.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class mcMaterialBlock;
class mcToolpath;

class DZ_EXPORT mcToolpathOutputData {
public:
    mcToolpathOutputData();
    ~mcToolpathOutputData();
    mcToolpathOutputData(const mcToolpathOutputData&) = delete;
    mcToolpathOutputData& operator=(const mcToolpathOutputData&) = delete;

    // Takes the toolpath's name, the units flag, its position data, its
    // tool's data converted to document units, and the box of the material
    // it cuts with the safe Z above it. False, with the tool data
    // untouched, when the toolpath has no tool.
    bool SetToolpath(const mcToolpath& toolpath, const mcMaterialBlock& material);
    // A narrow copy of the path of the file being written.
    void SetFileName(const QString& path);

    std::int32_t recordSize = 0;
    // Narrow (Windows-1252) texts; absent when not set.
    std::optional<QByteArray> outputFileName;
    std::optional<QByteArray> toolpathName;
    // The path as given, which the file is opened by (the narrow copy
    // loses characters outside Windows-1252).
    QString outputPath;
    // 1 in millimetres, 0 in inches.
    std::int32_t documentUnits = 1;
    mcToolpathPosData posData;
    mcToolData toolData;
    double materialMinX = 0.0;
    double materialMinY = 0.0;
    double materialMinZ = 0.0;
    double materialMaxX = 0.0;
    double materialMaxY = 0.0;
    double materialMaxZ = 0.0;
    // The position data's safe Z above the material's top.
    double safeZ = 0.0;
    double wrapDiameter = 0.0;
    double wrapZOffset = 0.0;
};
