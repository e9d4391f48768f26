#pragma once
// The program's toolpath list as the document, the application's commands
// and the material form use it. The toolpath subsystem registers its
// implementation; until then the list is empty and its commands are
// disabled.
//
// CONTRACT
// - The commands act on the current toolpath; each does nothing when there
//   is none.
// - RecalculateAll answers whether every toolpath was recalculated, with the
//   names of those that were not, one a line.

#include "platform/Export.h"

#include <QString>

class DZ_EXPORT ToolpathListService {
public:
    virtual ~ToolpathListService();

    virtual int Count() const = 0;
    virtual void DeleteCurrent() = 0;
    virtual void CopyCurrent() = 0;
    virtual void EditCurrent() = 0;
    virtual bool RecalculateAll(QString& failed) = 0;
    // Tells the user which toolpaths no longer fit the material (all of
    // them when a recalculation is needed).
    virtual void CheckMaterialDepth(bool recalculationNeeded) = 0;
};

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ToolpathListService* SetToolpathListService(ToolpathListService* service);
DZ_EXPORT ToolpathListService* GetToolpathListService();
// The number of toolpaths; 0 without a registered list.
DZ_EXPORT int RegisteredToolpathCount();
