#pragma once
// The project document as plate production sees it (plPlateDocument): its
// drawing, undo history and parameters, the material's rectangle, the undo
// and redo commands, the modified mark and the view's redraw.

#include "platform/Export.h"
#include "project/plPlateDocument.h"

class KorvaneCadDoc;

class DZ_EXPORT PlateProjectDocument : public plPlateDocument {
public:
    explicit PlateProjectDocument(KorvaneCadDoc& document) : document_(document) {}

    vcDrawingDocument& Drawing() override;
    umUndoManager& UndoManager() override;
    utParameterList& Parameters() override;
    mcToolpathManager& Toolpaths() override;
    geBox2 MaterialRect() const override;
    void Undo() override;
    void Redo() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;
    void RedrawView() override;

    KorvaneCadDoc& Document() const { return document_; }

private:
    KorvaneCadDoc& document_;
};
