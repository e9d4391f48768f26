/*
 * Shows local help pages in a web view that is held to one folder. MayLoad is the single rule:
 * Show asks it before loading, HelpPage asks it for each navigation, and HelpInterceptor asks it
 * for the requests a page makes, such as pictures. The interceptor and the page refer back to the
 * window, so they must not outlive it.
 */
#include "app/HelpWindow.h"

#include "util/PathInFolder.h"

#include <QAction>
#include <QStyle>
#include <QFileInfo>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// A first size that shows a page's text and pictures side by side.
constexpr int kWidth = 900;
constexpr int kHeight = 700;

// Refuses every request the help folder does not hold.
class HelpInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    HelpInterceptor(const HelpWindow& window, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), window_(window)
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!window_.MayLoad(info.requestUrl()))
            info.block(true);
    }

private:
    const HelpWindow& window_;
};

// A page that opens no other window and goes nowhere outside the help.
class HelpPage : public QWebEnginePage {
public:
    HelpPage(const HelpWindow& window, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), window_(window)
    {
    }

protected:
    // With no page returned, a link that asks for a new window opens nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return window_.MayLoad(url); }

private:
    const HelpWindow& window_;
};

} // namespace

// The canonical path has symbolic links and ".." resolved, and it is empty if the folder does not
// exist.
HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(QFileInfo(helpFolder).canonicalFilePath())
{
    setWindowTitle(QStringLiteral("Ayuda"));
    resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    view_ = new QWebEngineView(this);
    // A profile of its own, kept in memory: the help stores nothing.
    auto* profile = new QWebEngineProfile(this);
    // The profile does not take ownership of an interceptor, so it is made the profile's child and
    // goes with it.
    profile->setUrlRequestInterceptor(new HelpInterceptor(*this, profile));
    // A child of the view, so deleting the view in the destructor deletes the page as well.
    auto* page = new HelpPage(*this, profile, view_);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    view_->setPage(page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setAcceptDrops(false);
    layout->addWidget(view_, 1);

    QAction* back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Atrás"));
    QAction* forward = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Adelante"));
    QAction* contents = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contenido"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(back, &QAction::triggered, view_, &QWebEngineView::back);
    connect(forward, &QAction::triggered, view_, &QWebEngineView::forward);
    connect(contents, &QAction::triggered, this,
            [this] { view_->load(QUrl::fromLocalFile(folder_ + QStringLiteral("/index.htm"))); });
    // Sets both buttons from the view's history. It runs after each change of address, and once
    // directly below, where the history is still empty and both buttons start disabled.
    const auto history = [this, back, forward] {
        back->setEnabled(view_->history()->canGoBack());
        forward->setEnabled(view_->history()->canGoForward());
    };
    connect(view_, &QWebEngineView::urlChanged, this, history);
    history();
    connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // A page without a title leaves the window's present title.
        if (!title.isEmpty())
            setWindowTitle(title);
    });
}

HelpWindow::~HelpWindow()
{
    // The page goes before the profile it uses.
    delete view_;
}

bool HelpWindow::MayLoad(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    // What a page holds itself reaches nothing outside.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return true;
    // The path is taken without the address's fragment, so "index.htm#top" is judged as the file
    // "index.htm".
    return url.isLocalFile() && dz::util::IsPathInFolder(url.toLocalFile(), folder_);
}

bool HelpWindow::Show(const QString& page)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    // Refused before anything changes, so the page on view stays and the window is not brought
    // forward.
    if (!MayLoad(url))
        return false;
    view_->load(url);
    show();
    // Showing a minimised window leaves it minimised, so it has to be restored explicitly.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    return true;
}
