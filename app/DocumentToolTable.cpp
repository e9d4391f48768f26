/*
 * Supplies the fixed table that pairs a document tool's name with the function that makes the
 * tool. The table is built on the first call and shared by reference afterwards. Several slots
 * carry a name and a null maker, so a reader has to test the maker before calling it.
 */
#include "app/DocumentToolTable.h"

#include "app/KorvaneCadDoc.h"
#include "cad/vcBitmapSelectTool.h"
#include "cad/vcSelectTool.h"

namespace {

// The document's select tool switches mode and snaps.
std::unique_ptr<vcCadTool> MakeSelectTool(KorvaneCadDoc& document)
{
    // The tool is given the document's address and does not own it here.
    auto tool = std::make_unique<vcSelectTool>(QStringLiteral("vcSelectTool"), &document, false, true);
    tool->SetSnapping(true);
    return tool;
}

std::unique_ptr<vcCadTool> MakeBitmapSelectTool(KorvaneCadDoc& document)
{
    return std::make_unique<vcBitmapSelectTool>(QStringLiteral("vcBitmapSelectTool"), &document);
}

} // namespace

// The rows must agree with kDocumentToolCount: more rows than that do not compile, while fewer
// compile and leave default slots at the end.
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
        {"vcTxtEntryTool", nullptr},
        {"vcTextEditTool", nullptr},
        {"vcToolpathTabTool", nullptr},
        {"vcZoomTool", nullptr},
        {"vcPanTool", nullptr},
        {"vcDrawPolylineTool", nullptr},
        {"vcDrawSmoothPolylineTool", nullptr},
        {"vcBitmapSelectTool", MakeBitmapSelectTool},
        {"vcMeasureTool", nullptr},
        {"vcFilletTool", nullptr},
    }};
    return table;
}
