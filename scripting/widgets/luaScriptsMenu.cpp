#include "scripting/widgets/luaScriptsMenu.h"

#include "scripting/luaScriptList.h"

#include <QMenu>

namespace {

// Menu texts take "&" as the mark of a mnemonic; a name shows it as is.
QString Literal(const QString& name)
{
    QString text = name;
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

} // namespace

void dz::scripting::BuildScriptsMenu(QMenu& menu, int firstId, const luaScriptList& list, const std::function<void(int)>& execute)
{
    QMenu* current = &menu;
    int id = firstId;
    for (const auto& entry : list.Entries()) {
        if (entry->IsFolder()) {
            current = menu.addMenu(Literal(entry->Name()));
            continue;
        }
        if (id > kLastScriptCommand)
            break;
        QAction* action = current->addAction(Literal(entry->Name()));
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
