#pragma once
// The project's importer: every format of the import table (ImportFormats.h)
// through its reader. The drawing-import hooks register it at start-up.

#include "project/ProjectImporter.h"
#include "platform/Export.h"

class DZ_EXPORT DocumentImporter : public ProjectImporter {
public:
    bool Import(KorvaneCadDoc& document, ImportKind kind, const QString& path, bool withUndo, geBox2& bounds,
                veEntityGroup* created) override;
};
