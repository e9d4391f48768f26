// The view's right-button menus: a QMenu made from the headless menu, shown
// just beside the cursor.

#include "cad/widgets/vcCadView.h"

#include "cad/vcCadTool.h"

#include <QGuiApplication>
#include <QMenu>

namespace {

// The menu's corner lies this far right of and below the click.
constexpr int kMenuOffset = 2;

// Calls itself for a submenu's items. The parent menu owns the submenus and actions made here, so
// they go when it does.
void Fill(QMenu& menu, const std::vector<vcMenuItem>& items)
{
    for (const vcMenuItem& item : items) {
        switch (item.kind) {
        case vcMenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case vcMenuItem::Kind::Submenu: {
            QMenu* sub = menu.addMenu(item.text);
            sub->setEnabled(item.enabled);
            Fill(*sub, item.items);
            break;
        }
        case vcMenuItem::Kind::Command: {
            // The text after a tab is the key, shown as such.
            const int tab = item.text.indexOf(QLatin1Char('\t'));
            // A text of "Delete\tDel" becomes the label "Delete" and the key "Del"; without a tab
            // the whole text is the label.
            QAction* action = menu.addAction(tab < 0 ? item.text : item.text.left(tab));
            if (tab >= 0)
                action->setShortcut(QKeySequence(item.text.mid(tab + 1)));
            action->setShortcutVisibleInContextMenu(true);
            // ShowQMenu reads the id back from here once an action is chosen.
            action->setData(item.id);
            action->setEnabled(item.enabled);
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            break;
        }
        }
    }
}

vcMenuChoice ShowQMenu(const vcPopupMenu& popup, const QPoint& position)
{
    QMenu menu;
    Fill(menu, popup.Items());
    QAction* chosen = menu.exec(position);
    vcMenuChoice choice;
    // A menu closed without a choice leaves the id at its default.
    if (chosen != nullptr)
        choice.id = chosen->data().toInt();
    // exec blocks until the menu closes, so these are the keys held at the choice, not at the
    // click that opened it.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & Qt::ShiftModifier)
        choice.flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        choice.flags |= MK_CONTROL;
    return choice;
}

vcCadView::MenuRunner& Runner()
{
    static vcCadView::MenuRunner runner = ShowQMenu;
    return runner;
}

} // namespace

// Returns the old runner so that the caller can put it back; an empty one restores ShowQMenu.
vcCadView::MenuRunner vcCadView::SetMenuRunner(MenuRunner runner)
{
    MenuRunner previous = std::move(Runner());
    Runner() = runner ? std::move(runner) : MenuRunner(ShowQMenu);
    return previous;
}

vcMenuChoice vcCadView::TrackPopupMenu(const vcPopupMenu& menu, const vcPixel& pixel)
{
    // An empty menu gives a default choice without calling the runner.
    if (menu.Items().empty())
        return {};
    const QPoint global = viewport()->mapToGlobal(QPoint(pixel.x, pixel.y)) + QPoint(kMenuOffset, kMenuOffset);
    return Runner()(menu, global);
}
