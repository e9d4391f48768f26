/*
 * Holds the registered importer in one static pointer, null until one is set, and finds a path's
 * import kind through the import formats.
 */
#include "project/ProjectImporter.h"

#include "project/ImportFormats.h"

namespace {

ProjectImporter*& Slot()
{
    static ProjectImporter* importer = nullptr;
    return importer;
}

} // namespace

ProjectImporter::~ProjectImporter() = default;

ProjectImporter* dz::project::SetProjectImporter(ProjectImporter* importer)
{
    // The importer is not owned: whoever registers it keeps it alive and can later put the
    // returned one back.
    ProjectImporter* previous = Slot();
    Slot() = importer;
    return previous;
}

ProjectImporter* dz::project::GetProjectImporter()
{
    return Slot();
}

std::optional<ImportKind> dz::project::ImportKindOfPath(const QString& path)
{
    if (const ImportFormat* format = dz::project::FindImportFormat(path))
        return format->kind;
    return std::nullopt;
}
