#include "scripting/ScriptRunScope.h"

#include "project/KorvaneCadDoc.h"
#include "project/DrawingObjectKind.h"
#include "scripting/umScriptRunState.h"
#include "cad/vcDrawingReach.h"
#include "cad/veEntityGroup.h"
#include "resources/StringTable.h"
#include "scripting/luaDocumentHost.h"
#include "util/MessageBoxes.h"

#include <optional>
#include <utility>

using namespace dz::scripting;

namespace {

// "El script ha dejado %1 de la capa «%2» a más de %3 unidades del origen…",
// the same for a record outside the drawing (a toolpath), and for a value
// the project's file takes in no way (one that is no number).
constexpr int kScriptLeftObjectBeyondReach = 46221;
constexpr int kScriptLeftRecordBeyondReach = 3462;
constexpr int kScriptLeftUnstorableValue = 3463;

// A script may put objects, toolpaths and job data anywhere its numbers
// take them; what the project could not save must not stay as the run's
// result. The file's own writer is asked, so every record counts. Says
// which object or record; otherwise `written` holds the project as
// written.
bool SaysUnstorableResult(KorvaneCadDoc& document, ProjectSnapshot& written)
{
    const std::optional<KorvaneCadDoc::StoreRefusal> refusal = document.FindStoreRefusal(&written);
    if (!refusal)
        return false;
    const QString reach = dz::cad::DrawingReachText();
    QString text;
    if (!refusal->beyondReach)
        text = dz::resources::ResourceString(kScriptLeftUnstorableValue);
    else if (refusal->layer)
        text = dz::resources::ResourceString(kScriptLeftObjectBeyondReach)
                   .arg(refusal->kind, refusal->layer->toHtmlEscaped(), reach);
    else
        text = dz::resources::ResourceString(kScriptLeftRecordBeyondReach)
                   .arg(dz::project::WithCapital(refusal->kind), reach);
    dz::util::MessageBoxText(text, MB_OK | MB_ICONEXCLAMATION);
    return true;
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
    // A run that left what the project could not save is taken back whole,
    // as a cancelled one is. The one writing of the project also gives the
    // snapshot after the run.
    ProjectSnapshot after;
    bool written = false;
    if (KorvaneCadDoc* document = GetScriptDocument(); document != nullptr) {
        if (SaysUnstorableResult(*document, after)) {
            EndCancelled();
            return;
        }
        written = true;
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
    if (document == nullptr || !snapshotTaken_ || !written)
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
