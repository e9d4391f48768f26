#include "app/DocumentToolTable.h"

#include "cad/vcCadTool.h"

const std::array<DocumentToolSlot, kDocumentToolCount>& DocumentToolTable()
{
    // "vcTextEditTool" is the kerning tool, registered under that name.
    // "vcDrawSmoothPolylineTool" is the polyline tool made smoothing.
    static const std::array<DocumentToolSlot, kDocumentToolCount> table = {{
        {"vcSelectTool", nullptr},
        {"vcHandleEditTool", nullptr},
        {"vcDrawRectangleTool", nullptr},
        {"vcDrawEllipseTool", nullptr},
        {"vcDrawCircleTool", nullptr},
        {"vcDrawPolygonTool", nullptr},
        {"vcDrawStarTool", nullptr},
        {"vcTxtEntryTool", nullptr},
        {"vcTextEditTool", nullptr},
        {"vcToolpathTabTool", nullptr},
        {"vcZoomTool", nullptr},
        {"vcPanTool", nullptr},
        {"vcDrawPolylineTool", nullptr},
        {"vcDrawSmoothPolylineTool", nullptr},
        {"vcBitmapSelectTool", nullptr},
        {"vcMeasureTool", nullptr},
        {"vcFilletTool", nullptr},
    }};
    return table;
}
