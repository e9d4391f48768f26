#pragma once
// What undo states, entity groups and commands of the drawing model need of
// the open project: its layer manager and its selection. The project
// document implements it; tests use a plain holder of the two.

#include "platform/Export.h"

class vcCadLayerManager;
class vcSelectionList;

class DZ_EXPORT vcDrawingDocument {
public:
    virtual ~vcDrawingDocument() = default;

    virtual vcCadLayerManager& GetLayerManager() = 0;
    virtual vcSelectionList& GetSelection() = 0;
};
