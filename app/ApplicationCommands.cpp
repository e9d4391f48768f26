/*
 * Binds the application-wide commands to their actions. Register() gives the router a handler for
 * each id, often with an updater that enables or ticks the item; the document, frame and tool
 * boxes are looked up when a handler runs, since they come and go. Open, close and import first
 * close a form in the drawing tool box and post themselves again. The toolpath form commands go
 * through ShowToolpathForm(), which checks what the form needs, and then HostInToolpathToolbox(),
 * which makes room for it and shows it.
 */
#include "app/ApplicationCommands.h"

#include "app/AppDocumentHost.h"
#include "app/ApplicationForms.h"
#include "app/HelpViewer.h"
#include "app/InstalledFileCommands.h"
#include "app/CAboutDlg.h"
#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "util/widgets/KorvaneTaskPanel.h"
#include "project/KorvaneCadDoc.h"
#include "app/KorvaneMultiDocTemplate.h"
#include "app/MainFrame.h"
#include "project/ImportFormats.h"
#include "project/ProjectSimulation.h"
#include "project/ScriptRunService.h"
#include "machining/mcToolpathManager.h"
#include "cad/veEntityGroup.h"
#include "output/widgets/SheetForm.h"
#include "resources/StringTable.h"
#include "resources/ToolpathKinds.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/uiFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>

#include <algorithm>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::project;
using namespace dz::app;

namespace {

constexpr int kNew = 57600;
constexpr int kOpen = 57601;
constexpr int kClose = 57602;
constexpr int kPrintSetup = 57606;
constexpr int kImport = 32849;
constexpr int kShow2dView = 32918;
constexpr int kSetTitle = 32922;
constexpr int kSelectCursor = 32923;
constexpr int kTransformCursor = 33142;
constexpr int kNodeEdit = 32924;
constexpr int kTextEdit = 33058;
constexpr int kZoomBox = 32798;
constexpr int kPan = 32795;
constexpr int kRedraw2d = 32991;
constexpr int kAutomatic3d = 33163;
// The quality commands must stay consecutive: the distance from the first id is the quality
// itself, so 33001 stands for quality 2.
constexpr int kQualityFirst = 32999;
constexpr int kQualityLast = 33001;
constexpr int kShowSimulationTime = 32890;
constexpr int kUpdateEachRetract = 32892;
constexpr int kAbout = 57664;
constexpr int kMaterialSize = 32937;
constexpr int kDeleteToolpath = 32898;
constexpr int kCopyToolpath = 33064;
constexpr int kEditToolpath = 32900;
constexpr int kRecalculateAll = 33129;
constexpr int kSimulationForm = 32913;
constexpr int kSaveToolpaths = 32902;
constexpr int kMachiningTime = 32957;
constexpr int kTabsForm = 33063;

// String-table ids.
constexpr int kOpenFilter = 210;
constexpr int kImportFilter = 211;
constexpr int kRecalculated = 489;
constexpr int kRecalculationFailed = 488;
constexpr int kMachineWithoutRotary = 529;
constexpr int kMaterialPositionCaption = 123;
// The group (and template) of the material position form.
constexpr int kMaterialPositionGroup = 205;
constexpr int kSampleMissing = 45000;

const QString kFormatNotImplemented = QStringLiteral("Format Not Implemented");

} // namespace

ApplicationCommands::ApplicationCommands(KorvaneApp& app, KorvaneMultiDocTemplate& documentTemplate,
                                         AppDocumentHost& host)
    : app_(app), template_(documentTemplate), host_(host), beep_([] { QApplication::beep(); })
{
}

ApplicationCommands::~ApplicationCommands() = default;

KorvaneCadDoc* ApplicationCommands::Document() const
{
    return template_.Document();
}

// False without a document as well as for an unknown name, so one test is enough to grey out a
// cursor command.
bool ApplicationCommands::HasTool(const char* name) const
{
    KorvaneCadDoc* document = Document();
    return document != nullptr && document->GetToolManager().FindTool(QString::fromLatin1(name)) != nullptr;
}

