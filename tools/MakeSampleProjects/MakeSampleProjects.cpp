// Writes the sample projects of the tests and of the installation:
// MakeSampleProjects <folder> [<samples folder>] writes <folder>/shapes.kfx
// and, with a second folder, the shipped samples into it (the program's
// "Sample Files"): Engraving_Text.kfx, the projects of ShippedSamples.h and
// the file Import_Toolpaths takes its toolpath from. The toolpaths are
// calculated here as the program's forms calculate them, with the profile
// settings kept in a temporary folder, the objects' identifiers numbered
// and the texture's random numbers starting from the run-time library's
// first seed, so every run writes the same files.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "project/ProjectStreamOwner.h"
#include "project/ToolpathStreamOwners.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "output/SimulationSettings.h"
#include "output/SimulationStream.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dViewSettings.h"
#include "tests/support/TempFolder.h"
#include "text/txtTextCharacterSource.h"
#include "tools/MakeSampleProjects/EngravingProject.h"
#include "tools/MakeSampleProjects/SampleJob.h"
#include "tools/MakeSampleProjects/ShapesProject.h"
#include "tools/MakeSampleProjects/ShippedSamples.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"
#include "util/utRandomValue.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <functional>

using namespace dz::machining;
using namespace dz::output;
using namespace dz::project;

namespace {

// The same file on every run: the objects' identifiers are numbered.
ScopedUuidGenerator NumberedGuids()
{
    return ScopedUuidGenerator([next = std::uint32_t{1}]() mutable {
        GUID g;
        g.Data1 = 0x5A3F1E00 + next++;
        g.Data2 = 0x2022;
        g.Data3 = 0x4B6F;
        g.Data4 = {0x8A, 0x11, 0x53, 0x61, 0x6D, 0x70, 0x6C, 0x65};
        return g;
    });
}

// The project's simulation settings as the program stores them: its
// default texture from the shipped "Textures" folder.
class SimulationOwner : public ProjectStreamOwner {
public:
    SimulationOwner() : previous_(SetProjectStreamOwner(ToolpathStream::Simulation, this))
    {
        TheTextureList().Load(QStringLiteral(DZ_SOURCE_DIR "/data/"));
    }
    ~SimulationOwner() override { SetProjectStreamOwner(ToolpathStream::Simulation, previous_); }
    void Store(const KorvaneCadDoc&, CArchive& ar) override
    {
        StoreSimulationStream(ar, TheSimulationSettings(), TheTextureList(), dz::scene::ViewSettings());
    }
    void Load(CArchive&) override {}
    void CommitLoad(KorvaneCadDoc&) override {}
    void DiscardLoad() override {}

private:
    ProjectStreamOwner* previous_;
};

bool Write(const QString& path, const std::function<bool(KorvaneCadDoc&, mcMaterialBlock&)>& fill)
{
    HeadlessDocumentHost host;
    bool saved = false;
    {
        KorvaneCadDoc document(host);
        dz::util::SetMetricUnitsSource([&document] { return document.MaterialBlock().InMM(); });
        // The calculations work on the program's open document.
        const auto previousDocument = SetCadDocumentSource([&document] { return &document; });
        txtTextCharacterSource characters([&document]() -> vcDrawingDocument* { return &document; });
        mcTextCharacterSource* previousCharacters = SetTextCharacterSource(&characters);
        utRandomValue::Generator().Seed(1);
        saved = fill(document, document.MaterialBlock()) && document.SaveProjectFile(path);
        document.ToolpathManager().RemoveAllToolpaths();
        SetTextCharacterSource(previousCharacters);
        SetCadDocumentSource(previousDocument);
        dz::util::SetMetricUnitsSource({});
    }
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s written\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: MakeSampleProjects <test projects folder> [<shipped sample files folder>]\n");
        return 2;
    }
    // Nothing of the user's settings is read or changed.
    const ScopedTestProfile profile;
    const ScopedUserData userData;
    // The toolpaths, their position data and the simulation settings go
    // into the projects as the program writes them.
    ToolpathStreamOwners toolpathStreams;
    toolpathStreams.Register();
    const SimulationOwner simulation;
    const QString shapes = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("shapes.kfx"));
    if (!Write(shapes, [](KorvaneCadDoc& document, mcMaterialBlock& material) {
            FillShapesProject(document, material);
            return true;
        }))
        return 1;
    if (argc == 3) {
        const QString samples = QString::fromLocal8Bit(argv[2]);
        {
            const auto guids = NumberedGuids();
            if (!Write(QDir(samples).filePath(QStringLiteral("Engraving_Text.kfx")),
                       [](KorvaneCadDoc& document, mcMaterialBlock&) { return FillEngravingProject(document); }))
                return 1;
        }
        for (const SampleProject& project : ShippedSampleProjects()) {
            const auto guids = NumberedGuids();
            if (!Write(QDir(samples).filePath(QString::fromLatin1(project.file)),
                       [&project, &samples](KorvaneCadDoc& document, mcMaterialBlock&) {
                           SampleJob job(document);
                           return project.fill(job, samples);
                       }))
                return 1;
        }
    }
    return 0;
}
