// Guarding a modified project: the save question, its answers, and closing
// the main window.

#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "util/widgets/CSkinProgress.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ModifiedProject {
    AppFixture fixture;
    DocumentDouble document;
    DocumentDouble* open = &document;

    ModifiedProject()
    {
        document.modified = true;
        document.slot = &open;
        fixture.configure = [this](RecordingHooks& h) { h.document = &document; };
        EXPECT_TRUE(fixture.Start());
        // The project stays reported until it is closed.
        fixture.hooks->document = nullptr;
        fixture.app->SetStartupMode(false);
    }
    void Report() { fixture.hooks->document = open; }
    MainFrame& Frame() { return *fixture.app->GetMainFrame(); }
};

// The exit code the test's own end of the event loop gives.
constexpr int kLoopLeftRunning = 7;
// A loop nothing ended is ended after this long, so that a fault fails the
// test rather than hanging it.
constexpr int kHangGuardMilliseconds = 60000;
// Time for a close queued by a computation to reach the main loop.
constexpr int kSettleMilliseconds = 300;

// Runs the program's event loop with `act` as its first event, then ends it
// with kLoopLeftRunning unless `act` (or what it queued) ended it; returns
// the loop's exit code.
// `settleMilliseconds` gives what `act` left queued time to run before.
int RunEventLoop(const std::function<void()>& act, int settleMilliseconds = 0)
{
    QObject timers;
    QTimer::singleShot(0, &timers, [&] {
        act();
        QTimer::singleShot(settleMilliseconds, &timers, [] { QCoreApplication::exit(kLoopLeftRunning); });
    });
    QTimer::singleShot(kHangGuardMilliseconds, &timers, [] { QCoreApplication::exit(-1); });
    return QApplication::exec();
}

} // namespace

TEST(CloseProjectPrompt, CancelOrAFailedSaveKeepTheWindowOpenAndTheProjectModified)
{
    struct Case {
        int answer;
        bool saveSucceeds;
        int saves;
    };
    for (const Case& c : {Case{IDCANCEL, true, 0}, Case{IDYES, false, 1}}) {
        ModifiedProject project;
        project.Report();
        project.fixture.sink.QueueAnswer(c.answer);
        project.document.saveSucceeds = c.saveSucceeds;
        EXPECT_FALSE(project.Frame().close());
        EXPECT_TRUE(project.Frame().isVisible());
        EXPECT_TRUE(project.document.modified);
        EXPECT_EQ(project.document.saves, c.saves);
        EXPECT_EQ(project.document.closes, 0);
        ASSERT_EQ(project.fixture.sink.Messages().size(), 1u);
        EXPECT_EQ(project.fixture.sink.Messages()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(project.fixture.sink.Messages()[0].caption, QStringLiteral("Dravon Zentaro"));
    }
}

TEST(CloseProjectPrompt, NoClosesWithoutSavingAndYesSavesFirst)
{
    for (int answer : {IDNO, IDYES}) {
        ModifiedProject project;
        project.Report();
        project.fixture.hooks->document = project.open;
        // The hook reports whatever is open now.
        project.fixture.configure = nullptr;
        project.fixture.sink.QueueAnswer(answer);
        EXPECT_TRUE(project.fixture.app->CloseProjectPrompt(true));
        EXPECT_EQ(project.document.closes, 1);
        EXPECT_EQ(project.document.saves, answer == IDYES ? 1 : 0);
    }
}

TEST(CloseProjectPrompt, AnUnmodifiedProjectClosesWithoutAQuestion)
{
    ModifiedProject project;
    project.document.modified = false;
    project.Report();
    EXPECT_TRUE(project.fixture.app->CloseProjectPrompt(false));
    EXPECT_EQ(project.document.closes, 0);
    EXPECT_TRUE(project.fixture.app->CloseProjectPrompt(true));
    EXPECT_EQ(project.document.closes, 1);
    EXPECT_TRUE(project.fixture.sink.Messages().empty());
}

// The project's title went into the question's HTML as it was.
TEST(CloseProjectPrompt, TheTitleIsEscapedInTheQuestion)
{
    ModifiedProject project;
    project.document.title = QStringLiteral("<b>Placa & co</b>");
    project.Report();
    project.fixture.sink.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(project.fixture.app->CloseProjectPrompt(true));
    ASSERT_EQ(project.fixture.sink.Messages().size(), 1u);
    const QString text = project.fixture.sink.Messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Usted ha cambiado '&lt;b&gt;Placa &amp; co&lt;/b&gt;'")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<h2><font color='maroon'>El archivo ha cambiado...")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>Placa")));
}

