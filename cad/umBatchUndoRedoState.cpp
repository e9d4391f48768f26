/*
 * Registers the run-time class by which the undo manager tells markers from other states.
 */
#include "cad/umBatchUndoRedoState.h"

IMPLEMENT_DYNAMIC(umBatchUndoRedoState, umUndoRedoState)