// True means that a form was closed and the command posted again, so the caller must return at
// once. On the second pass no form is hosted, the answer is false and the command goes ahead. A
// form still hosted by then would send the command round again.
bool ApplicationCommands::CloseDrawingFormAndRepost(int commandId)
{
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* drawing = frame != nullptr ? frame->DrawingToolbox() : nullptr;
    if (drawing == nullptr || !drawing->HasForm())
        return false;
    drawing->CloseForm();
    PostCommand(commandId);
    return true;
}

// The handlers capture `this`, so the router must not call them once this object is gone. The
// script range is worked out here too, which means the script service has to be set up before this
// call.
void ApplicationCommands::Register(CommandRouter& router)
{
    using Layer = CommandRouter::Layer;
    const auto add = [&](int id, CommandRouter::Handler handler, CommandRouter::Updater updater = {}) {
        registrations_.push_back(router.Add(Layer::Application, id, std::move(handler), std::move(updater)));
    };
    const auto withDocument = [this](int, CommandUpdate& u) { u.Enable(Document() != nullptr); };
    // The updater keeps the pointer and not the text, so `name` must be a string literal or live
    // as long as the registration.
    const auto whenTool = [this](const char* name) {
        return [this, name](int, CommandUpdate& u) { u.Enable(HasTool(name)); };
    };

    // ---- Files ----
    add(kNew, [this](int) { FileNew(); });
    add(kOpen, [this](int) { FileOpen(); });
    add(kClose, [this](int) { FileClose(); }, withDocument);
    add(kPrintSetup, [this](int) {
        QPageSetupDialog dialog(&template_.Printer(), app_.GetMainFrame());
        dialog.exec();
    });
    // The last id of a range is included, hence the - 1. Both lambdas turn the id into an index
    // into Entries() without a further check, so the range must not grow beyond the list. An empty
    // entry is an unused place: greyed out, and ignored if it is sent anyway.
    registrations_.push_back(router.AddRange(
        Layer::Application, RecentFileList::kFirstCommand, RecentFileList::kFirstCommand + RecentFileList::kSize - 1,
        [this](int id) {
            const int index = id - RecentFileList::kFirstCommand;
            // A copy, so the path stays valid if opening the project changes the list.
            const QString path = app_.RecentFiles().Entries()[static_cast<std::size_t>(index)];
            if (path.isEmpty())
                return;
            // A file that is gone leaves the list.
            if (!app_.OpenDocumentFile(path) && !QFileInfo::exists(path))
                app_.RemoveRecentFile(index);
        },
        [this](int id, CommandUpdate& u) {
            u.Enable(!app_.RecentFiles().Entries()[static_cast<std::size_t>(id - RecentFileList::kFirstCommand)].isEmpty());
        }));
    add(kImport, [this](int) { Import(); },
        [this](int, CommandUpdate& u) { u.Enable(Document() != nullptr && GetProjectImporter() != nullptr); });
    for (const InstalledFileCommand& sample : SampleFileCommands()) {
        const QString file = QString::fromLatin1(sample.path);
        add(sample.command, [this, file](int) { OpenSampleFile(file); });
    }

    // ---- Views, tools and tabs ----
    add(kShow2dView, [this](int) {
        if (template_.View() != nullptr)
            template_.View()->BringToFront();
    }, withDocument);
    add(kSetTitle, [this](int) {
        if (KorvaneCadDoc* document = Document())
            document->SetTitleFromPath();
    }, withDocument);
    // Choosing the select cursor while it is already active drops the selection; coming from
    // another tool, the selection is not cleared here.
    add(kSelectCursor, [this](int) {
        KorvaneCadDoc* document = Document();
        if (document == nullptr)
            return;
        if (document->IsSelectToolActive()) {
            document->ClearSelection();
            document->RedrawView();
        }
        document->SetSelectToolMode(0, 0);
    }, whenTool("vcSelectTool"));
    // Selecting and transforming are modes 0 and 1 of the same tool, which is why both commands
    // ask for vcSelectTool.
    add(kTransformCursor, [this](int) {
        if (KorvaneCadDoc* document = Document()) {
            document->SetSelectToolMode(1, 0);
            document->RedrawView();
        }
    }, whenTool("vcSelectTool"));
    add(kNodeEdit, [this](int) {
        if (KorvaneCadDoc* document = Document())
            document->SelectNodeEditTool();
    }, whenTool("vcHandleEditTool"));
    const std::pair<int, const char*> toolCommands[] = {
        {kTextEdit, "vcTextEditTool"}, {kZoomBox, "vcZoomTool"}, {kPan, "vcPanTool"}};
    for (const auto& [command, tool] : toolCommands) {
        const char* name = tool;
        add(command, [this, name](int) {
            if (KorvaneCadDoc* document = Document())
                document->SelectTool(QString::fromLatin1(name));
        }, whenTool(name));
    }
    add(kRedraw2d, [this](int) {
        if (KorvaneCadDoc* document = Document())
            document->RedrawView();
    }, withDocument);
    add(kAutomatic3d,
        [this](int) { app_.Defaults().SetSwapTo3dWhenCalcToolpath(!app_.Defaults().GetSwapTo3dWhenCalcToolpath()); },
        [this](int, CommandUpdate& u) { u.SetCheck(app_.Defaults().GetSwapTo3dWhenCalcToolpath()); });

    // ---- Simulation settings ----
    registrations_.push_back(router.AddRange(
        Layer::Application, kQualityFirst, kQualityLast,
        [this](int id) {
            ProjectSimulation* simulation = GetProjectSimulation();
            if (simulation == nullptr)
                return;
            // Set before the rerun, so that the new simulation already uses it: id 33000 gives
            // 33000 - 32999 = quality 1. The toolpath is simulated again only if
            // DeleteSimulation() answers true.
            simulation->SetQuality(id - kQualityFirst);
            if (simulation->DeleteSimulation()) {
                if (KorvaneCadDoc* document = Document())
                    document->SimulateToolpath();
            }
        },
        [](int id, CommandUpdate& u) {
            ProjectSimulation* simulation = GetProjectSimulation();
            u.Enable(simulation != nullptr);
            u.SetCheck(simulation != nullptr && simulation->Quality() == id - kQualityFirst);
        }));
    const std::pair<int, ProjectSimulation::Switch> switches[] = {
        {kShowSimulationTime, ProjectSimulation::Switch::ShowTime},
        {kUpdateEachRetract, ProjectSimulation::Switch::UpdateEachRetract}};
    for (const auto& [command, which] : switches) {
        const ProjectSimulation::Switch sw = which;
        add(command, [sw](int) {
            if (ProjectSimulation* simulation = GetProjectSimulation())
                simulation->SetSwitch(sw, !simulation->GetSwitch(sw));
        }, [sw](int, CommandUpdate& u) {
            ProjectSimulation* simulation = GetProjectSimulation();
            u.Enable(simulation != nullptr);
            u.SetCheck(simulation != nullptr && simulation->GetSwitch(sw));
        });
    }

    // ---- Help ----
    // The support, forum and tutorial pages are pages of the local help.
    for (const InstalledFileCommand& page : HelpPageCommands()) {
        const QString path = QString::fromLatin1(page.path);
        add(page.command, [this, path](int) { OpenHelp(path); });
    }
    add(kAbout, [this](int) {
        CAboutDlg about(app_.GetMainFrame());
        about.exec();
    }, [this](int, CommandUpdate& u) {
        u.SetText(Document() != nullptr ? QStringLiteral("&Acerca de Kerfex Pro")
                                        : QStringLiteral("&Acerca de Dravon Zentaro..."));
    });
    add(33037, [](int) {});
    add(33120, [](int) {});

    // ---- Scripts ----
    if (ScriptRunService* scripts = GetScriptRunService(); scripts != nullptr && scripts->ScriptCount() > 0) {
        // Script ids count up from kFirstScript and are cut off at kLastScript; three scripts end
        // at kFirstScript + 2 if that is within the limit. Without scripts nothing is registered,
        // as the range would end before it begins. The range is fixed here, so scripts added later
        // get no command.
        const int last = std::min(kFirstScript + scripts->ScriptCount() - 1, kLastScript);
        registrations_.push_back(router.AddRange(Layer::Application, kFirstScript, last,
                                                 [this](int id) { RunMenuScript(id); }));
    }

    // ---- Toolpath forms and the toolpath list ----
    // The toolpath kinds' forms: hosted once the material is defined, else
    // the material position form first.
    for (const ToolpathKind& kind : ToolpathKinds()) {
        const int command = kind.command;
        if (command == 0)
            continue;
        // The updater asks only whether a form exists for the command. The item therefore stays
        // enabled without a project, and ShowToolpathForm() answers with a beep.
        add(command, [this, command](int) { ShowToolpathForm(command); },
            [command](int, CommandUpdate& u) { u.Enable(static_cast<bool>(ApplicationForm(command))); });
    }
    add(kSaveToolpaths, [this](int) { ShowToolpathForm(kSaveToolpaths); },
        [](int, CommandUpdate& u) { u.Enable(static_cast<bool>(ApplicationForm(kSaveToolpaths))); });
    add(kMachiningTime, [this](int) { ShowToolpathForm(kMachiningTime); },
        [](int, CommandUpdate& u) { u.Enable(static_cast<bool>(ApplicationForm(kMachiningTime))); });
    add(kTabsForm, [this](int) { ShowToolpathForm(kTabsForm); },
        [](int, CommandUpdate& u) { u.Enable(static_cast<bool>(ApplicationForm(kTabsForm))); });
    add(kSimulationForm, [this](int) { ShowToolpathForm(kSimulationForm); },
        [](int, CommandUpdate& u) { u.Enable(static_cast<bool>(ApplicationForm(kSimulationForm))); });
    add(kMaterialPositionCommand, [this](int) { ShowToolpathForm(kMaterialPositionCommand); },
        [](int, CommandUpdate& u) { u.Enable(static_cast<bool>(MaterialPositionForm())); });
    add(kMaterialSize, [this](int) { ShowMaterialSize(); });

    // The list's commands act on the current toolpath; they beep without a
    // project.
    const auto onList = [this](const std::function<void(mcToolpathManager&)>& act) {
        KorvaneCadDoc* document = Document();
        if (document == nullptr) {
            beep_();
            return;
        }
        act(document->ToolpathManager());
    };
    // `onList` is captured by value because it is a local of Register(), while the handler runs
    // long after that has returned.
    add(kDeleteToolpath, [onList](int) {
        onList([](mcToolpathManager& list) { list.RemoveToolpathAt(list.GetCurrentIndex()); });
    });
    add(kCopyToolpath, [onList](int) {
        onList([](mcToolpathManager& list) { list.DuplicateToolpathAt(list.GetCurrentIndex()); });
    });
    add(kEditToolpath, [onList](int) {
        onList([](mcToolpathManager& list) { list.EditToolpath(list.GetCurrentIndex()); });
    });
    add(kRecalculateAll, [onList](int) {
        onList([](mcToolpathManager& list) {
            // Both texts are filled by the recalculation, but only `failed` is shown. It is
            // escaped so that an & or < in it cannot be taken for markup in the message.
            QString done;
            QString failed;
            if (list.RecalculateAllToolpaths(done, failed))
                MessageBoxText(ResourceString(kRecalculated), MB_OK);
            else
                MessageBoxText(ResourceString(kRecalculationFailed, failed.toHtmlEscaped()), MB_OK);
        });
    }, [this](int, CommandUpdate& u) {
        const KorvaneCadDoc* document = Document();
        u.Enable(document != nullptr && document->ToolpathManager().GetCount() > 0);
    });
}