TEST(CloseProjectPrompt, ClosingTheWindowWithoutAProjectAsksNothing)
{
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    EXPECT_TRUE(fixture.app->SaveAllModified());
    EXPECT_TRUE(fixture.app->GetMainFrame()->close());
    EXPECT_TRUE(fixture.sink.Messages().empty());
}

TEST(CloseProjectPrompt, AMinimisedWindowIsRestoredForTheQuestion)
{
    ModifiedProject project;
    project.Report();
    project.Frame().showMinimized();
    project.fixture.sink.QueueAnswer(IDCANCEL);
    project.fixture.app->CloseProjectPrompt(true);
    EXPECT_FALSE(project.Frame().isMinimized());
}

// Salir with the help window open closed the main window only: the help
// window and the process stayed. Salir and the window's own close ask about
// unsaved work, then every window of the program closes and the event loop
// ends; Cancel leaves every window and the loop as they were.
TEST(CloseProjectPrompt, QuittingClosesEveryWindowAndEndsTheEventLoopUnlessCancelled)
{
    struct Case {
        bool salir;  // else the window's own close
        int answer;
        bool ends;
    };
    for (const Case& c : {Case{true, IDCANCEL, false}, Case{true, IDNO, true}, Case{false, IDCANCEL, false},
                          Case{false, IDNO, true}}) {
        SCOPED_TRACE(std::string(c.salir ? "Salir" : "the window's close") + (c.ends ? ", ended" : ", cancelled"));
        ModifiedProject project;
        project.Report();
        // Closed, the project is no longer reported.
        project.document.slot = &project.fixture.hooks->document;
        MainFrame& frame = project.Frame();
        frame.show();
        // A window of its own, as the help window is; a dialog that is not
        // modal; a floating pane.
        QWidget help;
        help.show();
        QDialog dialog(&frame);
        dialog.show();
        auto* pane = new QDockWidget(&frame);
        frame.addDockWidget(Qt::RightDockWidgetArea, pane);
        pane->setFloating(true);
        pane->show();
        project.fixture.sink.QueueAnswer(c.answer);
        const int code = RunEventLoop([&] {
            if (c.salir)
                project.fixture.app->Router().Execute(57665);
            else
                frame.close();
        });
        EXPECT_EQ(code, c.ends ? 0 : kLoopLeftRunning);
        for (const QWidget* window : {static_cast<QWidget*>(&frame), &help, static_cast<QWidget*>(&dialog),
                                      static_cast<QWidget*>(pane)})
            EXPECT_EQ(window->isVisible(), !c.ends) << window->metaObject()->className();
        EXPECT_EQ(project.document.closes, c.ends ? 1 : 0);
        EXPECT_EQ(project.fixture.sink.Messages().size(), 1u);
    }
}

// Closing the main window during a long computation was dropped, and the
// program went on once the computation was over. The computation runs to
// its end untouched; then the question comes and the program ends, or
// stays whole after Cancel.
TEST(CloseProjectPrompt, ClosingDuringAComputationEndsTheProgramOnceItIsOver)
{
    for (const int answer : {IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        ModifiedProject project;
        project.Report();
        project.document.slot = &project.fixture.hooks->document;
        MainFrame& frame = project.Frame();
        frame.show();
        QWidget help;
        help.show();
        QWindow* handle = frame.windowHandle();
        ASSERT_NE(handle, nullptr);
        project.fixture.sink.QueueAnswer(answer);
        constexpr int kSteps = 20;
        int stepsDone = 0;
        bool visibleThroughout = true;
        const int code = RunEventLoop([&] {
            CSkinProgress bar(QStringLiteral("Calculando"));
            // The title bar's close, met by the computation's first report.
            QTimer::singleShot(0, handle, [handle] { handle->close(); });
            for (int step = 0; step < kSteps && bar.Step(); ++step) {
                ++stepsDone;
                visibleThroughout = visibleThroughout && frame.isVisible() && help.isVisible();
            }
        }, kSettleMilliseconds);
        EXPECT_EQ(stepsDone, kSteps);
        EXPECT_TRUE(visibleThroughout);
        const bool ends = answer == IDNO;
        EXPECT_EQ(code, ends ? 0 : kLoopLeftRunning);
        EXPECT_EQ(frame.isVisible(), !ends);
        EXPECT_EQ(help.isVisible(), !ends);
        EXPECT_EQ(project.document.closes, ends ? 1 : 0);
        EXPECT_EQ(project.fixture.sink.Messages().size(), 1u);
    }
}
