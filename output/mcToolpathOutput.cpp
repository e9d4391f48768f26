/*
 * Lets a sink take over ownership of an output record, replacing the one it kept before.
 */
#include "output/mcToolpathOutput.h"

#include "output/mcToolpathOutputData.h"

IMPLEMENT_DYNAMIC(mcToolpathOutput, CObject)

mcToolpathOutput::mcToolpathOutput() = default;

mcToolpathOutput::~mcToolpathOutput() = default;

void mcToolpathOutput::KeepOutputData(std::unique_ptr<mcToolpathOutputData> data)
{
    keptData_ = std::move(data);
}
