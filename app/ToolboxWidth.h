#pragma once
// The width of the tool boxes comes from the string table (string 406,
// "TOOLBOX_TAB_WIDTH=240"), so that a translation with longer texts can
// widen them.

#include <QString>

inline constexpr int kDefaultToolboxWidth = 245;
// The toolpath tool box is this much wider than the drawing one.
inline constexpr int kToolpathToolboxExtraWidth = 15;

// The number after "TOOLBOX_TAB_WIDTH=", wherever the key stands, when it
// lies above the default and below 500; else the default. Without the key
// the splash is closed and a message says so.
int ToolboxWidthFromString(const QString& text);
