// The node menu (317) and node keys of contour handles, and the span menu
// (142) and span keys of the contour handle list.

#include "cad/vcContourHandleList.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadTool.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcPopupMenu.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSelectionTests.h"

namespace {

// Both menus grey or enable these ids as one group through EnableClosing. CloseMode has a case for
// each of them, so an id added here needs a mode there too, or its enabled item would do nothing.
constexpr int kCloseCommands[] = {vcContourHandleList::kCloseWithLineCommand,
                                  vcContourHandleList::kCloseWithCurveCommand,
                                  vcContourHandleList::kCloseMovingEndsCommand};

// Greys the three "Cerrar vector..." items unless the selection is one open
// vector that is more than a single straight span.
void EnableClosing(vcPopupMenu& menu, vcCadTool& tool)
{
    vcDrawingDocument* document = tool.GetDocument();
    // The null test comes first, so without a document the selection is never asked for and the
    // three items stay grey.
    const bool can = document != nullptr && dz::cad::vcSelectionIsOneOpenContour(&document->GetSelection());
    for (int id : kCloseCommands)
        menu.Enable(id, can);
}

// The close mode of a "Cerrar vector..." command, or -1.
int CloseMode(int command)
{
    // Mode 0 is a real mode (closing with a line), so callers must test for mode >= 0 and not for
    // a non-zero value. Any other menu id gives -1 and falls through to their "nothing chosen"
    // result.
    switch (command) {
    case vcContourHandleList::kCloseWithLineCommand: return 0;
    case vcContourHandleList::kCloseWithCurveCommand: return 1;
    case vcContourHandleList::kCloseMovingEndsCommand: return 2;
    default: return -1;
    }
}

// The result is true whatever CloseSelected did, even when there are no selection commands. It
// does not tell whether a vector was closed; the span menu takes it as its rebuild flag.
bool CloseVector(vcCadTool& tool, vcDrawingView* view, int mode)
{
    vcSelectionCommands* commands = dz::cad::SelectionCommands();
    if (commands != nullptr)
        commands->CloseSelected(tool, view, mode);
    return true;
}

void LeaveNodeEditing(vcCadTool& tool)
{
    // The toggle is posted, not run here, so the menu method that called this can still finish
    // with its handle and list before node editing ends.
    if (vcDrawingDocument* document = tool.GetDocument())
        document->PostCommand(vcContourHandleList::kToggleNodeEditCommand);
}

// Without a view no menu appears and a default-constructed choice comes back, which callers send
// through the same switch as a real one.
vcMenuChoice Track(vcDrawingView* view, const vcPopupMenu& menu, const vcPixel& pixel)
{
    return view != nullptr ? view->TrackPopupMenu(menu, pixel) : vcMenuChoice{};
}

} // namespace

// ---- Node menu and keys -------------------------------------------------------------

bool vcContourHandle::ShowContextMenu(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned,
                                      const vcPixel& pixel, const gePoint2&)
{
    // The list arrives as its base type, while the node commands belong to the contour list.
    // Another kind of list, a handle that is no node or a list without a contour ends here, before
    // a menu is built.
    auto* contourList = dynamic_cast<vcContourHandleList*>(&list);
    if (contourList == nullptr || !IsNode() || contourList->Contour() == nullptr)
        return false;
    vcPopupMenu menu = vcPopupMenu::FromResource(vcContourHandleList::kNodeMenu);
    // Checks and greying have to be set before Track, which shows the menu and returns only with
    // the choice.
    menu.Check(vcContourHandleList::kSmoothPointCommand, smooth_);
    menu.Enable(vcContourHandleList::kSmoothPointCommand, CanSmooth(*contourList));
    // A closed contour can start at any of its nodes, an open one only at an end. On an open
    // vector of five nodes, the item is therefore grey on the three in the middle.
    menu.Enable(vcContourHandleList::kMakeStartCommand,
                contourList->Contour()->IsClosed() || kind_ == kEndNode);
    EnableClosing(menu, tool);
    const vcMenuChoice choice = Track(view, menu, pixel);
    switch (choice.id) {
    case vcContourHandleList::kDeletePointCommand:
        // The same step as key D, under the text of deleting a node.
        contourList->DeleteNodeCommand(tool, *this);
        return true;
    case vcContourHandleList::kSmoothPointCommand:
        // Holding Ctrl while choosing the item passes false as the last argument; a plain choice
        // passes true. Key S reads Ctrl from its own flags in the same way.
        ToggleSmooth(tool, *contourList, view, (choice.flags & MK_CONTROL) == 0);
        return false;
    case vcContourHandleList::kCutAtNodeCommand:
        contourList->CutAtNodeCommand(tool, *this);
        return true;
    case vcContourHandleList::kMakeStartCommand:
        contourList->MakeStartPointCommand(tool, *this);
        return true;
    case vcContourHandleList::kLeaveNodeEditCommand:
        LeaveNodeEditing(tool);
        return false;
    case vcContourHandleList::kPropertiesCommand:
        return EditPosition(tool, *contourList, view);
    default:
        if (const int mode = CloseMode(choice.id); mode >= 0)
            return CloseVector(tool, view, mode);
        return false;
    }
}

