#pragma once
// The one object a script's HTML form reaches through the web channel: OK
// with the page's values, and Cancel. Nothing else is offered to the page.

#include <QObject>
#include <QString>

class luaHTML_DialogWindow;

class luaHTML_DialogBridge : public QObject {
    Q_OBJECT
public:
    explicit luaHTML_DialogBridge(luaHTML_DialogWindow& window) : window_(window) {}

    Q_INVOKABLE void ok(const QString& values);
    Q_INVOKABLE void cancel();

private:
    luaHTML_DialogWindow& window_;
};
