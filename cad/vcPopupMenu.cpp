/*
 * Builds a menu tree from a flat table of resource entries and lets callers look up and adjust its
 * commands by id. Popup and end entries in the table act as brackets, which a stack of open item
 * lists turns into nesting. The state setters and queries all go through one recursive search, so
 * they reach commands inside submenus as well.
 */
#include "cad/vcPopupMenu.h"

#include "resources/MenuTables.h"

namespace {

// Searches depth first in menu order, so the first of several commands with the same id wins.
// Separators and submenus are never returned themselves, which keeps their id of 0 from matching.
vcMenuItem* FindIn(std::vector<vcMenuItem>& items, int id)
{
    for (vcMenuItem& item : items) {
        if (item.kind == vcMenuItem::Kind::Command && item.id == id)
            return &item;
        if (item.kind == vcMenuItem::Kind::Submenu) {
            if (vcMenuItem* found = FindIn(item.items, id))
                return found;
        }
    }
    return nullptr;
}

QString Text(std::u16string_view text)
{
    // The length is passed along because a string view need not end in a null character.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

vcPopupMenu vcPopupMenu::FromResource(int menuId)
{
    // The stack holds pointers into vectors that are still growing. They stay valid because only
    // the innermost list is appended to: a parent list cannot reallocate until its submenu has
    // been closed and its pointer popped.
    vcPopupMenu menu;
    // Where items go: the popup's own list, then each open submenu's.
    std::vector<std::vector<vcMenuItem>*> open;
    bool started = false;
    for (const MenuEntry& entry : dz::resources::MenuTable(menuId)) {
        if (!started) {
            // Entries ahead of the first popup are passed over; that popup gives the title and the
            // top list.
            if (entry.kind != MenuEntry::Popup)
                continue;
            started = true;
            menu.title_ = Text(entry.text);
            open.push_back(&menu.items_);
            continue;
        }
        std::vector<vcMenuItem>& items = *open.back();
        switch (entry.kind) {
        case MenuEntry::Command:
            items.push_back({vcMenuItem::Kind::Command, entry.id, Text(entry.text), true, false, {}});
            break;
        case MenuEntry::Separator:
            items.push_back({vcMenuItem::Kind::Separator, 0, QString(), true, false, {}});
            break;
        case MenuEntry::Popup:
            items.push_back({vcMenuItem::Kind::Submenu, 0, Text(entry.text), true, false, {}});
            open.push_back(&items.back().items);
            break;
        case MenuEntry::EndPopup:
            open.pop_back();
            // The end of the first popup empties the stack, so later popups in the table are not
            // read.
            if (open.empty())
                return menu;
            break;
        }
    }
    return menu;
}

vcMenuItem* vcPopupMenu::Find(int id)
{
    return FindIn(items_, id);
}

const vcMenuItem* vcPopupMenu::Find(int id) const
{
    // The search only reads the items; the cast lets both overloads share it, and the result goes
    // back as const.
    return FindIn(const_cast<std::vector<vcMenuItem>&>(items_), id);
}

void vcPopupMenu::Enable(int id, bool on)
{
    if (vcMenuItem* item = Find(id))
        item->enabled = on;
}

void vcPopupMenu::Check(int id, bool on)
{
    if (vcMenuItem* item = Find(id))
        item->checked = on;
}

bool vcPopupMenu::IsEnabled(int id) const
{
    const vcMenuItem* item = Find(id);
    // An id that is not in the menu counts as disabled.
    return item != nullptr && item->enabled;
}

bool vcPopupMenu::IsChecked(int id) const
{
    const vcMenuItem* item = Find(id);
    return item != nullptr && item->checked;
}

void vcPopupMenu::AppendSeparator()
{
    items_.push_back({vcMenuItem::Kind::Separator, 0, QString(), true, false, {}});
}

void vcPopupMenu::AppendCommand(int id, const QString& text)
{
    items_.push_back({vcMenuItem::Kind::Command, id, text, true, false, {}});
}

vcMenuItem& vcPopupMenu::AppendSubmenu(const QString& text)
{
    items_.push_back({vcMenuItem::Kind::Submenu, 0, text, true, false, {}});
    return items_.back();
}
