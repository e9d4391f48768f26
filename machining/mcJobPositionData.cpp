/*
 * Holds one shared position record and moves it between memory, the registry and a project stream.
 * Loading is split in two: the stream is first read into a separate record, and only a commit
 * changes the shared one and saves it.
 */
#include "machining/mcJobPositionData.h"

#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathPosData.h"
#include "platform/CArchive.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"

#include <cstdint>

using namespace dz::util;
using namespace dz::machining;

namespace {

constexpr std::int32_t kStreamVersion = 1;
const QString kSection = QStringLiteral("Material");
constexpr int kGapMessage = 159;
constexpr int kHomeBelowSafeMessage = 149;
constexpr double kRepairedGapMM = 5.0;
constexpr double kRepairedGapInch = 0.2;

} // namespace

mcToolpathPosData& dz::machining::JobPositionData()
{
    // Created at the first call and shared from then on, so a change made through the reference is
    // seen by every later caller.
    static mcToolpathPosData data;
    return data;
}

void dz::machining::GetJobPositionData(mcToolpathPosData& out)
{
    mcToolpathPosData& data = JobPositionData();
    // Reloading replaces what the shared record held, so changes not saved before this call are
    // lost.
    data.LoadFromRegistry(kSection);
    out.Copy(data);
}

void dz::machining::ValidateJobPositionData(const mcMaterialBlock& material)
{
    mcToolpathPosData& data = JobPositionData();
    const double gap = data.SafeZGap;
    bool changed = false;
    if (data.SafeZGap <= 0.0) {
        MessageBoxById(kGapMessage);
        data.SafeZGap = data.StartZGap = IsMetricUnits() ? kRepairedGapMM : kRepairedGapInch;
        changed = true;
    }
    const double required = mcToolpathPosData::LowestHomeZ(material, gap);
    if (data.HomeZ < required) {
        MessageBoxById(kHomeBelowSafeMessage);
        data.HomeZ = static_cast<float>(required);
        changed = true;
    }
    // One write covers both repairs, and an unchanged record causes none.
    if (changed)
        data.SaveToRegistry(kSection);
}

void dz::machining::SerializeToolpathPosData(CArchive& ar)
{
    mcToolpathPosData& data = JobPositionData();
    if (ar.IsStoring()) {
        ar << kStreamVersion << std::int32_t{0} << 0.0;
        data.Serialize(ar);
        return;
    }
    // The whole record is read before the commit, so an exception while reading leaves the shared
    // record as it was.
    CommitJobPositionData(ReadToolpathPosStream(ar));
}

mcToolpathPosData dz::machining::ReadToolpathPosStream(CArchive& ar)
{
    std::int32_t version = 0;
    ar >> version;
    if (version != kStreamVersion)
        throw StringException("ToolpathPosForm::Serialize - wrong version");
    std::int32_t reserved = 0;
    double spare = 0.0;
    ar >> reserved >> spare;
    mcToolpathPosData read;
    read.Serialize(ar);
    return read;
}

void dz::machining::CommitJobPositionData(const mcToolpathPosData& data)
{
    mcToolpathPosData& job = JobPositionData();
    job.Copy(data);
    // The record may come from a project in other units, so the document's units are set after the
    // copy and before saving.
    job.SetUnits(IsMetricUnits());
    job.SaveToRegistry(kSection);
}
