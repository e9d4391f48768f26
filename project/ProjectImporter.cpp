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

ProjectImporter* SetProjectImporter(ProjectImporter* importer)
{
    ProjectImporter* previous = Slot();
    Slot() = importer;
    return previous;
}

ProjectImporter* GetProjectImporter()
{
    return Slot();
}

std::optional<ImportKind> ImportKindOfPath(const QString& path)
{
    if (const ImportFormat* format = FindImportFormat(path))
        return format->kind;
    return std::nullopt;
}
