// Writes the sample projects of the tests and of a first try of the
// program: MakeSampleProjects <folder> writes <folder>/shapes.kfx.

#include "app/KorvaneCadDoc.h"
#include "app/KorvaneDocumentHost.h"
#include "machining/mcMaterialBlock.h"
#include "tools/MakeSampleProjects/ShapesProject.h"
#include "util/MetricUnits.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// The document needs a program around it; here nothing but the material.
class FileOnlyHost : public KorvaneDocumentHost {
public:
    mcMaterialBlock& MaterialBlock() override { return material; }
    mcMachineProperties* MachineProperties() override { return nullptr; }
    void SetStartupMode(bool) override {}
    void ShowDrawingTab() override {}
    void RefreshToolpathToolbox() override {}
    void RefreshDrawingToolbox() override {}
    void UpdateSelectionStatus() override {}
    void ShowCursorPosition(const gePoint2&) override {}
    void PostCommand(int) override {}
    void ShowNewProjectMaterialForm() override {}
    void ShowOpenedFileMaterialForm() override {}
    bool CloseProjectPrompt(bool) override { return true; }
    QString AskProjectSavePath(const QString&) override { return QString(); }
    void AddRecentFile(const QString&) override {}
    void OnDocumentClosed() override {}

    mcMaterialBlock material;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSampleProjects <folder>\n");
        return 2;
    }
    FileOnlyHost host;
    SetMetricUnitsSource([&host] { return host.material.InMM(); });
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("shapes.kfx"));
    bool saved = false;
    {
        KorvaneCadDoc document(host);
        FillShapesProject(document, host.material);
        saved = document.SaveProjectFile(path);
    }
    SetMetricUnitsSource({});
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s written\n", qPrintable(path));
    return 0;
}
