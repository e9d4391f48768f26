/*
 * Rebuilds the engine's context menu from string-table texts and command codes. The clipboard
 * query lives in one static, which SetEngineClipboardQuery swaps and BuildCadContextMenu asks
 * afresh at each build. A new query therefore shows only from the next build on.
 */
#include "import/CadContextMenu.h"

#include "import/CadEngineBinding.h"
#include "resources/StringTable.h"

using namespace dz::import;

namespace {

// String-table ids of the items and the engine commands they run.
constexpr int kPasteText = 194;
constexpr int kZoomExtentsText = 186;
constexpr int kZoomWindowText = 187;
constexpr int kUndoText = 188;
constexpr int kRedoText = 189;
constexpr int kPasteCode = 305;
constexpr int kZoomExtentsCode = 102;
constexpr int kZoomWindowCode = 106;
constexpr int kUndoCode = 301;
constexpr int kRedoCode = 302;

EngineClipboardQuery& Query()
{
    static EngineClipboardQuery query = nullptr;
    return query;
}

void AddItem(int textId, int code)
{
    // The Latin-1 bytes are a temporary that lasts only until this call returns.
    CadEngine().MenuAdd(kCadContextMenu, dz::resources::ResourceString(textId).toLatin1().constData(), code);
}

void AddSeparator()
{
    CadEngine().MenuAdd(kCadContextMenu, "-", 0);
}

} // namespace

EngineClipboardQuery dz::import::SetEngineClipboardQuery(EngineClipboardQuery query)
{
    const EngineClipboardQuery previous = Query();
    Query() = query;
    return previous;
}

void dz::import::BuildCadContextMenu()
{
    CadEngine().MenuClear(kCadContextMenu);
    // The null test must come first, since it guards the call.
    if (Query() != nullptr && Query()()) {
        AddItem(kPasteText, kPasteCode);
        // Added only with the paste item, so the menu never opens with a separator.
        AddSeparator();
    }
    AddItem(kZoomExtentsText, kZoomExtentsCode);
    AddItem(kZoomWindowText, kZoomWindowCode);
    AddSeparator();
    AddItem(kUndoText, kUndoCode);
    AddItem(kRedoText, kRedoCode);
}
