#pragma once

#include "platform/Export.h"
// One descriptor per toolpath kind, in one table: the command that opens
// its form, the form's place in the toolpath tool box, the menu caption,
// the picture, and the "EditingDialog" key a toolpath of the kind carries
// so that the toolpath manager reopens it in its form. The tool box, the
// menus, the toolbar, the shell's form commands and the manager's editing
// dispatch all read this table; the kind's form and calculation are
// registered under its editing key at start-up by the toolpath forms.
//
// CONTRACT
// - Plain values only; the table's order is the order of the kinds in the
//   menu, the toolbar and the tool box.
// - A kind without a command (command 0) is reopened and edited only: it
//   appears in no menu, toolbar or tool box (imported toolpaths).
// - Commands and editing keys are unique in the table.

#include <QStringView>

#include <span>
#include <string_view>

struct DZ_EXPORT ToolpathKind {
    int command;                    // opens the kind's form; 0 for none
    int formGroup;                  // the form's tool-box group, also its image
    int formCaption;                // string id of the form's caption
    int pictureBitmap;              // the bitmap that holds the form's image; 0 for none
    int reopenedImage;              // the image beside the form when a toolpath is reopened
    std::u16string_view menuText;   // "&" before the access key
    const char* editingKey;         // the toolpath's "EditingDialog" value
    bool recalculable;              // its calculation runs again from a toolpath's records
};

namespace dz::resources {

DZ_EXPORT std::span<const ToolpathKind> ToolpathKinds();

// The kind an "EditingDialog" key names (compared exactly); null for none.
DZ_EXPORT const ToolpathKind* FindToolpathKind(QStringView editingKey);
// The kind a command opens; null for none (and for 0).
DZ_EXPORT const ToolpathKind* FindToolpathKindByCommand(int command);

} // namespace dz::resources
