#pragma once
// Shared by the targets whose input becomes a CAD drawing: every entity of
// the drawing converted to contours as the import converts it (refusals
// allowed), so that a reader's odd records reach the entity readers too.

class CadDrawing;

void ReadCadEntities(CadDrawing& drawing);
