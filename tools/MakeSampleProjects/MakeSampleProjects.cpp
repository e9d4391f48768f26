// Writes the sample projects of the tests and of a first try of the
// program: MakeSampleProjects <folder> [<samples folder>] writes
// <folder>/shapes.kfx and, with a second folder, the shipped
// <samples folder>/Engraving_Text.kfx (the program's "Sample Files").

#include "app/KorvaneCadDoc.h"
#include "app/HeadlessDocumentHost.h"
#include "machining/mcMaterialBlock.h"
#include "tools/MakeSampleProjects/EngravingProject.h"
#include "tools/MakeSampleProjects/ShapesProject.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <functional>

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

bool Write(const QString& path, const std::function<bool(KorvaneCadDoc&, mcMaterialBlock&)>& fill)
{
    HeadlessDocumentHost host;
    SetMetricUnitsSource([&host] { return host.material.InMM(); });
    bool saved = false;
    {
        KorvaneCadDoc document(host);
        saved = fill(document, host.material) && document.SaveProjectFile(path);
    }
    SetMetricUnitsSource({});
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
    const QString shapes = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("shapes.kfx"));
    if (!Write(shapes, [](KorvaneCadDoc& document, mcMaterialBlock& material) {
            FillShapesProject(document, material);
            return true;
        }))
        return 1;
    if (argc == 3) {
        const auto guids = NumberedGuids();
        const QString engraving = QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("Engraving_Text.kfx"));
        if (!Write(engraving, [](KorvaneCadDoc& document, mcMaterialBlock&) { return FillEngravingProject(document); }))
            return 1;
    }
    return 0;
}
