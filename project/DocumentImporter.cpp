#include "project/DocumentImporter.h"

#include "project/KorvaneCadDoc.h"

#include <QFileInfo>

bool DocumentImporter::Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo,
                              geBox2& bounds, veEntityGroup* created)
{
    switch (kind) {
    case ImportKind::Cad:
        return document.ImportCadFile(path, &bounds, withUndo, created);
    case ImportKind::PostScript: {
        // Imported into an open project, the file's layers are named after
        // it; opened as a project, it fills the project.
        const QString base = QFileInfo(path).completeBaseName();
        return document.ImportPostScriptFile(path, withUndo ? &base : nullptr, &bounds, created);
    }
    case ImportKind::Imx:
    case ImportKind::K3m:
    case ImportKind::K3d:
        return document.ImportToolpathFile(path);
    }
    return false;
}
