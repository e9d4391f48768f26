#include "cad/vcDrawingDocument.h"

#include "cad/umUndoRedoState.h"

bool vcDrawingDocument::AddUndoState(std::unique_ptr<umUndoRedoState>)
{
    return false;
}

void vcDrawingDocument::ShowCursorPosition(const gePoint2&)
{
}

void vcDrawingDocument::MarkModified() {}

void vcDrawingDocument::SetSelectToolMode(int, int) {}
