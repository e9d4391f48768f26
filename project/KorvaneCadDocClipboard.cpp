// The document's clipboard commands: copying objects as the program's
// vector data, cutting, and pasting them back (or running the script text
// found there after asking).

#include "project/KorvaneCadDoc.h"

#include "project/ClipboardAccess.h"
#include "project/ClipboardScripts.h"
#include "project/DrawingObjectKind.h"
#include "project/KorvaneDocumentHost.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "cad/vcObjectListBytes.h"
#include "platform/MessageBoxFlags.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

using namespace dz::project;

namespace {

const QString kVectorData = QString::fromLatin1(kVectorDataMimeType);
// "Nothing was pasted: %1 would lie beyond the drawing's reach."
constexpr int kPastedBeyondReach = 3416;

bool IsOutline(const vcCadObject& object)
{
    return object.IsKindOf(RUNTIME_CLASS(vcCadToolpathOutline));
}

} // namespace

bool KorvaneCadDoc::CopyToClipboard(const vcCadObjectList* list)
{
    if (list == nullptr || list->IsEmpty())
        return false;
    ClipboardAccess* clipboard = GetClipboardAccess();
    const std::optional<QByteArray> bytes = CopyObjectsToBytes(*list);
    // Whatever failed, the user hears of it: the clipboard still holds its
    // old contents.
    if (!bytes || clipboard == nullptr || !clipboard->SetData(kVectorData, *bytes)) {
        dz::util::MessageBoxById(kCopyFailed);
        return false;
    }
    return true;
}

bool KorvaneCadDoc::CopySelectionToClipboard()
{
    if (selection_.IsEmpty())
        return false;
    vcCadObjectList list(vcCadObjectList::Ownership::borrowing);
    for (vcCadObject* object : selection_) {
        if (!IsOutline(*object))
            list.AddTail(object);
    }
    if (list.IsEmpty())
        return false;
    return CopyToClipboard(&list);
}

bool KorvaneCadDoc::CopyContourToClipboard(const vcCadObject* object)
{
    if (object == nullptr)
        return false;
    vcCadObjectList list(vcCadObjectList::Ownership::borrowing);
    list.AddTail(const_cast<vcCadObject*>(object));
    return CopyToClipboard(&list);
}

bool KorvaneCadDoc::CanPaste() const
{
    const ClipboardAccess* clipboard = GetClipboardAccess();
    return (clipboard != nullptr && clipboard->HasData(kVectorData)) || ClipboardHasScript();
}

bool KorvaneCadDoc::PasteFromClipboard(bool useRecordedLayers)
{
    ClipboardAccess* clipboard = GetClipboardAccess();
    if (clipboard == nullptr || !clipboard->HasData(kVectorData)) {
        if (ClipboardHasScript())
            RunClipboardScript();
        return false;
    }
    const std::optional<QByteArray> bytes = clipboard->Data(kVectorData);
    if (!bytes)
        return false;
    // Read before anything changes: bad data leaves the drawing, the
    // selection, the history and the layers as they were.
    // Objects made far out by another program (or one of its versions)
    // are named: what the project could not store is not pasted.
    const auto refuseFar = [](const QString& kind) {
        dz::util::MessageBoxText(
            dz::resources::ResourceString(kPastedBeyondReach).arg(kind, dz::cad::DrawingReachText()),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    std::string farObjectClass;
    std::unique_ptr<vcCadObjectList> objects = dz::cad::ReadObjectListBytes(*bytes, &farObjectClass);
    if (!objects && !farObjectClass.empty())
        return refuseFar(DrawingClassKindName(farObjectClass));
    if (!objects) {
        dz::util::MessageBoxById(kClipboardDataInvalid);
        return false;
    }
    if (const vcCadObject* far = dz::cad::FirstBeyondDrawingReach(*objects))
        return refuseFar(DrawingObjectKindName(*far));
    vcCadLayer* active = layers_.GetActiveLayer();
    if (active != nullptr && !active->IsVisible()) {
        active->SetVisible(true);
        active->NotifyChanged();
    }
    PasteObjects(std::move(objects), useRecordedLayers);
    RedrawView();
    host_.UpdateSelectionStatus();
    return true;
}

bool KorvaneCadDoc::OnEditPaste()
{
    const bool pasted = PasteFromClipboard(false);
    if (pasted) {
        RedrawView();
        host_.UpdateSelectionStatus();
    }
    return pasted;
}

bool KorvaneCadDoc::OnEditCut()
{
    if (selection_.IsEmpty() || GetCadView() == nullptr || !CopySelectionToClipboard())
        return false;
    return DeleteSelectionCommand(kCutText);
}
