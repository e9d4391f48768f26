#pragma once
// The drawing import and export part of the program: the importer that
// opens and imports DXF, EPS, AI and PDF drawings and the related
// products' toolpath files (the custom entity prototypes they read are
// registered with the drawing engine, CadEngineSetUp); the export commands 33088 (EPS), 33106
// (AI) and 33089 (DXF) of the selection, and command 33043, which imports
// toolpaths from ".imx", ".k3m" and ".k3d" files.

#include "util/widgets/CommandRouter.h"
#include "project/DocumentImporter.h"
#include "app/StartupHooks.h"
#include "platform/Export.h"

#include <vector>

class KorvaneApp;
class KorvaneCadDoc;

class DZ_EXPORT DrawingImportHooks : public StartupHooks {
public:
    static constexpr int kExportEps = 33088;
    static constexpr int kExportAi = 33106;
    static constexpr int kExportDxf = 33089;
    static constexpr int kImportToolpaths = 33043;

    explicit DrawingImportHooks(KorvaneApp& app);
    ~DrawingImportHooks() override;

    void RegisterCommands(CommandRouter& router) override;
    void Shutdown() override;

    // The commands' work on a document, for the router and for tests.
    static void ExportSelection(KorvaneCadDoc& document, int command);
    static void ImportToolpaths(KorvaneCadDoc& document);

private:
    void Unregister();

    KorvaneApp& app_;
    DocumentImporter importer_;
    ProjectImporter* previousImporter_ = nullptr;
    bool registered_ = false;
    std::vector<CommandRouter::Registration> registrations_;
};
