#pragma once

#include "platform/Export.h"
// What a form needs of the tool-box item that hosts it: the colour it
// stands on. The tool box's panel implements it for its form groups.

#include <QColor>

class DZ_EXPORT utTaskPanelItem {
public:
    virtual ~utTaskPanelItem() = default;
    virtual QColor BackgroundColour() const = 0;
};
