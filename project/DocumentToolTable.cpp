#include "project/DocumentToolTable.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/vcBitmapSelectTool.h"
#include "forms/edit/vcDrawCircleTool.h"
#include "forms/edit/vcDrawEllipseTool.h"
#include "forms/edit/vcDrawPolygonTool.h"
#include "forms/edit/vcDrawPolylineTool.h"
#include "forms/edit/vcDrawRectangleTool.h"
#include "forms/edit/vcDrawStarTool.h"
#include "forms/edit/vcFilletTool.h"
#include "forms/edit/vcHandleEditTool.h"
#include "forms/edit/vcMeasureTool.h"
#include "forms/edit/vcPanTool.h"
#include "forms/edit/vcSelectTool.h"
#include "forms/edit/vcToolpathTabTool.h"
#include "forms/edit/vcTxtEntryTool.h"
#include "forms/edit/vcTxtKernTool.h"
#include "forms/edit/vcZoomTool.h"

namespace {

// The document's select tool switches mode and snaps.
std::unique_ptr<vcCadTool> MakeSelectTool(KorvaneCadDoc& document)
{
    auto tool = std::make_unique<vcSelectTool>(QStringLiteral("vcSelectTool"), &document,
                                               vcSelectTool::Options{.rubberBand = true, .modeSwitching = true});
    tool->SetSnapping(true);
    return tool;
}

std::unique_ptr<vcCadTool> MakeHandleEditTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcHandleEditTool>(QStringLiteral("vcHandleEditTool"), &document);
}

std::unique_ptr<vcCadTool> MakeBitmapSelectTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcBitmapSelectTool>(QStringLiteral("vcBitmapSelectTool"), &document);
}

// The shape tools find their forms in the drawing tool box.
template <class Tool>
std::unique_ptr<vcCadTool> MakeShapeTool(KorvaneCadDoc& document)
{
    return std::make_unique<Tool>(QString::fromLatin1(Tool::GetThisClass()->className), &document);
}

// The polyline tool draws straight segments, or curves with smooth joins;
// each with its cursor and the cursor that closes the path.
std::unique_ptr<vcCadTool> MakePolylineTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcDrawPolylineTool>(QStringLiteral("vcDrawPolylineTool"), &document, 257, 327, false);
}

std::unique_ptr<vcCadTool> MakeSmoothPolylineTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcDrawPolylineTool>(QStringLiteral("vcDrawSmoothPolylineTool"), &document, 256, 328,
                                                true);
}

std::unique_ptr<vcCadTool> MakePanTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcPanTool>(QStringLiteral("vcPanTool"), &document, vcPanTool::kCursor);
}

// The text, tab, zoom, measure and fillet tools are made with their own
// names.
template <class Tool>
std::unique_ptr<vcCadTool> Make(KorvaneCadDoc& document)
{
    return std::make_unique<Tool>(&document);
}

} // namespace

const std::array<DocumentToolSlot, kDocumentToolCount>& dz::project::DocumentToolTable()
{
    // "vcTextEditTool" is the kerning tool, registered under that name.
    // "vcDrawSmoothPolylineTool" is the polyline tool made smoothing.
    static const std::array<DocumentToolSlot, kDocumentToolCount> table = {{
        {"vcSelectTool", MakeSelectTool},
        {"vcHandleEditTool", MakeHandleEditTool},
        {"vcDrawRectangleTool", MakeShapeTool<vcDrawRectangleTool>},
        {"vcDrawEllipseTool", MakeShapeTool<vcDrawEllipseTool>},
        {"vcDrawCircleTool", MakeShapeTool<vcDrawCircleTool>},
        {"vcDrawPolygonTool", MakeShapeTool<vcDrawPolygonTool>},
        {"vcDrawStarTool", MakeShapeTool<vcDrawStarTool>},
        {"vcTxtEntryTool", &Make<vcTxtEntryTool>},
        {"vcTextEditTool", &Make<vcTxtKernTool>},
        {"vcToolpathTabTool", &Make<vcToolpathTabTool>},
        {"vcZoomTool", &Make<vcZoomTool>},
        {"vcPanTool", MakePanTool},
        {"vcDrawPolylineTool", MakePolylineTool},
        {"vcDrawSmoothPolylineTool", MakeSmoothPolylineTool},
        {"vcBitmapSelectTool", MakeBitmapSelectTool},
        {"vcMeasureTool", &Make<vcMeasureTool>},
        {"vcFilletTool", &Make<vcFilletTool>},
    }};
    return table;
}
