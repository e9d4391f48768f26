#pragma once
// The program's own help window: the local help pages in a web view, with
// Atrás, Adelante and Contenido. Help needs no browser, and the window
// stays beside the main window while the user works.
//
// CONTRACT
// - The window shows pages of the help folder only: a link or a request
//   for anything outside it (another folder, the web) is not followed.
// - Show loads the page (an absolute path in the help folder) and brings
//   the window forward; false for a page outside the folder.
// - The title is the page's own title.

#include "platform/Export.h"

#include <QString>
#include <QWidget>

class QWebEngineView;
class QAction;

class DZ_EXPORT HelpWindow : public QWidget {
public:
    // The help folder (its contents page is "index.htm" in it).
    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);
    ~HelpWindow() override;

    bool Show(const QString& page);
    QWebEngineView* View() const { return view_; }
    // Whether the window may show the address: a file of the help folder,
    // or what a page holds itself.
    bool MayLoad(const QUrl& url) const;

private:
    QString folder_;
    QWebEngineView* view_ = nullptr;
};
