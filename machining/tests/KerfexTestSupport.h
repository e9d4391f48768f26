#pragma once
// The V-bits, parameters and region-by-region carving of the V-bit carving
// tests.

#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcVBitTool.h"
#include "tests/support/RegionRunner.h"
#include "ToolpathTestSupport.h"
#include "voronoi/VoronoiDiagram.h"

#include <cmath>
#include <memory>

inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// A V-bit 20 mm across of the angle, with its stepdown and stepover.
inline std::unique_ptr<mcVBitTool> VBit(double angle, double stepdown, double stepover = 0.2)
{
    auto data = MakeData(20, true, "V-Bit");
    data->Stepdown = stepdown;
    data->Stepover = stepover;
    data->ClearStepover = stepover;
    return std::make_unique<mcVBitTool>(angle, *data);
}

// Depth per unit of distance from the outline.
inline double Slope(double angle)
{
    return 1.0 / std::tan(angle * 0.5 * kRadiansPerDegree);
}

inline mcKerfexParameterData Parameters(double flatDepth = 0.0)
{
    mcKerfexParameterData p;
    p.ToolpathName = "Kerfex";
    p.DoFlatBottom = flatDepth > 0.0;
    p.FlatDepth = flatDepth;
    return p;
}

// Carves every region of the text from the material as the form does.
inline RegionResult Carve(vdContourGroup& text, const mcTool& vbit, const mcMaterialBlock& material,
                          const mcKerfexParameterData& p,
                          const mcTool* clearTool = nullptr, vdProgress* progress = nullptr)
{
    mcToolpathPosData pos;
    RegionOptions options;
    options.progress = progress;
    options.recurse = true;
    return RunRegions(
        text, vbit, pos,
        [&](VoronoiDiagram& diagram) -> std::unique_ptr<mcToolpath> {
            return dz::machining::CalculateKerfexToolpath(&diagram, p, pos, material, vbit, clearTool, progress, nullptr);
        },
        options);
}