// ---- File commands ------------------------------------------------------------------

void ApplicationCommands::FileNew()
{
    if (app_.GetMainFrame() == nullptr)
        return;
    // False means that the open project stays, so no new one may be started.
    if (!app_.CloseProjectPrompt(true))
        return;
    template_.OpenDocumentFile(QString());
}

// With a form in the drawing tool box this runs twice: first to close the form, then to show the
// dialog. Cancelling the dialog brings the drawing tab and its tool box back for a project that is
// still open.
void ApplicationCommands::FileOpen()
{
    if (CloseDrawingFormAndRepost(kOpen))
        return;
    uiFileDialogRequest request;
    request.filter = ResourceString(kOpenFilter);
    request.defaultSuffix = QStringLiteral("kfx");
    const QString path = FileDialogs().OpenFileName(request);
    if (!path.isEmpty()) {
        app_.OpenDocumentFile(path);
        return;
    }
    // A new project whose material form still runs in the start-up pane
    // has no drawing tool box yet: the cancelled dialog leaves it be.
    if (Document() != nullptr) {
        if (MainFrame* frame = app_.GetMainFrame(); frame != nullptr && !frame->IsStartupMode()) {
            if (KorvaneAppToolbox* drawing = frame->DrawingToolbox())
                drawing->CloseForm();
            frame->ShowDrawingTab({.hideToolpathPane = true, .refillToolbox = true});
        }
    }
}

