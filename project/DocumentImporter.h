#pragma once
// The project's importer: DXF drawings, EPS, AI and PDF files, and the
// toolpaths of related products' files, each through the document's own
// import. The drawing-import hooks register it at start-up.

#include "project/ProjectImporter.h"
#include "platform/Export.h"

class DZ_EXPORT DocumentImporter : public ProjectImporter {
public:
    bool Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo, geBox2& bounds,
                veEntityGroup* created) override;
};
