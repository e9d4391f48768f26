/*
 * Swaps the program's project importer in and connects the export and toolpath import commands to
 * the open document. The constructor sets the importer, RegisterCommands fills the router, and
 * Unregister undoes both, from Shutdown or from the destructor. An export finds its command's row
 * in kExports, asks for a file name and lets the row's writer save the selection; an import asks
 * for a file and passes its path to the document.
 */
#include "app/DrawingImportHooks.h"

#include "app/KorvaneApp.h"
#include "project/KorvaneCadDoc.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiFileDialogs.h"

#include <QFileInfo>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::project;

namespace {

// String-table ids.
constexpr int kToolpathFilter = 280;
constexpr int kEpsFilter = 368;
constexpr int kExportFailed = 369;
constexpr int kDxfFilter = 370;
constexpr int kAiFilter = 377;

// One row per file exporter: its command, the save dialog's filter, the
// suffix the file gets and the writer of the selection (false when it
// could not write, with the reason when it knows one).
struct ExportKind {
    int command;
    int filter;
    const char* suffix;
    bool (*write)(KorvaneCadDoc& document, const QString& path, QString* reason);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be a
// constant.
constexpr ExportKind kExports[] = {
    {DrawingImportHooks::kExportEps, kEpsFilter, "eps",
     [](KorvaneCadDoc& document, const QString& path, QString* reason) { return document.ExportSelectionToEPS(path, reason); }},
    {DrawingImportHooks::kExportAi, kAiFilter, "ai",
     [](KorvaneCadDoc& document, const QString& path, QString* reason) { return document.ExportSelectionToAI(path, reason); }},
    {DrawingImportHooks::kExportDxf, kDxfFilter, "dxf",
     [](KorvaneCadDoc& document, const QString& path, QString* reason) {
         return document.ExportSelectionToDXF(path, 0.0, reason);
     }},
};

} // namespace

DrawingImportHooks::DrawingImportHooks(KorvaneApp& app) : app_(app)
{
    // Files may be opened before start-up ends (the command line).
    previousImporter_ = SetProjectImporter(&importer_);
    registered_ = true;
}

DrawingImportHooks::~DrawingImportHooks()
{
    Unregister();
}

void DrawingImportHooks::Unregister()
{
    // Let go before the test below; on a second call the list is already empty.
    registrations_.clear();
    if (!registered_)
        return;
    registered_ = false;
    // An importer set after this one stays in place.
    if (GetProjectImporter() == &importer_)
        SetProjectImporter(previousImporter_);
}

void DrawingImportHooks::RegisterCommands(CommandRouter& router)
{
    using Layer = CommandRouter::Layer;
    // Captures nothing, so each router entry can hold its own copy after this function returns.
    const auto withSelection = [](int, CommandUpdate& u) {
        KorvaneCadDoc* document = GetCadDocument();
        u.Enable(document != nullptr && !document->GetSelection().IsEmpty());
    };
    for (const ExportKind& kind : kExports)
        registrations_.push_back(router.Add(
            Layer::Application, kind.command,
            [](int id) {
                // The document is looked up when the command runs, and the id picks the row again
                // in ExportSelection, so nothing of the loop is captured.
                if (KorvaneCadDoc* document = GetCadDocument())
                    ExportSelection(*document, id);
            },
            withSelection));
    registrations_.push_back(router.Add(
        Layer::Application, kImportToolpaths,
        [](int) {
            if (KorvaneCadDoc* document = GetCadDocument())
                ImportToolpaths(*document);
        },
        [](int, CommandUpdate& u) { u.Enable(GetCadDocument() != nullptr); }));
}

void DrawingImportHooks::Shutdown()
{
    Unregister();
}

void DrawingImportHooks::ExportSelection(KorvaneCadDoc& document, int command)
{
    // Tested again because this function can be called without the router's enabling test.
    if (document.GetSelection().IsEmpty())
        return;
    const ExportKind* kind = nullptr;
    for (const ExportKind& k : kExports)
        if (k.command == command)
            kind = &k;
    if (kind == nullptr)
        return;
    const QString suffix = QString::fromLatin1(kind->suffix);
    uiFileDialogRequest request;
    request.filter = ResourceString(kind->filter);
    request.defaultSuffix = suffix;
    // The project's name with the export's extension, else the title.
    const QString project = document.GetPathName();
    // Only the last extension is replaced: a project "/jobs/sign.v2.abc" exported as DXF proposes
    // "/jobs/sign.v2.dxf".
    request.proposed = project.isEmpty()
                           ? document.GetTitle()
                           : QFileInfo(project).path() + QStringLiteral("/") + QFileInfo(project).completeBaseName() +
                                 QStringLiteral(".") + suffix;
    const QString path = FileDialogs().SaveFileName(request);
    if (path.isEmpty())
        return;
    QString reason;
    if (kind->write(document, path, &reason))
        return;
    // The path and the reason are escaped so that characters such as "&" and "<" show as
    // themselves instead of being read as markup.
    QString text = FillPercentS(ResourceString(kExportFailed), path.toHtmlEscaped());
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason.toHtmlEscaped();
    MessageBoxText(text, MB_USERICON);
}

void DrawingImportHooks::ImportToolpaths(KorvaneCadDoc& document)
{
    uiFileDialogRequest request;
    request.filter = ResourceString(kToolpathFilter);
    request.defaultSuffix = QStringLiteral("imx");
    const QString path = FileDialogs().OpenFileName(request);
    if (path.isEmpty())
        return;
    document.ImportToolpathFile(path);
}
