// Grabs the pictures of the help pages from the running program:
//   MakeHelpPictures <installation folder> <pictures folder>
// for example build/stage and data/Help/images, under
//   xvfb-run -a -s "-screen 0 1680x1050x24"
// (the 3D view needs OpenGL). The program starts as main() starts it, on
// the given installation, with settings of its own in a temporary folder;
// the steps below use it as a user would (a new project, a single-line
// text, the quick engrave form, the sample sign with its forms, the tool
// database, the simulation, the imported toolpaths) and grab the main
// window or a tool box after each.

#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "app/MainFrame.h"
#include "app/ProgramObjects.h"
#include "app/ProgramStartupHooks.h"
#include "app/ShellDocument.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "output/widgets/CSimulationForm.h"
#include "output/widgets/SheetForm.h"
#include "output/widgets/k3dGraphicsViewWidget.h"
#include "output/widgets/k3dUiServices.h"
#include "tests/support/TempFolder.h"
#include "text/widgets/uiTextAutoLayoutForm.h"
#include "util/ProfileSettings.h"
#include "util/widgets/CListCtrlEx.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiServices.h"
#include "voronoi/widgets/vdUiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace dz::util;

namespace {

// Lets the program paint and finish what it posted.
void Settle(int milliseconds = 400)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QWidget* Control(QWidget* root, int id)
{
    if (root == nullptr)
        return nullptr;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void Type(QWidget* root, int id, const QString& text)
{
    QWidget* control = Control(root, id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        emit edit->textEdited(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
        box->setPlainText(text);
    }
}

void Click(QWidget* root, int id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control(root, id)))
        button->click();
}

class Grabber {
public:
    Grabber(KorvaneApp& app, QString folder) : app_(app), folder_(std::move(folder)) {}

    MainFrame& Frame() const { return *app_.GetMainFrame(); }
    void Run(int command)
    {
        app_.Router().Execute(command);
        Settle();
    }
    // Wide pictures are scaled down to `width` pixels.
    bool Save(QWidget* widget, const char* name, int width = 1024)
    {
        if (widget == nullptr) {
            std::fprintf(stderr, "%s: nothing to grab\n", name);
            ok_ = false;
            return false;
        }
        Settle();
        const QString path = QDir(folder_).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        QPixmap picture = widget->grab();
        if (picture.width() > width)
            picture = picture.scaledToWidth(width, Qt::SmoothTransformation);
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok_ = false;
            return false;
        }
        std::printf("%s written\n", qPrintable(path));
        return true;
    }
    // The pane of a tool box, with its caption and scroll area.
    QWidget* Pane(int paneId) const { return Frame().Pane(paneId); }
    bool Ok() const { return ok_; }

private:
    KorvaneApp& app_;
    QString folder_;
    bool ok_ = true;
};

// Opens a sample as the Archivo menu does, dropping the open project.
void OpenSample(KorvaneApp& app, const QString& install, const char* file)
{
    if (ShellDocument* open = app.GetCadDocument())
        open->SetModified(false);
    app.OpenDocumentFile(install + QStringLiteral("Sample Files/") + QString::fromLatin1(file));
    Settle(1500);
}

