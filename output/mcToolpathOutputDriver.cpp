#include "output/mcToolpathOutputDriver.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathOutput.h"
#include "machining/mcToolpathOutputData.h"

using namespace dz::output;

bool dz::output::OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                                 const mcMaterialBlock& material, const QString& fileName)
{
    mcToolpathOutputData data;
    return OutputToolpaths(sink, toolpaths, material, fileName, data);
}

bool dz::output::OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                                 const mcMaterialBlock& material, const QString& fileName, mcToolpathOutputData& data)
{
    if (!fileName.isEmpty())
        data.SetFileName(fileName);
    bool begun = false;
    for (mcToolpath* toolpath : toolpaths) {
        if (!toolpath || !data.SetToolpath(*toolpath, material))
            continue;
        const bool first = !begun;
        if (first) {
            if (!sink.Begin(&data, toolpath))
                return false;
            begun = true;
        } else if (!sink.NextToolpath(&data)) {
            return false;
        }
        if (!toolpath->Output(&sink, first))
            return false;
    }
    return begun && sink.End();
}
