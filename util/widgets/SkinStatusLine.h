#pragma once
// The text a progress bar writes into the status bar's message pane, and how
// much of the pane it leaves to the bar itself. Widths are measured by the
// caller (in the status bar's font), so the rules are tested without widgets.

#include "platform/Export.h"

#include <QString>

#include <functional>

using TextWidth = std::function<int(const QString&)>;

namespace dz::util {

// Cuts the text at its end until its width plus `extra` fits `available`,
// then appends "...". A trailing "..." is dropped first, so none is doubled.
// Returns 0 when the text fits as it is (or is empty), minus its length when
// it is no wider than its first character with "..." (it stays as it is),
// else the number of cuts.
DZ_EXPORT int FitText(QString& text, int available, int extra, const TextWidth& width);

} // namespace dz::util

struct DZ_EXPORT StatusLineInput {
    int paneWidth = 0;                 // the message pane's width
    bool coversMessagePane = true;     // the bar covers pane 0
    int widthRequest = 0;              // the bar's width request as the caller gave it
    int textMode = 0;                  // |mode|: 0 none, 1 percentage, 2 time, 3 time or percentage
    QString statusText;
    QString percentText;               // " 37%" or " (37%)"
    QString timeText;                  // BuildProgressTimeText
};

struct DZ_EXPORT StatusLine {
    QString text;  // never empty: " " stands for nothing
    // Where the bar starts within the message pane, from its left edge, when
    // the bar covers that pane; 0 otherwise.
    int split = 0;
};

namespace dz::util {

DZ_EXPORT StatusLine ComposeStatusLine(const StatusLineInput& input, const TextWidth& width);

// The percentage text of a position: " 37%", or " (37%)" for a positive mode.
DZ_EXPORT QString ProgressPercentText(int percent, int textMode);

} // namespace dz::util
