/*
 * Carries out the editing tool commands on a project and puts them on the command router. The
 * router's handler fetches the current project, passes it to RunEditToolCommand and beeps when
 * that answers false. The forms open in the drawing tool box, the boolean operations go straight
 * to the document, and the hatch checks the selection first.
 */
#include "forms/edit/widgets/EditToolCommands.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/widgets/COffsetForm.h"
#include "forms/edit/widgets/JoinForm.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiFilletForm.h"
#include "forms/edit/widgets/uiMeasureForm.h"
#include "forms/edit/widgets/uiSnappingDialog.h"
#include "util/MessageBoxes.h"

using namespace dz::forms;

namespace {

constexpr int kNothingSelected = 102;
constexpr int kNoClosedVectorToHatch = 44040;

} // namespace

// True means the command was dealt with, even if it only showed a message; false makes the
// registered handler beep. A refused hatch therefore gives its message and no beep.
bool dz::forms::RunEditToolCommand(KorvaneCadDoc* document, int command)
{
    if (document == nullptr)
        return false;
    switch (command) {
    case EditToolCommand::kOffset:
        ShowDrawingForm(std::make_unique<COffsetForm>(), COffsetForm::kTemplateId, COffsetForm::kTitleString,
                        COffsetForm::kImageId);
        return true;
    case EditToolCommand::kJoin:
        ShowDrawingForm(std::make_unique<JoinForm>(), JoinForm::kTemplateId, JoinForm::kTitleString,
                        JoinForm::kImageId);
        return true;
    case EditToolCommand::kFillet:
        ShowDrawingForm(std::make_unique<uiFilletForm>(), uiFilletForm::kTemplateId, uiFilletForm::kTitleString,
                        uiFilletForm::kImageId);
        return true;
    case EditToolCommand::kMeasure:
        ShowDrawingForm(std::make_unique<uiMeasureForm>(), uiMeasureForm::kTemplateId, uiMeasureForm::kTitleString,
                        uiMeasureForm::kImageId);
        return true;
    // The four boolean commands differ only in the operation they pass; the selection is not
    // checked here.
    case EditToolCommand::kWeld: document->BooleanSelection(KorvaneCadDoc::kWeld); return true;
    case EditToolCommand::kSubtract: document->BooleanSelection(KorvaneCadDoc::kSubtract); return true;
    case EditToolCommand::kIntersect: document->BooleanSelection(KorvaneCadDoc::kIntersect); return true;
    case EditToolCommand::kExclusiveOr: document->BooleanSelection(KorvaneCadDoc::kExclusiveOr); return true;
    case EditToolCommand::kHatch:
        // Without something to fill the command used to do nothing at all.
        if (document->GetSelection().IsEmpty()) {
            dz::util::MessageBoxById(kNothingSelected, MB_USERICON);
            return true;
        }
        // Tested with the same tolerance that CreateHatch gets below, so both judge by the same
        // 0.1 whether a vector is closed.
        if (!document->SelectionHasClosedVectors(EditToolCommand::kHatchTolerance)) {
            dz::util::MessageBoxById(kNoClosedVectorToHatch, MB_USERICON);
            return true;
        }
        document->CreateHatch(EditToolCommand::kHatchSpacing, EditToolCommand::kHatchAngle,
                              EditToolCommand::kHatchTolerance);
        // The hatch is already made at this point; a document without a view just skips the
        // repaint.
        if (vcDrawingView* view = document->GetCadView())
            view->InvalidateView(true);
        return true;
    // The dialog's own answer is passed on, so a false from it leads to the beep as well.
    case EditToolCommand::kSnapping: return ShowSnappingDialog(document);
    default: return false;
    }
}

void dz::forms::RegisterEditToolCommands(CommandRouter& router, std::vector<CommandRouter::Registration>& out,
                              std::function<void()> beep, std::function<KorvaneCadDoc*()> openDocument)
{
    // Holds its own copy of openDocument, because the handlers outlive this call. An empty
    // function counts as no project: nine of the commands are then disabled, and the snapping
    // options beep.
    const auto document = [openDocument] { return openDocument ? openDocument() : nullptr; };
    const auto withProject = [document](int, CommandUpdate& update) { update.Enable(document() != nullptr); };
    const auto run = [beep, document](int id) {
        // An empty beep function is allowed and leaves the failure silent.
        if (!RunEditToolCommand(document(), id) && beep)
            beep();
    };
    for (int command : {EditToolCommand::kOffset, EditToolCommand::kJoin, EditToolCommand::kFillet,
                        EditToolCommand::kMeasure, EditToolCommand::kWeld, EditToolCommand::kSubtract,
                        EditToolCommand::kIntersect, EditToolCommand::kExclusiveOr, EditToolCommand::kHatch})
        out.push_back(router.Add(CommandRouter::Layer::Application, command, run, withProject));
    // The snapping options beep without a project, so the command stays
    // enabled.
    out.push_back(router.Add(CommandRouter::Layer::Application, EditToolCommand::kSnapping, run,
                             [](int, CommandUpdate& update) { update.Enable(true); }));
}