// The keys reach the same commands as the node menu but make none of its enabling tests: S does
// not ask CanSmooth, and P does not ask whether the contour is closed. D and P also hand back the
// command's own result, where the menu returns true for both.
bool vcContourHandle::OnKeyDown(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned key, unsigned,
                                unsigned flags, const vcPixel&, const gePoint2&)
{
    auto* contourList = dynamic_cast<vcContourHandleList*>(&list);
    if (contourList == nullptr || !IsNode() || contourList->Contour() == nullptr)
        return false;
    switch (key) {
    case 'C':
        contourList->CutAtNodeCommand(tool, *this);
        return true;
    case 'D':
        return contourList->DeleteNodeCommand(tool, *this);
    case 'P':
        return contourList->MakeStartPointCommand(tool, *this);
    case 'S':
        ToggleSmooth(tool, *contourList, view, (flags & MK_CONTROL) == 0);
        return false;
    case 'X':
        return EditPosition(tool, *contourList, view);
    default:
        return false;
    }
}

// ---- Span menu and keys -------------------------------------------------------------

bool vcContourHandleList::ShowSpanMenu(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView* view, unsigned,
                                       const vcPixel& pixel, const gePoint2&)
{
    // The span serves only to set up the menu. The commands below take the request instead, so
    // nothing reads this pointer after one of them has changed the contour.
    const vdSpan* span = HitSpan(request);
    if (span == nullptr)
        return false;
    vcPopupMenu menu = vcPopupMenu::FromResource(kSpanMenu);
    // A conversion to the type the span already has is greyed. On a straight span, the line item
    // is grey while the Bezier and arc items can be chosen.
    menu.Enable(kToLineCommand, !span->IsLineType());
    menu.Enable(kToBezierCommand, !span->IsBezierType());
    menu.Enable(kToArcCommand, !span->IsArcType());
    EnableClosing(menu, tool);
    const vcMenuChoice choice = Track(view, menu, pixel);
    bool rebuild = false;
    switch (choice.id) {
    case kToLineCommand: rebuild = ConvertSpanToLine(tool, request); break;
    case kToBezierCommand: rebuild = ConvertSpanToBezier(tool, request); break;
    case kToArcCommand: rebuild = ConvertSpanToArc(tool, request); break;
    case kInsertPointCommand: rebuild = InsertNodeAtHit(tool, request, false); break;
    case kCutAtSpanCommand: rebuild = CutAtHit(tool, request); break;
    case kRemoveSpanCommand: rebuild = RemoveHitSpan(tool, request); break;
    case kLeaveNodeEditCommand: LeaveNodeEditing(tool); break;
    default:
        if (const int mode = CloseMode(choice.id); mode >= 0)
            rebuild = CloseVector(tool, view, mode);
        break;
    }
    // This comes after the command and only when it asked for a rebuild, so a dismissed menu or a
    // command that returned false leaves the owner as it was. A list may have no owner.
    if (rebuild && Owner() != nullptr)
        Owner()->Set0x40(false);
    return rebuild;
}

// Works on the span under the cursor, found anew from the request, and returns false at once when
// there is none. The letters overlap with the node keys but act on spans: D removes the whole
// span, and P inserts a node.
bool vcContourHandleList::OnSpanKey(vcCadTool& tool, vCursorHitRequest& request, vcDrawingView*, unsigned key,
                                    unsigned, unsigned, const vcPixel&, const gePoint2&)
{
    if (HitSpan(request) == nullptr)
        return false;
    bool result = false;
    switch (key) {
    case 'A': result = ConvertSpanToArc(tool, request); break;
    case 'B': result = ConvertSpanToBezier(tool, request); break;
    case 'C': result = CutAtHit(tool, request); break;
    case 'D': result = RemoveHitSpan(tool, request); break;
    case 'I': result = InsertNodeAtHit(tool, request, false); break;
    case 'L': result = ConvertSpanToLine(tool, request); break;
    case 'P': result = InsertNodeAtHit(tool, request, true); break;
    // Returning directly skips the owner call below, so an unrelated key has no effect at all.
    default: return false;
    }
    // Reached for every key handled above, even when its command returned false; the menu makes
    // this call only after a true result.
    if (Owner() != nullptr)
        Owner()->Set0x40(false);
    return result;
}
