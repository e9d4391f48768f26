#include "scripting/widgets/luaScriptsMenu.h"

#include "scripting/luaScriptList.h"

#include <QFileInfo>
#include <QMenu>

namespace {

// Menu texts take "&" as the mark of a mnemonic; a name shows it as is.
QString Literal(const QString& name)
{
    QString text = name;
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

// A script straight in a Scripts folder (the installation's or the
// user's) stands in the menu itself, not under the heading of the folder
// listed before it.
bool IsAtTheTop(const QString& path, const QStringList& scriptsFolders)
{
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& top : scriptsFolders)
        if (QFileInfo(top).absoluteFilePath() == folder)
            return true;
    return false;
}

} // namespace

void dz::scripting::BuildScriptsMenu(QMenu& menu, int firstId, const luaScriptList& list, const std::function<void(int)>& execute)
{
    QMenu* current = &menu;
    const QStringList scriptsFolders = list.ScriptsFolders();
    int id = firstId;
    for (const auto& entry : list.Entries()) {
        if (entry->IsFolder()) {
            current = menu.addMenu(Literal(entry->Name()));
            continue;
        }
        if (id > kLastScriptCommand)
            break;
        QMenu* into = IsAtTheTop(entry->Path(), scriptsFolders) ? &menu : current;
        QAction* action = into->addAction(Literal(entry->Name()));
        action->setData(id);
        action->setStatusTip(entry->Path());
        const int command = id;
        QObject::connect(action, &QAction::triggered, &menu, [execute, command] {
            if (execute)
                execute(command);
        });
        ++id;
    }
}
