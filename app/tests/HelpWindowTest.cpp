// The program's help window under an X server: the Ayuda menu's pages open
// in it without a browser, one window serves them all, it follows no link
// out of the help folder, and it closes when the program ends.

#include "AppTestSupport.h"

#include "app/HelpViewer.h"
#include "app/HelpWindow.h"
#include "app/HelpWindowService.h"
#include "app/InstalledFileCommands.h"
#include "app/MainFrame.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMilliseconds = 20000;
const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");

// Waits until the window shows the page with the page's own title (every
// help page's title names the program).
bool Shows(const HelpWindow& window, const QString& page)
{
    const QUrl wanted = QUrl::fromLocalFile(QFileInfo(page).canonicalFilePath());
    return QTest::qWaitFor(
        [&] { return window.View()->url() == wanted && window.windowTitle().startsWith(QStringLiteral("Dravon Zentaro - ")); },
        kWaitMilliseconds);
}

} // namespace

TEST(HelpWindow, EveryAyudaPageOpensInTheOneWindowWithItsTitle)
{
    utRecordingMessageSink sink;
    HelpWindowService service;
    HelpWindow* first = nullptr;
    for (const InstalledFileCommand& command : dz::app::HelpPageCommands()) {
        const QString page = kData + QString::fromLatin1(command.path);
        SCOPED_TRACE(page.toStdString());
        dz::app::OpenHelpPage(page);
        ASSERT_NE(service.Window(), nullptr);
        if (first == nullptr)
            first = service.Window();
        EXPECT_EQ(service.Window(), first);
        EXPECT_TRUE(service.Window()->isVisible());
        EXPECT_TRUE(Shows(*service.Window(), page)) << service.Window()->windowTitle().toStdString();
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(HelpWindow, FollowsNoLinkOutOfTheHelpFolder)
{
    TempFolder outside;
    const QString stranger = outside.path() + QStringLiteral("/other.htm");
    QFile file(stranger);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Otra</title></head><body>fuera</body></html>");
    file.close();

    HelpWindow window(kData + QStringLiteral("Help"));
    const QString contents = kData + QStringLiteral("Help/index.htm");
    ASSERT_TRUE(window.Show(contents));
    ASSERT_TRUE(Shows(window, contents));
    EXPECT_FALSE(window.Show(stranger));
    for (const QUrl& url : {QUrl::fromLocalFile(stranger), QUrl(QStringLiteral("https://example.org/")),
                            QUrl::fromLocalFile(kData + QStringLiteral("Help/../Sample Files/Clipart.kfx"))}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_FALSE(window.MayLoad(url));
        window.View()->load(url);
        QTest::qWait(300);
        EXPECT_EQ(window.View()->url(), QUrl::fromLocalFile(QFileInfo(contents).canonicalFilePath()));
    }
    const QString tutorials = kData + QStringLiteral("Help/tutorials/letrero.htm");
    EXPECT_TRUE(window.MayLoad(QUrl::fromLocalFile(tutorials)));
    window.View()->load(QUrl::fromLocalFile(tutorials));
    EXPECT_TRUE(Shows(window, tutorials));
}

// Archivo > Salir with the help window open closed the main window only:
// the help window and the process stayed. It closes with the program, and
// the event loop ends.
TEST(HelpWindow, ClosesWhenSalirEndsTheProgram)
{
    HelpWindowService service;
    AppFixture fixture;
    ASSERT_TRUE(fixture.Start());
    const QString contents = kData + QStringLiteral("Help/index.htm");
    dz::app::OpenHelpPage(contents);
    ASSERT_NE(service.Window(), nullptr);
    ASSERT_TRUE(Shows(*service.Window(), contents));
    QObject timers;
    QTimer::singleShot(0, &timers, [&] { fixture.app->Router().Execute(57665); });
    QTimer::singleShot(kWaitMilliseconds, &timers, [] { QCoreApplication::exit(-1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(service.Window()->isVisible());
    EXPECT_FALSE(fixture.app->GetMainFrame()->isVisible());
}
