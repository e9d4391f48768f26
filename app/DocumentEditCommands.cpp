/*
 * Binds command ids to the open document's editing methods. RegisterDocumentEditCommands adds a
 * handler for each id on the document layer, with an updater where the menu state depends on the
 * document, and collects the registrations in the caller's vector. The handlers hold a bare
 * pointer to the document and ask it for its state at the moment they run.
 */
#include "app/DocumentEditCommands.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcSelectionCommands.h"
#include "cad/vcSelectionTests.h"
#include "util/MessageBoxes.h"

#include <QGuiApplication>

using namespace dz::cad;

namespace {

using enum vcSelectionCommands::MenuCommand;

// The Edit and Vectors menus' commands beyond the context menu's.
enum Command : int {
    // These names share a scope with the enumerators that "using enum" brings in above, so a new
    // one must not repeat a MenuCommand name.
    kCentreSelection = 32938,
    kCentreOnMaterial = 32948,
    kCentreX = 33101,
    kCentreY = 33102,
    kAlignCentre = 32949,
    kAlignLeft = 32950,
    kAlignRight = 32945,
    kAlignTop = 32946,
    kAlignBottom = 32947,
    kAlignCentreX = 32953,
    kAlignCentreY = 32954,
    kZoomSelection = 32958,
    kGuidesVisible = 33159,
    kDeleteGuides = 33160,
};

// Called inside the handlers, so it tells the state of the key when the command runs and not when
// it was registered.
bool ShiftHeld()
{
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

} // namespace

void dz::app::RegisterDocumentEditCommands(CommandRouter& router, KorvaneCadDoc& document,
                                  std::vector<CommandRouter::Registration>& registrations)
{
    using Layer = CommandRouter::Layer;
    // The handlers outlive this call, so they copy this pointer and the small lambdas below by
    // value; a reference to a local would dangle once the function returns.
    KorvaneCadDoc* doc = &document;
    // Captures by reference, which holds only because it is used during this call and is not
    // stored itself.
    const auto add = [&](int id, CommandRouter::Handler handler, CommandRouter::Updater updater = {}) {
        registrations.push_back(router.Add(Layer::Document, id, std::move(handler), std::move(updater)));
    };
    // Shared by copy, cut and delete, which need something selected.
    const auto withSelection = [doc](int, CommandUpdate& u) { u.Enable(!doc->GetSelection().IsEmpty()); };
    const auto selectTool = [doc] { return doc->IsSelectToolActive(); };
    // The follow-up for handlers whose document call is not relied on to refresh the status and
    // the view. It comes after the change, so that both show the new state.
    const auto done = [doc] {
        doc->UpdateSelectionStatus();
        doc->RedrawView();
    };

    // ---- Clipboard and delete ----
    add(kCopy, [doc](int) { doc->CopySelectionToClipboard(); }, withSelection);
    add(kCut, [doc, done](int) { doc->OnEditCut(); done(); }, withSelection);
    add(kPaste, [doc](int) { doc->OnEditPaste(); }, [doc](int, CommandUpdate& u) { u.Enable(doc->CanPaste()); });
    add(kDelete, [doc, done](int) {
        doc->DeleteSelectionCommand(KorvaneCadDoc::kDeleteText);
        done();
    }, withSelection);

    // ---- Selections ----
    add(kSelectAll, [doc](int) { doc->SelectAllVectors({.text = true, .groups = true, .outlines = true}); });
    add(kClearSelection, [doc, done](int) {
        doc->ClearSelection();
        done();
    });
    add(kSelectOpen, [doc](int) { doc->SelectOpenVectors(); });
    add(kSelectDuplicates, [doc](int) { doc->SelectDuplicateVectors(); });
    add(kSelectActiveLayer, [doc](int) { doc->SelectAllOnActiveLayer(ShiftHeld()); });
    add(kZoomSelection, [doc](int) { doc->ZoomToSelection(); });

    // ---- Text ----
    add(kTextToCurves, [doc](int) {
        // The test is made when the command runs, so choosing it without a text brings a message
        // instead of silence.
        if (!vcSelectionHasText(&doc->GetSelection(), false, nullptr)) {
            dz::util::MessageBoxById(KorvaneCadDoc::kNoTextSelected);
            return;
        }
        doc->ConvertTextToCurves(doc->GetCadView());
    });
    add(kTextToLines, [doc](int) { doc->SplitTextIntoLines(doc->GetCadView()); }, [doc](int, CommandUpdate& u) {
        // Starts false, so the command stays disabled unless the test reports a text of several
        // lines.
        bool multiLine = false;
        u.Enable(vcSelectionHasText(&doc->GetSelection(), false, &multiLine) && multiLine);
    });

    // ---- Groups ----
    const auto canGroup = [doc, selectTool] { return selectTool() && doc->GetSelection().Count() > 1; };
    // The handler repeats the updater's test, so a command that arrives while the menu state is
    // out of date does nothing. A selection count of 1 fails, 2 passes.
    add(kGroup, [doc, canGroup](int) {
        if (canGroup())
            doc->GroupSelection(doc->GetCadView());
    }, [canGroup](int, CommandUpdate& u) { u.Enable(canGroup()); });
    // There is no count test here, as one selected group is enough.
    const auto canUngroup = [doc, selectTool] {
        return selectTool() && vcSelectionHasKind(&doc->GetSelection(), RUNTIME_CLASS(vcCadObjectGroup), false);
    };
    add(kUngroup, [doc, canUngroup](int) {
        if (canUngroup())
            doc->UngroupSelection(doc->GetCadView(), ShiftHeld());
    }, [canUngroup](int, CommandUpdate& u) { u.Enable(canUngroup()); });

    // ---- Centring and aligning ----
    // Without a defined material there is no centre to move to.
    const auto withMaterial = [doc](int, CommandUpdate& u) { u.Enable(doc->IsMaterialDefined()); };
    using CentreAxes = KorvaneCadDoc::CentreAxes;
    // The first two ids both stand for both axes, so they do exactly the same.
    const std::pair<int, CentreAxes> centring[] = {
        {kCentreSelection, CentreAxes::both}, {kCentreOnMaterial, CentreAxes::both},
        {kCentreX, CentreAxes::x}, {kCentreY, CentreAxes::y}};
    for (const auto& [id, which] : centring) {
        // The binding refers to an element of the local array; the copy gives the handler a value
        // that stays valid after this function returns.
        const CentreAxes axes = which;
        add(id, [doc, axes](int) { doc->CentreSelectionOnMaterial(axes); }, withMaterial);
    }
    // The ids and the document's constants share names. Without the KorvaneCadDoc qualifier the
    // second value of a pair would be the command id, so that kAlignLeft would pass 32950 as the
    // kind of alignment.
    const std::pair<int, int> aligning[] = {
        {kAlignCentre, KorvaneCadDoc::kAlignCentres}, {kAlignLeft, KorvaneCadDoc::kAlignLeft},
        {kAlignRight, KorvaneCadDoc::kAlignRight}, {kAlignTop, KorvaneCadDoc::kAlignTop},
        {kAlignBottom, KorvaneCadDoc::kAlignBottom}, {kAlignCentreX, KorvaneCadDoc::kAlignCentresX},
        {kAlignCentreY, KorvaneCadDoc::kAlignCentresY}};
    for (const auto& [id, type] : aligning) {
        const int kind = type;
        add(id, [doc, kind](int) { doc->AlignSelection(kind, false); });
    }

    // ---- Joining and closing ----
    const std::pair<int, int> joins[] = {{kJoinLine, 0}, {kJoinCurve, 1}, {kJoinEnds, 2}};
    // The closing table below uses the same numbering: kJoinCurve calls JoinSelectedVectors(1) and
    // kCloseCurve calls CloseSelectedVector(1).
    for (const auto& [id, mode] : joins) {
        const int gap = mode;
        add(id, [doc, gap](int) { doc->JoinSelectedVectors(gap); }, [doc, selectTool](int, CommandUpdate& u) {
            u.Enable(selectTool() && vcSelectionIsTwoOpenContours(&doc->GetSelection()));
        });
    }
    const std::pair<int, int> closes[] = {{kCloseLine, 0}, {kCloseCurve, 1}, {kCloseEnds, 2}};
    for (const auto& [id, mode] : closes) {
        const int gap = mode;
        // Closing asks for one open contour where joining asks for two, so a selection enables one
        // family or the other, not both.
        add(id, [doc, gap](int) { doc->CloseSelectedVector(gap); }, [doc, selectTool](int, CommandUpdate& u) {
            u.Enable(selectTool() && vcSelectionIsOneOpenContour(&doc->GetSelection()));
        });
    }

    // ---- Guides ----
    add(kGuidesVisible, [doc](int) { doc->SetGuidesVisible(!doc->GuidesVisible()); },
        [doc](int, CommandUpdate& u) { u.SetCheck(doc->GuidesVisible()); });
    add(kDeleteGuides, [doc](int) { doc->DeleteAllGuides(); });
}
