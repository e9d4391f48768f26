#pragma once
// A right-button menu as the headless tools build it: items with their
// command ids, texts, greyed and ticked states and submenus, made from a
// menu resource and then adjusted (greyed, ticked, items appended). The 2D
// view shows it and hands back the id chosen (vcDrawingView::
// TrackPopupMenu); tests choose from it directly.

#include "platform/Export.h"

#include <QString>

#include <vector>

struct DZ_EXPORT vcMenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    int id = 0;
    QString text;
    bool enabled = true;
    bool checked = false;
    std::vector<vcMenuItem> items;  // a submenu's items
};

// What the user chose: the command id (0 for none) and the modifiers held
// when the menu closed (vcMouseFlags' MK_SHIFT, MK_CONTROL).
struct DZ_EXPORT vcMenuChoice {
    int id = 0;
    unsigned flags = 0;
};

class DZ_EXPORT vcPopupMenu {
public:
    vcPopupMenu() = default;
    // The first popup of the menu resource (empty for an unknown id).
    static vcPopupMenu FromResource(int menuId);

    const QString& Title() const { return title_; }
    const std::vector<vcMenuItem>& Items() const { return items_; }

    // The command item of the id, in submenus too; null for none.
    vcMenuItem* Find(int id);
    const vcMenuItem* Find(int id) const;
    // Nothing for an id the menu does not hold.
    void Enable(int id, bool on);
    void Check(int id, bool on);
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;

    void AppendSeparator();
    void AppendCommand(int id, const QString& text);
    // A new submenu at the end; the reference lasts until the next append.
    vcMenuItem& AppendSubmenu(const QString& text);

private:
    QString title_;
    std::vector<vcMenuItem> items_;
};
