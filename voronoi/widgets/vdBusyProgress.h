#pragma once
// The window implementation of the geometry progress bar: a busy bar with a
// Cancel button over the status bar (2 s sweep, bouncing), the engine's
// progress hook animating it, and the main window's command bars and tool
// boxes disabled while it lives, so no other command can start meanwhile.
//
// The bar is one for the program and the hook belongs to the user-interface
// thread, on which the bar lives: the first Close or destruction removes
// them for every object, and a new object replaces them.

#include "platform/Export.h"
#include "voronoi/vdProgress.h"

class CSkinProgress;

class DZ_EXPORT vdBusyProgress : public vdProgress {
public:
    explicit vdBusyProgress(const QString& text);
    ~vdBusyProgress() override;

    // The factory that the widget layer registers.
    static std::unique_ptr<vdProgress> Create(const QString& text);

    // The percent is not used: same as Step.
    bool SetProgress(int percent) override;
    // Animates the bar and dispatches pending events; false after a cancel.
    bool Step() override;
    bool IsCancelled() override;
    // Does nothing and answers false.
    bool SetStatusText(const QString& text, bool redraw) override;
    void Close() override;

    // The current bar, or nullptr.
    static CSkinProgress* CurrentBar();
};

namespace dz::voronoi {

// The engine's progress callback: `bar` points at the current bar's holder;
// `n` is not used. 1 to go on, 0 once the bar's Cancel was clicked (also 1
// without a bar).
DZ_EXPORT int VoronoiProgressCallback(void* bar, int n);

} // namespace dz::voronoi
