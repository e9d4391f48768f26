#pragma once
// What a form needs of the tool-box item that hosts it: the colour it
// stands on. The tool box's panel implements it for its form groups.

#include <QColor>

class utTaskPanelItem {
public:
    virtual ~utTaskPanelItem() = default;
    virtual QColor BackgroundColour() const = 0;
};
