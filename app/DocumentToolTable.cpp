#include "app/DocumentToolTable.h"

#include "app/KorvaneCadDoc.h"
#include "cad/vcBitmapSelectTool.h"
#include "cad/vcSelectTool.h"
#include "cad/vcToolpathTabTool.h"
#include "cad/vcTxtEntryTool.h"
#include "cad/vcTxtKernTool.h"
#include "cad/vcZoomTool.h"

namespace {

// The document's select tool switches mode and snaps.
std::unique_ptr<vcCadTool> MakeSelectTool(KorvaneCadDoc& document)
{
    auto tool = std::make_unique<vcSelectTool>(QStringLiteral("vcSelectTool"), &document, false, true);
    tool->SetSnapping(true);
    return tool;
}

std::unique_ptr<vcCadTool> MakeBitmapSelectTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcBitmapSelectTool>(QStringLiteral("vcBitmapSelectTool"), &document);
}

// The text, tab and zoom tools are made with their own names.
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
        {"vcSelectTool", MakeSelectTool},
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
        {"vcBitmapSelectTool", MakeBitmapSelectTool},
        {"vcMeasureTool", nullptr},
        {"vcFilletTool", nullptr},
    }};
    return table;
}
