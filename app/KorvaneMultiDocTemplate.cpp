/*
 * Opens and closes the one project as a unit of document, shell adapter, view and child frame.
 * OpenDocumentFile builds them in that order, lets OpenOrStart fill the document, and registers
 * the commands and shows the frame after that has succeeded. The command handlers hold plain
 * pointers to the document and the view, so CloseDocument drops the registrations before it takes
 * either apart. A failed open ends in the same CloseDocument, which therefore has to cope with a
 * project that has no commands yet.
 */
#include "app/KorvaneMultiDocTemplate.h"

#include "app/ChildFrame.h"
#include "app/DocumentEditCommands.h"
#include "app/KorvaneApp.h"
#include "project/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "cad/widgets/vcCadView.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/widgets/uiCommandEvent.h"

#include <QMdiArea>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <exception>
#include <new>

namespace {

// Commands of the document.
constexpr int kSave = 57603;
constexpr int kSaveAs = 57604;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kClose = 57602;
// Commands of the view.
constexpr int kSelectTool = 33049;
constexpr int kNodeEditTool = 33050;
constexpr int kToggleNodeEdit = 33076;
constexpr int kZoomToDrawing = 32800;
constexpr int kZoomToJob = 33047;
constexpr int kZoomToBed = 33048;
constexpr int kPrint = 57607;
constexpr int kPrintDirect = 57608;
constexpr int kPrintPreview = 57609;
// "No se ha podido abrir el archivo", "La memoria disponible es
// insuficiente ...".
constexpr int kOpenFailedString = 151;
constexpr int kOutOfMemoryString = 101;

} // namespace

// The open project as the shell's save question and status bar see it.
class KorvaneMultiDocTemplate::OpenProject : public ShellDocument {
public:
    explicit OpenProject(KorvaneMultiDocTemplate& owner) : owner_(owner) {}

    bool IsModified() const override { return Document().IsModified(); }
    void SetModified(bool modified) override { Document().SetModifiedFlag(modified); }
    QString Title() const override { return Document().GetTitle(); }
    QString WindowName() const override { return Document().GetTitle(); }
    bool Save() override { return Document().SaveProject(); }
    // Destroys this adapter too, since CloseDocument takes shell_ and drops it on return; nothing
    // may use the adapter afterwards.
    void Close() override { owner_.CloseDocument(); }
    int SelectedCount() const override { return Document().GetSelection().Count(); }
    geBox2 SelectionBox() const override { return Document().GetSelection().GetBoundingBox(); }

private:
    // Needs an open document, as the pointer is followed unchecked; Shell() hands out the adapter
    // only while document_ is set.
    KorvaneCadDoc& Document() const { return *owner_.document_; }
    KorvaneMultiDocTemplate& owner_;
};

KorvaneMultiDocTemplate::KorvaneMultiDocTemplate(KorvaneApp& app, KorvaneDocumentHost& host) : app_(app), host_(host)
{
}

KorvaneMultiDocTemplate::~KorvaneMultiDocTemplate()
{
    // frame_ is a QPointer and owns nothing, so the members' own destructors would leave the child
    // frame behind.
    CloseDocument();
}

ShellDocument* KorvaneMultiDocTemplate::Shell()
{
    return document_ ? shell_.get() : nullptr;
}