void ApplicationCommands::FileClose()
{
    if (CloseDrawingFormAndRepost(kClose))
        return;
    app_.CloseProjectPrompt(true);
    // The document itself shows whether the project was closed. If the user kept it, the
    // application's material block must keep its values too.
    if (Document() == nullptr)
        app_.GetMaterialBlock().Clear();
}

void ApplicationCommands::Import()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr) {
        FileOpen();
        return;
    }
    // Comes after the document check because FileOpen() closes the form itself and posts its own
    // id, not this one.
    if (CloseDrawingFormAndRepost(kImport))
        return;
    ProjectImporter* importer = GetProjectImporter();
    if (importer == nullptr)
        return;
    uiFileDialogRequest request;
    request.filter = ResourceString(kImportFilter);
    request.defaultSuffix = QStringLiteral("dxf");
    const QString path = FileDialogs().OpenFileName(request);
    if (path.isEmpty())
        return;
    // Cleared before the format is looked up, so the old selection is lost even when the file type
    // turns out to be unknown. After a drawing import, the new entities alone are to be selected.
    document->ClearSelection();
    const ImportFormat* format = FindImportFormat(path);
    if (format == nullptr) {
        MessageBoxText(kFormatNotImplemented, MB_OK);
        return;
    }
    geBox2 bounds;
    veEntityGroup created;
    // The toolpath readers say themselves why a file was not taken over.
    importer->Import(*document, format->kind, path, true, bounds, &created);
    // Imported toolpaths add nothing to select on the drawing, so the selection and the redraw are
    // for drawing content. An import that created no entities still redraws.
    if (format->content == ImportContent::Drawing) {
        if (created.GetCount() > 0)
            document->SelectEntityGroup(&created);
        document->RedrawView();
    }
}