void Grab(KorvaneApp& app, const QString& install, Grabber& g)
{
    MainFrame& frame = g.Frame();
    g.Save(&frame, "inicio");

    // A new project through the material form.
    g.Run(57600);
    utTaskPanelDlg* sheet = frame.StartupToolbox() ? frame.StartupToolbox()->HostedForm() : nullptr;
    Type(sheet, SheetForm::kWidth, QStringLiteral("200"));
    Type(sheet, SheetForm::kHeight, QStringLiteral("100"));
    Type(sheet, SheetForm::kThickness, QStringLiteral("6"));
    Click(sheet, SheetForm::kMillimetres);
    g.Save(g.Pane(MainFrame::kStartupPane), "material");
    Click(sheet, SheetForm::IDOK);
    Settle(1000);

    // A text in a single-line font.
    g.Run(uiTextAutoLayoutForm::kPlainTextCommand);
    utTaskPanelDlg* text = frame.DrawingToolbox() ? frame.DrawingToolbox()->HostedForm() : nullptr;
    Click(text, uiTextAutoLayoutForm::kSingleLine);
    Settle();
    if (auto* fonts = qobject_cast<QComboBox*>(Control(text, uiTextAutoLayoutForm::kOwnFontList)))
        fonts->setCurrentIndex(fonts->findText(QStringLiteral("Manuscrita")));
    Type(text, uiTextAutoLayoutForm::kText, QString::fromUtf8("Grabado rápido"));
    Type(text, uiTextAutoLayoutForm::kHeight, QStringLiteral("14"));
    Type(text, uiTextAutoLayoutForm::kAnchorX, QStringLiteral("20"));
    Type(text, uiTextAutoLayoutForm::kAnchorY, QStringLiteral("40"));
    Click(text, uiTextAutoLayoutForm::kApply);
    Settle(800);
    g.Save(&frame, "texto-una-linea");

    // The quick engrave form on it.
    g.Run(33137);
    g.Save(g.Pane(MainFrame::kToolpathPane), "grabado-rapido");

    // The sample sign, its profile's form and the V-bit carving form.
    OpenSample(app, install, "Open_Sign.kfx");
    g.Run(32918);
    g.Save(&frame, "letrero-2d");
    mcToolpathManager& manager = dz::project::ToolpathManagerOf(dz::project::GetCadDocument());
    for (int i = 0; i < manager.GetCount(); ++i) {
        if (manager.GetToolpath(i)->GetName().startsWith(QStringLiteral("Contorno"))) {
            manager.EditToolpath(i);
            Settle(800);
            g.Save(g.Pane(MainFrame::kToolpathPane), "perfil-forma");
        }
    }
    g.Run(32894);
    g.Save(g.Pane(MainFrame::kToolpathPane), "vbit-forma");

    // The tool database, with the V-bit shown.
    QTimer::singleShot(800, [&g] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<mcToolDatabaseDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            CListCtrlEx* list = dialog->List();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (list->GetItemText(row, 0) == QStringLiteral("V-Bit 60")) {
                    list->clearSelection();
                    list->SetItemSelected(row, true);
                }
            }
            g.Save(dialog, "base-herramientas");
            Click(dialog, mcToolDatabaseDialog::IDCANCEL);
        }
    });
    g.Run(33031);

    // The simulation of every toolpath, the form and the 3D view.
    g.Run(32913);
    Click(g.Pane(MainFrame::kToolpathPane), CSimulationForm::kSimulateAll);
    Settle(3000);
    g.Save(g.Pane(MainFrame::kToolpathPane), "simulacion");
    g.Save(&frame, "vista-3d");

    // The dome's toolpath taken over from a machining-data file.
    OpenSample(app, install, "Import_Toolpaths.kfx");
    g.Run(32918);
    g.Save(&frame, "importar");

    // Every sample simulated, as the 3D view shows it; the one without
    // toolpaths as the 2D view shows it.
    const std::pair<const char*, const char*> samples[] = {
        {"Bulls_Head.kfx", "ejemplo-toro"},         {"Open_Sign.kfx", "ejemplo-letrero"},
        {"Cabinet_Door.kfx", "ejemplo-puerta"},     {"Clipart.kfx", "ejemplo-motivos"},
        {"3D_Texture.kfx", "ejemplo-textura"},      {"3D_Bevel_Sign.kfx", "ejemplo-biselado"},
        {"Engraving_Text.kfx", "ejemplo-texto"},    {"Import_Toolpaths.kfx", "ejemplo-importar"},
    };
    for (const auto& [file, picture] : samples) {
        OpenSample(app, install, file);
        if (manager.GetCount() == 0) {
            g.Run(32918);
            g.Save(&frame, picture, 600);
            continue;
        }
        g.Run(32913);
        Click(g.Pane(MainFrame::kToolpathPane), CSimulationForm::kSimulateAll);
        Click(g.Pane(MainFrame::kToolpathPane), CSimulationForm::kRemoveWaste);
        auto* view = frame.findChild<k3dGraphicsViewWidget*>();
        g.Save(view != nullptr ? view->parentWidget() : nullptr, picture, 600);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(QStringLiteral("Dravon Zentaro"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeHelpPictures <installation folder> <pictures folder>\n");
        return 2;
    }
    const QString install = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QStringLiteral("/");
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    // The settings of a first start, kept away from the user's.
    const ScopedTestProfile profile;
    const ScopedUserData userData;
    WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("ShowSplashScreen"), 0);
    WriteProfileIntValue(QStringLiteral("Shading"), QStringLiteral("AnimateSimulation"), 0);
    const TempFolder crashReports;

    const auto services = RegisterUiServices();
    const auto geometryServices = RegisterVoronoiUiServices();
    const auto outputServices = RegisterOutputUiServices();
    KorvaneApp::Environment environment;
    environment.programFolder = install + QStringLiteral("bin");
    environment.crashReportFolder = crashReports.path();
    environment.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
    environment.splashCloseDelayMilliseconds = 0;
    bool ok = false;
    {
        ProgramObjects objects(environment);
        KorvaneApp& app = objects.App();
        dz::app::AddProgramStartupHooks(app);
        if (!app.InitInstance({QStringLiteral("dravon-zentaro")}))
            return 1;
        app.GetMainFrame()->showNormal();
        app.GetMainFrame()->resize(1280, 800);
        Settle(1500);
        Grabber grabber(app, QString::fromLocal8Bit(argv[2]));
        Grab(app, install, grabber);
        ok = grabber.Ok();
        app.ExitInstance(0);
    }
    return ok ? 0 : 1;
}
