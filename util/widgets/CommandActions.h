#pragma once

#include "platform/Export.h"
// One QAction per command id for the main window's menus and shortcuts: its
// text, icon and shortcut come from the resources, triggering it runs the
// command through the router, and Refresh() brings every action's enabled
// state, check mark and text up to date from the router. Tool-box buttons
// follow the same actions' states.

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <map>

class CommandRouter;
class QAction;

class DZ_EXPORT CommandActions {
public:
    CommandActions(CommandRouter& router, QObject* owner);
    ~CommandActions();
    CommandActions(const CommandActions&) = delete;
    CommandActions& operator=(const CommandActions&) = delete;

    // The command's action, made on first use (text: the short name).
    QAction* Action(int id);
    // Sets the action's text from a menu item's text (with its shortcut
    // after a tab) and returns it.
    QAction* MenuAction(int id, const QString& menuText);

    // One pass over every action.
    void Refresh();
    const std::map<int, QAction*>& Actions() const { return actions_; }

    // The parts of a command's string-table entry "status text\nshort name";
    // without a line break both are the whole text.
    static QString ShortName(int id);
    static QString StatusText(int id);
    // The shortcut after the tab of a menu text ("Ctrl+S", "Supr", "F4").
    static QKeySequence ShortcutOf(const QString& menuText);

private:
    CommandRouter& router_;
    QObject* owner_;
    std::map<int, QAction*> actions_;
    std::map<int, QString> baseTexts_;
};
