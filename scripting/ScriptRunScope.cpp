#include "scripting/ScriptRunScope.h"

#include "project/KorvaneCadDoc.h"
#include "project/DrawingObjectKind.h"
#include "scripting/umScriptRunState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcDrawingReach.h"
#include "cad/veEntityGroup.h"
#include "resources/StringTable.h"
#include "scripting/luaDocumentHost.h"
#include "util/MessageBoxes.h"

#include <utility>

using namespace dz::scripting;

namespace {

// "El script ha dejado %1 de la capa «%2» a más de %3 unidades del origen…"
constexpr int kScriptLeftObjectBeyondReach = 46221;

// A script may put objects anywhere its numbers take them; what the project
// could not save must not stay in the drawing as the run's result. Says
// which object, and whether the job went back to how it was.
bool SaysObjectBeyondReach(KorvaneCadDoc& document)
{
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        const vcCadObject* object = dz::cad::FirstBeyondDrawingReach(layer->Objects());
        if (object == nullptr)
            continue;
        dz::util::MessageBoxText(dz::resources::ResourceString(kScriptLeftObjectBeyondReach)
                                     .arg(dz::project::DrawingObjectKindName(*object),
                                          layer->GetName().toHtmlEscaped(), dz::cad::DrawingReachText()),
                                 MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    return false;
}

} // namespace

ScriptRunScope::ScriptRunScope() : previous_(SetRunScope(this)) {}

ScriptRunScope::~ScriptRunScope()
{
    SetRunScope(previous_);
}

void ScriptRunScope::Begin()
{
    document_ = GetScriptDocument();
    snapshotTaken_ = false;
    before_ = {};
    selected_.reset();
    if (document_ == nullptr)
        return;
    snapshotTaken_ = document_->TakeSnapshot(before_);
    selected_ = std::make_unique<veEntityGroup>(*document_);
    modified_ = document_->IsModified();
    umUndoManager& undo = document_->GetUndoManager();
    recording_ = undo.IsRecording();
    if (snapshotTaken_)
        undo.SetRecording(false);
}

KorvaneCadDoc* ScriptRunScope::Finish()
{
    KorvaneCadDoc* document = std::exchange(document_, nullptr);
    // The run cannot close the document it began with: the host's document
    // is that one or, for a run begun without one, a new one.
    if (document != nullptr && document != GetScriptDocument())
        document = nullptr;
    if (document != nullptr)
        document->GetUndoManager().SetRecording(recording_);
    return document;
}

void ScriptRunScope::PutBackStart(KorvaneCadDoc& document)
{
    document.SetModifiedFlag(modified_);
    if (selected_) {
        document.GetSelection().Clear();
        selected_->SelectObjects(&document, true);
    }
    document.UpdateSelectionStatus();
    document.RedrawView();
}

void ScriptRunScope::EndKept()
{
    // A run that left an object beyond the drawing's reach is taken back
    // whole, as a cancelled one is: the project could not save its result.
    if (KorvaneCadDoc* document = GetScriptDocument(); document != nullptr && SaysObjectBeyondReach(*document)) {
        EndCancelled();
        return;
    }
    const bool hadDocument = document_ != nullptr;
    KorvaneCadDoc* document = Finish();
    ProjectSnapshot before = std::move(before_);
    if (!hadDocument) {
        // The run's document starts with an empty history: nothing before
        // the run to go back to.
        if (KorvaneCadDoc* made = GetScriptDocument())
            made->GetUndoManager().Clear();
        return;
    }
    if (document == nullptr || !snapshotTaken_)
        return;
    ProjectSnapshot after;
    if (!document->TakeSnapshot(after))
        return;
    if (after == before) {
        // Undo states the script's calls pushed were dropped; nothing
        // changed, so neither does the modified mark.
        document->SetModifiedFlag(modified_);
        return;
    }
    document->AddUndoState(std::make_unique<umScriptRunState>(std::move(before), std::move(after)));
    document->UpdateSelectionStatus();
    document->RedrawView();
}

void ScriptRunScope::EndCancelled()
{
    const bool hadDocument = document_ != nullptr;
    KorvaneCadDoc* document = Finish();
    ProjectSnapshot before = std::move(before_);
    if (!hadDocument) {
        // The run made the document it leaves: it goes unasked.
        luaDocumentHost* host = GetDocumentHost();
        if (host != nullptr && host->Document() != nullptr)
            host->CloseDocument();
        return;
    }
    if (document == nullptr || !snapshotTaken_)
        return;
    ProjectSnapshot after;
    if (document->TakeSnapshot(after) && after == before) {
        document->SetModifiedFlag(modified_);
        return;
    }
    if (document->RestoreSnapshot(before))
        PutBackStart(*document);
}
