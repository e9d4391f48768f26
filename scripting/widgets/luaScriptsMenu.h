#pragma once

#include "platform/Export.h"
// The "Macro" menu made from the script list: a submenu per heading (all
// headings directly under the menu), and one item per script numbered from
// the first command id, whose click runs the command through the router.
// Names show as they are: an "&" is a character, not a mnemonic. Command
// ids end at 32099; scripts past that have no item.

#include <functional>

class QMenu;
class luaScriptList;

namespace dz::scripting {

// Adds the headings and items of the list to `menu`; `execute` runs a
// command id (the router's Execute in the program).
DZ_EXPORT void BuildScriptsMenu(QMenu& menu, int firstId, const luaScriptList& list, const std::function<void(int)>& execute);

} // namespace dz::scripting

// The last command id a script item may take.
inline constexpr int kLastScriptCommand = 32099;
