/*
 * Passes each call on to the project document it refers to. It keeps no state of its own, so a
 * change made through it is a change to the project itself, and the document must outlive it.
 */
#include "project/PlateProjectDocument.h"

#include "project/KorvaneCadDoc.h"

vcDrawingDocument& PlateProjectDocument::Drawing()
{
    return document_;
}

umUndoManager& PlateProjectDocument::UndoManager()
{
    return document_.GetUndoManager();
}

utParameterList& PlateProjectDocument::Parameters()
{
    return document_.Parameters();
}

mcToolpathManager& PlateProjectDocument::Toolpaths()
{
    return document_.ToolpathManager();
}

geBox2 PlateProjectDocument::MaterialRect() const
{
    return document_.GetMaterialRect();
}

void PlateProjectDocument::Undo()
{
    // Goes through the document's edit command, not straight to the undo manager.
    document_.OnEditUndo();
}

void PlateProjectDocument::Redo()
{
    document_.OnEditRedo();
}

bool PlateProjectDocument::IsModified() const
{
    return document_.IsModified();
}

void PlateProjectDocument::SetModified(bool modified)
{
    document_.SetModifiedFlag(modified);
}

void PlateProjectDocument::RedrawView()
{
    document_.RedrawView();
}
