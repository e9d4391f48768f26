// Guarding a modified project: the save question, its answers, and closing
// the main window.

#include "AppTestSupport.h"

#include "app/MainFrame.h"

#include <gtest/gtest.h>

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
