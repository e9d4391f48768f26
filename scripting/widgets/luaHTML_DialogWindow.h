#pragma once
// The window of a script's HTML form (luaHTML_Dialog): a dialog "Diálogo"
// holding a web view that shows the script's page.
//
// Once the page has loaded, one call into the page writes the declared
// values (passed as JSON, never pasted into code). A script of our own,
// injected with Qt's web channel library into a world apart from the
// page's scripts, binds the clicks of "ButtonOK" and "ButtonCancel": OK
// gathers every declared value into one JSON object for the dialog's
// channel object, which offers only these two calls. The window's close
// box and Escape cancel.
//
// CONTRACT
// - The script's fields change only when OK is accepted; a number or
//   integer field whose value is no number keeps the dialog open with a
//   message naming the field.
// - Number fields take a decimal point or the user's decimal separator.
// - The view takes no dropped files and opens no other windows.
// - A page given as a path ("\" read as "/") is a local file; a text with a
//   scheme of more than one letter is a URL.
// - The page reaches nothing but its own folder: a request interceptor
//   refuses every request (navigations, frames, scripts, images, XHR,
//   sockets) for anything but files in the page's folder (after links are
//   followed) and data held by the page itself (data:, blob:, about:). A
//   page that is not a local file is not shown (luaHTML_DialogService says
//   so), whatever the script's origin.

#include "platform/Export.h"

#include <QDialog>
#include <QJsonObject>
#include <QUrl>

class QWebChannel;
class QWebEngineUrlRequestInterceptor;
class QWebEngineView;
class luaHTML_Dialog;
class luaHTML_DialogBridge;

class DZ_EXPORT luaHTML_DialogWindow : public QDialog {
public:
    luaHTML_DialogWindow(luaHTML_Dialog& dialog, QWidget* parent = nullptr);
    ~luaHTML_DialogWindow() override;

    QWebEngineView* View() const { return view_; }
    // The page's address as the window loads it.
    static QUrl PageUrl(const QString& page);
    // Whether the page is one the window shows: a local file.
    static bool IsLocalPage(const QString& page);
    // Whether a page in `folder` (a canonical path) may load the address.
    static bool MayLoad(const QUrl& url, const QString& folder);

    // What the bridge calls: the page's values on OK (JSON text), Cancel.
    void OnOk(const QString& values);
    void OnCancel();

    // Whether the declared values were written into the page.
    bool IsFilled() const { return filled_; }

private:
    void OnLoadFinished(bool ok);
    QJsonObject Declarations() const;
    // Reads the page's values into the fields; false (fields unchanged,
    // message shown) when a number field holds no number.
    bool Accept(const QJsonObject& values);

    luaHTML_Dialog& dialog_;
    QWebEngineView* view_ = nullptr;
    QWebChannel* channel_ = nullptr;
    QWebEngineUrlRequestInterceptor* interceptor_ = nullptr;
    luaHTML_DialogBridge* bridge_ = nullptr;
    bool filled_ = false;
};