// ---- Scripts, and a change of machine -------------------------------------------------

void ApplicationCommands::RunMenuScript(int commandId)
{
    ScriptRunService* scripts = GetScriptRunService();
    // The first script has index 0, so kFirstScript + 2 asks for the third. The service is fetched
    // anew, and it or the script may have gone since the commands were registered; both cases end
    // in the same message.
    const std::optional<ScriptRunService::Script> script =
        scripts != nullptr ? scripts->ScriptAt(commandId - kFirstScript) : std::nullopt;
    if (!script) {
        MessageBoxText(QStringLiteral("Script not found!"), MB_OK);
        return;
    }
    scripts->RunFile(script->path);
}

// Call after the machine has changed. While a material form is open, only its controls are brought
// up to date and the document's wrapping is left alone. Otherwise a wrapped document on a machine
// without a rotary axis is unwrapped after a message. An open project gets its toolpath tool box
// refreshed in either case.
void FollowMachineRotaryChange(KorvaneApp& app, bool supportsRotary)
{
    KorvaneCadDoc* document = GetCadDocument();
    if (SheetForm::IsOpen()) {
        MainFrame* frame = app.GetMainFrame();
        for (KorvaneAppToolbox* toolbox : {frame ? frame->DrawingToolbox() : nullptr,
                                           frame ? frame->StartupToolbox() : nullptr}) {
            if (auto* sheet = toolbox != nullptr ? dynamic_cast<SheetForm*>(toolbox->HostedForm()) : nullptr) {
                sheet->UpdateControls();
                break;
            }
        }
    } else if (document != nullptr && !supportsRotary && document->IsWrapped()) {
        MessageBoxById(kMachineWithoutRotary, MB_OK);
        document->ClearWrapParameters();
    }
    if (document != nullptr)
        app.RefreshToolpathToolbox();
}

