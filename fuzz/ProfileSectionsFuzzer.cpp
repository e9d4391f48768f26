// Fuzz target: the profile sections the machining model reads from the
// user's settings file, which a user may edit by hand or a crash may cut
// short: the material block of new files ("NewFileMaterialBlock"), the
// program-wide position data ("Material"), and the leads, ramping and tabs
// of the profile and tab forms. The input is the settings file; each
// section read is used (the position data repaired, leads put on a group
// of contours, a ramp planned, tabs placed on a contour) and the material
// block and position data, written back and read again, must come back
// the same after their first save.
//
// Seeds: the sections as the program writes them, in millimetres and in
// inches, and a material block with the older origin keys.

#include "cad/vcCadContour.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcLeadData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcRampingData.h"
#include "machining/mcTabsData.h"
#include "machining/mcToolpathPosData.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <unistd.h>

#include <cstdlib>

using namespace dz::util;
using namespace dz::machining;

namespace {

const QString kMaterialSection = QStringLiteral("NewFileMaterialBlock");
const QString kPositionSection = QStringLiteral("Material");
const QString kProfileFormSection = QStringLiteral("uiProfileMachineForm");
const QString kTabFormSection = QStringLiteral("uiTabForm");
const QString kCheckSection = QStringLiteral("FuzzCheck");
// Times given to the settings file, counting up from a day in 1970.
constexpr qint64 kFirstFileTime = 100000;

QString& ProfileFolder()
{
    static QString folder;
    return folder;
}

void RemoveProfileFolder()
{
    QDir(ProfileFolder()).removeRecursively();
}

// Points the profile at a folder of this process's own (removed at exit)
// and makes the settings file hold the bytes. The settings library keeps
// what it read of a file until the file's size or time changes: each write
// gives the file a new time, so that nothing of the previous input is read.
void SetProfileBytes(const QByteArray& bytes)
{
    static qint64 writes = 0;
    QString& folder = ProfileFolder();
    if (folder.isEmpty()) {
        folder = QDir::temp().filePath(QStringLiteral("dz-fuzz-profile-%1").arg(static_cast<qint64>(getpid())));
        QDir().mkpath(folder + QStringLiteral("/Korvane"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
        std::atexit(RemoveProfileFolder);
    }
    QFile file(folder + QStringLiteral("/Korvane/Dravon Zentaro.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.setFileTime(QDateTime::fromSecsSinceEpoch(kFirstFileTime + ++writes),
                             QFileDevice::FileModificationTime))
        FuzzFailure("cannot write the settings file");
}

QByteArray ProfileBytes()
{
    QFile file(ProfileFolder() + QStringLiteral("/Korvane/Dravon Zentaro.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loaded, saved and loaded again, the block must store what it stored
// after the first load (the profile keeps ten decimals: the first save
// may round).
void RequireStableMaterialBlock(const mcMaterialBlock& loaded)
{
    if (!loaded.IsDefined())
        return;
    loaded.SaveToRegistry(kCheckSection);
    mcMaterialBlock first;
    if (!first.LoadFromRegistry(kCheckSection))
        FuzzFailure("a material block the profile gave cannot be read back from it");
    first.SaveToRegistry(kCheckSection);
    mcMaterialBlock second;
    if (!second.LoadFromRegistry(kCheckSection))
        FuzzFailure("a saved material block cannot be read back from the profile");
    RequireStableRoundTrip(second);
    if (StoreObjectBytes(first) != StoreObjectBytes(second))
        FuzzFailure("a material block saved to the profile reads back different");
}

void RequireStablePositionData(const mcToolpathPosData& loaded)
{
    loaded.SaveToRegistry(kCheckSection);
    mcToolpathPosData first;
    first.LoadFromRegistry(kCheckSection);
    first.SaveToRegistry(kCheckSection);
    mcToolpathPosData second;
    second.LoadFromRegistry(kCheckSection);
    RequireStableRoundTrip(second);
    if (StoreObjectBytes(first) != StoreObjectBytes(second))
        FuzzFailure("position data saved to the profile read back different");
}

void UseMachiningSections()
{
    vdContourGroup group;
    group.AddTail(SampleArcSquare(0, 0, 10));
    mcLeadData leads;
    leads.LoadFromRegistry(kProfileFormSection);
    bool trimmed = false;
    for (bool side : {false, true})
        leads.ApplyLeads(&group, side, &trimmed);

    mcRampingData ramping;
    ramping.LoadFromRegistry(kProfileFormSection);
    mcRampPlan plan;
    ramping.PlanRamp(*group.GetHead(), 1.5, 0.01, plan);

    mcTabsData tabs;
    tabs.LoadFromRegistry(kTabFormSection);
    const mcTabPlacement placement = tabs.Placement();
    vcCadContour contour(SampleArcSquare(0, 0, 40));
    contour.CreateTabs(placement.spacing, placement.minimumCount, placement.maximumCount, placement.firstAtStart);
}

void WriteEverySection(bool inMM)
{
    mcMaterialBlock block;
    if (inMM)
        block.SetBlock(true, 600, 400, 18, mcMaterialBlock::kCentre, gePoint2{10, -5}, mcMaterialBlock::kMiddle);
    else
        block.SetBlock(false, 24, 12, 0.75, mcMaterialBlock::kBottomLeft, gePoint2{0, 0}, mcMaterialBlock::kBottom);
    block.SaveToRegistry(kMaterialSection);
    mcToolpathPosData position;
    position.SetUnits(inMM);
    position.SafeZGap = inMM ? 5 : 0.2;
    position.SaveToRegistry(kPositionSection);
    mcLeadData leads;
    leads.LeadType = mcLeadData::kCircular;
    leads.SaveToRegistry(kProfileFormSection);
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kZigZag;
    ramping.RampingDistance = inMM ? 4 : 0.15;
    ramping.SaveToRegistry(kProfileFormSection);
    mcTabsData tabs;
    tabs.AutoType = mcTabsData::kByDistance;
    tabs.TabDistance = inMM ? 50 : 2;
    tabs.SaveToRegistry(kTabFormSection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetProfileBytes(InputBytes(data, size));
    utRecordingMessageSink messages;

    mcMaterialBlock block;
    if (block.LoadFromRegistry(kMaterialSection))
        RequireStableMaterialBlock(block);

    JobPositionData().Copy(mcToolpathPosData());
    mcToolpathPosData position;
    GetJobPositionData(position);
    RequireStablePositionData(position);
    ValidateJobPositionData(block);

    UseMachiningSections();
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (bool inMM : {true, false}) {
        SetProfileBytes(QByteArray());
        WriteEverySection(inMM);
        seeds.push_back({inMM ? "seed-every-section-mm" : "seed-every-section-inch", ProfileBytes()});
    }
    // The origin keys older versions wrote in place of "ZOrigin" and
    // "XYOrigin".
    SetProfileBytes(QByteArray());
    WriteProfileBool(kMaterialSection, QStringLiteral("InMM"), true);
    WriteProfileBool(kMaterialSection, QStringLiteral("ZOriginOnSurface"), false);
    WriteProfileBool(kMaterialSection, QStringLiteral("XYOriginInBlc"), false);
    for (const char* key : {"MinX", "MinY", "MinZ"})
        WriteProfileDouble(kMaterialSection, QString::fromLatin1(key), -50);
    for (const char* key : {"MaxX", "MaxY", "MaxZ"})
        WriteProfileDouble(kMaterialSection, QString::fromLatin1(key), 50);
    seeds.push_back({"seed-older-origin-keys", ProfileBytes()});
    return seeds;
}
