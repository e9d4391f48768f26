#pragma once

#include "platform/Export.h"
// The document template of the 2D drawing: for File New and for every file
// opened it makes the project document, its 2D view and the view's child
// frame in the main window, has the document read the file (or start a new
// project), and shows the frame; it closes all three again. At most one
// document is open. While one is, the document's and the view's commands
// are on the command router (Save, Save As, Undo, Redo; selection tool and
// node editing, zoom to the job or the bed, printing).
//
// CONTRACT
// - OpenDocumentFile leaves nothing open when the document cannot be made
//   or read, an exception of the read included (told, with the file, as a
//   file that could not be opened); the caller has closed any earlier
//   project first.
// - Closing the frame (its tab's close button) asks as File > Cerrar does.
// - The document is destroyed after its frame and view, so its clean-up
//   finds no view.

#include "util/widgets/CommandRouter.h"
#include "app/ShellDocument.h"
#include "app/ChildFrame.h"
#include "cad/widgets/vcCadView.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class KorvaneApp;
class KorvaneCadDoc;
class KorvaneDocumentHost;
class QPrinter;
class vcCadView;

class DZ_EXPORT KorvaneMultiDocTemplate {
public:
    // The resource of the template's menu, icon and document strings.
    static constexpr int kResourceId = 129;

    KorvaneMultiDocTemplate(KorvaneApp& app, KorvaneDocumentHost& host);
    ~KorvaneMultiDocTemplate();
    KorvaneMultiDocTemplate(const KorvaneMultiDocTemplate&) = delete;
    KorvaneMultiDocTemplate& operator=(const KorvaneMultiDocTemplate&) = delete;

    // A new project for an empty path, else the file read into a new
    // document; nullptr when that failed.
    KorvaneCadDoc* OpenDocumentFile(const QString& path);
    // Shows the frame with the document's title and gives the view the
    // focus. The "Macro" and "&Máquinas" menus are the main window's, made
    // once: nothing is added here.
    void InitialUpdateFrame(ChildFrame& frame, KorvaneCadDoc& document);
    void CloseDocument();

    KorvaneCadDoc* Document() const { return document_.get(); }
    vcCadView* View() const { return view_; }
    ChildFrame* Frame() const { return frame_; }
    // The open project as the shell sees it; nullptr when none is open.
    ShellDocument* Shell();

    // The printer the print commands share (its set-up is kept).
    QPrinter& Printer();

private:
    class OpenProject;

    void RegisterCommands();
    // The new document started or the file read into it; false, with the
    // message, when that failed or threw.
    bool OpenOrStart(const QString& path);

    KorvaneApp& app_;
    KorvaneDocumentHost& host_;
    std::unique_ptr<KorvaneCadDoc> document_;
    QPointer<ChildFrame> frame_;
    QPointer<vcCadView> view_;
    std::unique_ptr<OpenProject> shell_;
    std::unique_ptr<QPrinter> printer_;
    std::vector<CommandRouter::Registration> registrations_;
};