QPrinter& KorvaneMultiDocTemplate::Printer()
{
    // Made on first use and kept as long as the template, so it outlasts a closed project.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

KorvaneCadDoc* KorvaneMultiDocTemplate::OpenDocumentFile(const QString& path)
{
    MainFrame* frame = app_.GetMainFrame();
    // A second open is refused and does not replace the project; the caller sees the same nullptr
    // as for a failed read.
    if (frame == nullptr || document_)
        return nullptr;
    document_ = std::make_unique<KorvaneCadDoc>(host_);
    shell_ = std::make_unique<OpenProject>(*this);
    view_ = new vcCadView;
    view_->AttachDocument(document_.get());
    frame_ = new ChildFrame(view_);
    // Closing is requested as a command instead of calling CloseDocument here, because that
    // deletes the very frame whose closing runs this handler.
    frame_->SetCloseHandler([] { PostCommand(kClose); });
    frame->ViewArea()->addSubWindow(frame_);
    // Hidden until InitialUpdateFrame, so a read that fails leaves no empty frame on the screen.
    frame_->hide();

    if (!OpenOrStart(path)) {
        CloseDocument();
        return nullptr;
    }
    // A new project has no file yet and keeps its path unset.
    if (!path.isEmpty())
        document_->SetPathName(path);
    RegisterCommands();
    InitialUpdateFrame(*frame_, *document_);
    return document_.get();
}

bool KorvaneMultiDocTemplate::OpenOrStart(const QString& path)
{
    // What stops the open is told as a file that could not be opened, and
    // the half-made project goes with the caller's CloseDocument.
    const auto failed = [&path](const QString& reason) {
        using dz::resources::ResourceString;
        // Path and reason are escaped, so an ampersand or angle bracket in a file name cannot be
        // taken for markup.
        dz::util::MessageBoxText(ResourceString(kOpenFailedString) + QStringLiteral("\n") + path.toHtmlEscaped() +
                                     QStringLiteral("\n") + reason.toHtmlEscaped(),
                                 MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    try {
        // A plain false is passed on without a message from here; the box above is for exceptions.
        return path.isEmpty() ? document_->OnNewDocument() : document_->OnOpenDocument(path);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so its handler has to come first for the
        // memory text to be used.
        return failed(dz::resources::ResourceString(kOutOfMemoryString));
    } catch (const std::exception& e) {
        return failed(QString::fromLocal8Bit(e.what()));
    }
}

void KorvaneMultiDocTemplate::InitialUpdateFrame(ChildFrame& frame, KorvaneCadDoc& document)
{
    document.UpdateAllViews();
    view_->OnTitleChanged(document.GetTitle());
    frame.showMaximized();
    app_.UpdateWindowTitles();
    if (QMdiArea* area = frame.mdiArea())
        area->setActiveSubWindow(&frame);
    // Comes last, because activating the subwindow can move the focus.
    view_->setFocus();
}

void KorvaneMultiDocTemplate::CloseDocument()
{
    // A repeated call, such as the destructor's after the project was closed, ends here.
    if (!document_)
        return;
    // Goes first: a command arriving during the teardown would otherwise reach a half-dismantled
    // project.
    registrations_.clear();
    // Nothing reports the project from here on.
    std::unique_ptr<KorvaneCadDoc> document = std::move(document_);
    // Held in a local to the end of the function, since the call may have come from the adapter's
    // own Close().
    std::unique_ptr<OpenProject> shell = std::move(shell_);
    // view_ and frame_ turn null by themselves when Qt has already destroyed the widgets, with the
    // main window for instance; this step and the delete below then do nothing.
    if (view_)
        view_->AttachDocument(nullptr);
    view_.clear();
    delete frame_.data();
    document.reset();
}

void KorvaneMultiDocTemplate::RegisterCommands()
{
    CommandRouter& router = app_.Router();
    using Layer = CommandRouter::Layer;
    KorvaneCadDoc* document = document_.get();
    vcCadView* view = view_.data();
    // Shared by Undo and Redo, whose menu text and enabled state are asked of the document at each
    // update.
    const auto menuText = [](const KorvaneCadDoc::MenuState& state, CommandUpdate& update) {
        update.Enable(state.enabled);
        update.SetText(state.text);
    };
    registrations_.push_back(router.Add(Layer::Document, kSave, [document](int) { document->SaveProject(); }));
    registrations_.push_back(router.Add(Layer::Document, kSaveAs, [document](int) { document->SaveProjectAs(); }));
    registrations_.push_back(router.Add(
        Layer::Document, kUndo, [document](int) { document->OnEditUndo(); },
        [document, menuText](int, CommandUpdate& u) { menuText(document->UndoMenuState(), u); }));
    registrations_.push_back(router.Add(
        Layer::Document, kRedo, [document](int) { document->OnEditRedo(); },
        [document, menuText](int, CommandUpdate& u) { menuText(document->RedoMenuState(), u); }));
    // Gets the same vector, so that the clear() in CloseDocument covers these commands too.
    dz::app::RegisterDocumentEditCommands(router, *document, registrations_);

    registrations_.push_back(router.Add(Layer::View, kSelectTool, [view](int) { view->OnSelectToolCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kNodeEditTool, [view](int) { view->OnNodeEditCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kToggleNodeEdit, [view](int) { view->OnToggleNodeEditCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kZoomToDrawing, [view](int) { view->OnZoomJobCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kZoomToJob, [view](int) { view->OnZoomJobCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kZoomToBed, [view](int) { view->OnZoomBedCommand(); }));
    registrations_.push_back(router.Add(Layer::View, kPrint, [this, view](int) {
        // The dialog works on the shared printer itself, so what is chosen here also holds for
        // later direct prints and previews.
        QPrintDialog dialog(&Printer(), view);
        if (dialog.exec() == QDialog::Accepted)
            view->Print(Printer());
    }));
    registrations_.push_back(router.Add(Layer::View, kPrintDirect, [this, view](int) { view->Print(Printer()); }));
    registrations_.push_back(router.Add(Layer::View, kPrintPreview, [this, view](int) {
        QPrintPreviewDialog preview(&Printer(), view);
        // The preview asks for the pages again when its page set-up changes, so the view has to
        // draw into the printer it is handed each time.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, view,
                         [view](QPrinter* printer) { view->Print(*printer); });
        preview.exec();
    }));
}
