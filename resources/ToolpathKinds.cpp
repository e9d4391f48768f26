/*
 * Holds the one table of toolpath kinds and finds a kind by its editing key or by its command.
 * Callers get a span of the table or pointers into it; it is constant, so these stay valid for the
 * whole run and are not to be freed.
 */
#include "resources/ToolpathKinds.h"

#include <QLatin1StringView>

namespace {

// The quick engrave form, reopened on an existing toolpath, shows the
// pocket form's picture.
constexpr int kPocketImage = 277;

// The image of a reopened form equals its group except for quick engrave, which has group 427 but
// image 277. Row order shows in the user interface, so moving a row moves its command.
constexpr ToolpathKind kKinds[] = {
    {.command = 32894, .formGroup = 250, .formCaption = 117, .pictureBitmap = 206, .reopenedImage = 250,
     .menuText = u"Tallado en V (Kerfex)", .editingKey = "KerfexFlatToolpathDialog", .recalculable = true},
    {.command = 32896, .formGroup = 276, .formCaption = 348, .pictureBitmap = 330, .reopenedImage = 276,
     .menuText = u"Trayectoria de herramienta de perfil", .editingKey = "uiProfileMachineForm", .recalculable = true},
    {.command = 33029, .formGroup = 277, .formCaption = 352, .pictureBitmap = 331, .reopenedImage = 277,
     .menuText = u"Trayectoria de vaciado", .editingKey = "uiPocketMachineForm", .recalculable = true},
    {.command = 33067, .formGroup = 278, .formCaption = 355, .pictureBitmap = 333, .reopenedImage = 278,
     .menuText = u"Trayectoria de herramienta Taladro", .editingKey = "uiDrillForm", .recalculable = true},
    {.command = 33059, .formGroup = 274, .formCaption = 333, .pictureBitmap = 329, .reopenedImage = 274,
     .menuText = u"Trayectoria de la herramienta Textura", .editingKey = "TextureForm", .recalculable = true},
    {.command = 33137, .formGroup = 427, .formCaption = 497, .pictureBitmap = 455, .reopenedImage = kPocketImage,
     .menuText = u"Grabado rápido", .editingKey = "uiQuickEngraveDialog", .recalculable = true},
    // Toolpaths read from a file: reopened in their own form, never
    // calculated, offered by no command.
    {.command = 0, .formGroup = 345, .formCaption = 379, .pictureBitmap = 0, .reopenedImage = 345,
     .menuText = {}, .editingKey = "uiImportedToolpathForm", .recalculable = false},
};

} // namespace

std::span<const ToolpathKind> dz::resources::ToolpathKinds()
{
    return kKinds;
}

const ToolpathKind* dz::resources::FindToolpathKind(QStringView editingKey)
{
    // The comparison is case-sensitive, so a key that differs in one letter's case finds nothing.
    for (const ToolpathKind& kind : kKinds)
        if (editingKey == QLatin1StringView(kind.editingKey))
            return &kind;
    return nullptr;
}

const ToolpathKind* dz::resources::FindToolpathKindByCommand(int command)
{
    // Without this test 0 would match the row of the imported toolpaths, which carries 0 to say
    // that it has no command.
    if (command == 0)
        return nullptr;
    for (const ToolpathKind& kind : kKinds)
        if (kind.command == command)
            return &kind;
    return nullptr;
}
