#pragma once

#include "platform/Export.h"
// The main window's placement as the profile keeps it ("Settings" /
// "MainWndPos"): ten numbers "flags,show,minX,minY,maxX,maxY,left,top,right,
// bottom". Flags are 2 when the window was maximised, else 0; the show
// command is 1 (normal), 2 (minimised) or 3 (maximised); the normal
// rectangle is the window's geometry when neither maximised nor minimised
// (right and bottom exclusive).

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

struct DZ_EXPORT WindowPlacement {
    static constexpr unsigned kRestoreToMaximized = 2;
    static constexpr unsigned kShowNormal = 1;
    static constexpr unsigned kShowMinimized = 2;
    static constexpr unsigned kShowMaximized = 3;
    static constexpr unsigned kShow = 5;

    unsigned flags = 0;
    unsigned showCommand = kShowNormal;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    QRect normal;

    QString Format() const;
    // Nothing unless all ten numbers read back (numbers may carry blanks
    // before them; what follows the tenth is ignored).
    static std::optional<WindowPlacement> Parse(const QString& text);
};

namespace dz::app {

// A rectangle on none of the screens moves, keeping its size as far as it
// fits, to the top-left corner of the primary screen's work area.
DZ_EXPORT QRect OntoScreens(const QRect& rect, const std::vector<QRect>& screens, const QRect& primary);

} // namespace dz::app
