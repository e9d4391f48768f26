#pragma once
// A drawing document for tests: a layer manager and a selection, nothing
// more. The selection goes first, while its objects still exist.

#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"

class TestDrawingDocument : public vcDrawingDocument {
public:
    vcCadLayerManager& GetLayerManager() override { return layers; }
    vcSelectionList& GetSelection() override { return selection; }

    vcCadLayerManager layers;
    vcSelectionList selection;
};
