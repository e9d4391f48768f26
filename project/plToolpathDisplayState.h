#pragma once
// The undo state of a change of which toolpaths are shown and which one is
// current, as plate production makes when it shows the first sheet's
// toolpaths: both are kept with the project, so a run that changed them
// without a state could not be taken back whole. Made before the change;
// Undo keeps what was shown after it and shows what was shown before,
// Redo the other way. Toolpaths gone in the meantime are passed over.

#include "cad/umUndoRedoState.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <utility>
#include <vector>

class mcToolpathManager;

class DZ_EXPORT plToolpathDisplayState : public umUndoRedoState {
    DECLARE_DYNAMIC(plToolpathDisplayState)
public:
    plToolpathDisplayState(int descriptionId, mcToolpathManager& manager);

    bool Undo(vcDrawingDocument* document) override;
    bool Redo(vcDrawingDocument* document) override;
    std::int64_t MemorySize() const override;

private:
    struct Display {
        std::vector<std::pair<GUID, bool>> visible;
        GUID current;
    };
    Display Take() const;
    void Show(const Display& display) const;

    mcToolpathManager& manager_;
    Display before_;
    Display after_;
};
