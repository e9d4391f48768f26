#include "app/DocumentToolTable.h"

#include "app/KorvaneCadDoc.h"
#include "cad/vcCadTool.h"
#include "cad/vcToolpathTabTool.h"
#include "cad/vcTxtEntryTool.h"
#include "cad/vcTxtKernTool.h"
#include "cad/vcZoomTool.h"

namespace {

template <class Tool>
std::unique_ptr<vcCadTool> Make(KorvaneCadDoc& document)
{
    return std::make_unique<Tool>(&document);
}

} // namespace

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
        {"vcTxtEntryTool", &Make<vcTxtEntryTool>},
        {"vcTextEditTool", &Make<vcTxtKernTool>},
        {"vcToolpathTabTool", &Make<vcToolpathTabTool>},
        {"vcZoomTool", &Make<vcZoomTool>},
        {"vcPanTool", nullptr},
        {"vcDrawPolylineTool", nullptr},
        {"vcDrawSmoothPolylineTool", nullptr},
        {"vcBitmapSelectTool", nullptr},
        {"vcMeasureTool", nullptr},
        {"vcFilletTool", nullptr},
    }};
    return table;
}
