/*
 * Actions are made lazily, one per command id, and kept in a map, so that every later request for
 * an id gets the same object and shares its state. Texts come from the string table, state from
 * the router, and a trigger goes back to the router with the id. Beside each action the map of
 * base texts remembers what to show when no updater supplies a text.
 */
#include "util/widgets/CommandActions.h"

#include "util/widgets/CommandImages.h"
#include "util/widgets/CommandRouter.h"
#include "resources/StringTable.h"
#include "util/widgets/uiResourceImages.h"

#include <QAction>

CommandActions::CommandActions(CommandRouter& router, QObject* owner) : router_(router), owner_(owner)
{
}

CommandActions::~CommandActions() = default;

QString CommandActions::ShortName(int id)
{
    const QString text = dz::resources::ResourceString(id);
    // For "Save the file\nSave" the break is at 13, so the short name starts at 14 and the status
    // text is the first 13 characters.
    const qsizetype cut = text.indexOf(u'\n');
    return cut < 0 ? text : text.mid(cut + 1);
}

QString CommandActions::StatusText(int id)
{
    const QString text = dz::resources::ResourceString(id);
    const qsizetype cut = text.indexOf(u'\n');
    return cut < 0 ? text : text.left(cut);
}

QKeySequence CommandActions::ShortcutOf(const QString& menuText)
{
    const qsizetype tab = menuText.indexOf(u'\t');
    if (tab < 0)
        return QKeySequence();
    QString keys = menuText.mid(tab + 1).trimmed();
    // Spanish key names of the menus.
    keys.replace(QStringLiteral("Supr"), QStringLiteral("Del"));
    // PortableText knows only the English key names, so "Mayús+Supr" has to become "Shift+Del"
    // before it is parsed.
    keys.replace(QStringLiteral("Mayús"), QStringLiteral("Shift"));
    return QKeySequence::fromString(keys, QKeySequence::PortableText);
}

QAction* CommandActions::Action(int id)
{
    const auto it = actions_.find(id);
    if (it != actions_.end())
        return it->second;
    auto* action = new QAction(ShortName(id), owner_);
    action->setStatusTip(StatusText(id));
    action->setToolTip(ShortName(id));
    const QPixmap icon = dz::util::LoadCommandIcon(id);
    if (!icon.isNull())
        action->setIcon(dz::util::CommandMenuIcon(icon.toImage()));
    action->setEnabled(router_.Query(id).Enabled());
    // The lambda uses this object, which must therefore live as long as the action can be
    // triggered.
    QObject::connect(action, &QAction::triggered, owner_, [this, id] { router_.Execute(id); });
    actions_[id] = action;
    baseTexts_[id] = action->text();
    return action;
}

QAction* CommandActions::MenuAction(int id, const QString& menuText)
{
    QAction* action = Action(id);
    const qsizetype tab = menuText.indexOf(u'\t');
    action->setText(tab < 0 ? menuText : menuText.left(tab));
    // The menu text replaces the short name as base text; otherwise the next Refresh would put the
    // short name back.
    baseTexts_[id] = action->text();
    const QKeySequence shortcut = ShortcutOf(menuText);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void CommandActions::Refresh()
{
    for (const auto& [id, action] : actions_) {
        const CommandUpdate state = router_.Query(id);
        if (action->isEnabled() != state.Enabled())
            action->setEnabled(state.Enabled());
        if (const std::optional<bool> checked = state.Checked()) {
            // Checkable comes first, because a check mark shows only on a checkable action.
            if (!action->isCheckable())
                action->setCheckable(true);
            if (action->isChecked() != *checked)
                action->setChecked(*checked);
        } else if (action->isCheckable()) {
            action->setChecked(false);
            action->setCheckable(false);
        }
        // An updater's text lasts only while it is supplied; after that the base text returns.
        const QString text = state.Text().value_or(baseTexts_[id]);
        if (action->text() != text)
            action->setText(text);
    }
}