// ---- Forms ----------------------------------------------------------------------------

void ApplicationCommands::HostInToolpathToolbox(std::unique_ptr<utTaskPanelDlg> form, int group, int caption,
                                                bool clear)
{
    // The form is owned here from the start, so an early return destroys it without showing it.
    MainFrame* frame = app_.GetMainFrame();
    if (frame == nullptr || !form)
        return;
    // The material is set up in one form at a time: the material position
    // form replaces a material size form open in the drawing tool box.
    if (group == kMaterialPositionGroup && SheetForm::IsOpen()) {
        KorvaneAppToolbox* drawing = frame->DrawingToolbox();
        // The open material form may sit in the start-up tool box instead, so the type of the
        // hosted form is checked before anything is cleared.
        if (drawing != nullptr && dynamic_cast<SheetForm*>(drawing->HostedForm()) != nullptr) {
            drawing->ClearForms();
            frame->ShowDrawingToolbox();
        }
    }
    // The form is for the user to see: bring the toolpath tab forward (the
    // pane exists but is hidden while the drawing tab is in front).
    frame->ShowToolpathTab(false);
    KorvaneAppToolbox* toolbox = frame->ToolpathToolbox();
    if (toolbox == nullptr)
        return;
    // `clear` is false for the simulation form and for a material position form shown ahead of a
    // toolpath form; nothing is taken out of the tool box for those.
    if (clear) {
        toolbox->ClearForms();
        // A form that asks for the whole tool box stands alone.
        if (!form->NoToolpathList() && !form->WantsEmptyToolbox())
            frame->ShowToolpathToolbox({.listPanel = true});
    }
    // The form is moved away here, so what it says about the toolpath list had to be asked before.
    toolbox->ShowForm(std::move(form), group, caption, group);
}

