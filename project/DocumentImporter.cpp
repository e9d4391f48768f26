#include "project/DocumentImporter.h"

#include "project/ImportFormats.h"

bool DocumentImporter::Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo,
                              geBox2& bounds, veEntityGroup* created)
{
    const ImportFormat* format = dz::project::FindImportFormat(kind);
    if (format == nullptr)
        return false;
    return format->read(document, path, ImportInto{withUndo, &bounds, created});
}
