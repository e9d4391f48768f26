#pragma once

#include "platform/Export.h"
// The main window's menus as tables of command ids: menu 128 while no
// project is open, menu 129 with a project. Item texts carry "&" before the
// access key and a tab before the shortcut; every command item also has a
// string-table entry ("status text\nshort name") under its id. The item of
// the first recent file (57616) stands for the whole recent-file list: the
// main window shows an item per file there.

#include <span>
#include <string_view>

struct DZ_EXPORT MenuEntry {
    enum Kind { Command, Separator, Popup, EndPopup };
    Kind kind;
    int id;                      // the command id of a Command entry, else 0
    std::u16string_view text;    // the item's or popup's text
};

inline constexpr int kMenuWithoutProject = 128;
inline constexpr int kMenuWithProject = 129;
// The 2D view's right-button menus, one popup each: the selection, a node
// being edited, a span being edited.
inline constexpr int kMenuSelection = 221;
inline constexpr int kMenuNodeEdit = 317;
inline constexpr int kMenuSpan = 142;

namespace dz::resources {

// The entries of a menu bar, popups bracketed by Popup and EndPopup; empty
// for an unknown menu id.
DZ_EXPORT std::span<const MenuEntry> MenuTable(int menuId);

} // namespace dz::resources