// Works in a fixed order: find the placement, check the document, check the material, then make
// the form. An id that is neither a toolpath kind nor listed in the switch is ignored.
void ApplicationCommands::ShowToolpathForm(int commandId)
{
    struct Placement {
        int group;
        int caption;
        bool needsDocument;  // beeps without one
        // Tested before needsDocument, so it wins over the beep if both are set.
        bool silentWithoutDocument;
        // Set this only together with one of the two document flags: the material check uses the
        // document without testing it for null.
        bool needsMaterial;
        bool clear;
    };
    Placement placement{0, 0, true, false, true, true};
    const ToolpathKind* kind = FindToolpathKindByCommand(commandId);
    if (kind != nullptr) {
        placement = {kind->formGroup, kind->formCaption, true, false, true, true};
    } else {
        // The values follow the order of the Placement fields. The tabs row, {275, 347, false,
        // true, false, true}, thus means group 275, caption 347, no beep but a silent return
        // without a project, no material needed, and a cleared tool box. The simulation row is
        // false throughout, so that form opens even without a project.
        switch (commandId) {
        case kSaveToolpaths: placement = {207, 142, true, false, false, true}; break;
        case kMaterialPositionCommand: placement = {kMaterialPositionGroup, kMaterialPositionCaption, false, false, false, true}; break;
        case kMachiningTime: placement = {231, 182, true, false, false, true}; break;
        case kTabsForm: placement = {275, 347, false, true, false, true}; break;
        case kSimulationForm: placement = {185, 137, false, false, false, false}; break;
        default: return;
        }
    }
    KorvaneCadDoc* document = Document();
    if (document == nullptr && placement.silentWithoutDocument)
        return;
    if (document == nullptr && placement.needsDocument) {
        beep_();
        return;
    }
    if (placement.needsMaterial && !document->IsMaterialDefined()) {
        // The material first; its form sends this command again.
        if (const MaterialPositionFormFactory make = MaterialPositionForm())
            HostInToolpathToolbox(make(commandId), kMaterialPositionGroup, kMaterialPositionCaption, false);
        return;
    }
    std::unique_ptr<utTaskPanelDlg> form;
    // Opened for its own sake, the form gets 0 in place of a command to send again.
    if (commandId == kMaterialPositionCommand) {
        if (const MaterialPositionFormFactory make = MaterialPositionForm())
            form = make(0);
    } else if (const ApplicationFormFactory make = ApplicationForm(commandId)) {
        form = make();
    }
    // A form that cannot be used now is not shown.
    if (!form)
        return;
    HostInToolpathToolbox(std::move(form), placement.group, placement.caption, placement.clear);
    // A toolpath form works on the selected vectors: after a calculation
    // left the 3D view in front, the drawing comes back to select in.
    if (kind != nullptr)
        app_.Show2dView();
}

// Edits the application's material block, not the document's, so it also works without a project.
// Whatever form the drawing tool box holds is dropped first.
void ApplicationCommands::ShowMaterialSize()
{
    MainFrame* frame = app_.GetMainFrame();
    KorvaneAppToolbox* drawing = frame != nullptr ? frame->DrawingToolbox() : nullptr;
    if (drawing == nullptr)
        return;
    drawing->ClearForms();
    // ... and the material size form replaces the material position form.
    if (KorvaneAppToolbox* toolpaths = frame->ToolpathToolbox();
        toolpaths != nullptr && toolpaths->HasForm() && toolpaths->Panel().FindGroup(kMaterialPositionGroup) != nullptr)
        app_.RefreshToolpathToolbox();
    host_.ShowMaterialForm(*drawing, SheetForm::Options::ForMaterialSize(), app_.GetMaterialBlock());
    // The tool box has just received the material form, so showing the tab must not refill it.
    frame->ShowDrawingTab({.refillToolbox = false});
}

// The two parts are joined without a separator, so the folder must end with one or the relative
// path begin with one. The same holds for OpenHelp().
void ApplicationCommands::OpenSampleFile(const QString& relativePath)
{
    // Checked before the open project is offered for closing: a sample that
    // is not installed leaves it alone.
    const QString path = app_.GetInstallFolder() + relativePath;
    // A folder of that name counts as missing too, because isFile() is true for files only.
    if (!QFileInfo(path).isFile()) {
        MessageBoxText(ResourceString(kSampleMissing, QDir::toNativeSeparators(path).toHtmlEscaped()), MB_OK);
        return;
    }
    app_.OpenDocumentFile(path);
}

void ApplicationCommands::OpenHelp(const QString& relativePath)
{
    dz::app::OpenHelpPage(app_.GetInstallFolder() + relativePath);
}
