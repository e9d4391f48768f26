#pragma once
// The progress bar of the long geometry computations (Voronoi diagrams,
// offsets, the containment tree). They cannot report a percentage, so the
// bar shows a busy animation with a cancel button and animates whenever the
// engine's progress hook fires.
//
// The kernel holds the interface and the count of live bars; the window
// implementation registers a factory at start-up (tests register a double).
// Only one bar may be alive at a time: it owns the progress hook of the
// thread it lives on (the user-interface thread).

#include "platform/Export.h"
#include "util/utProgressBar.h"

#include <functional>
#include <memory>

class DZ_EXPORT vdProgress : public utProgressBar {
public:
    ~vdProgress() override;
    vdProgress(const vdProgress&) = delete;
    vdProgress& operator=(const vdProgress&) = delete;

    // Removes the engine's hook and the bar before the object goes.
    virtual void Close() = 0;

    static int LiveCount();
    static bool IsAlive() { return LiveCount() > 0; }

    // A new bar from the registered factory; nullptr when none is registered
    // (the computation then runs without a bar and cannot be cancelled).
    static std::unique_ptr<vdProgress> Create(const QString& text);

    using Factory = std::function<std::unique_ptr<vdProgress>(const QString& text)>;
    // Returns the previous factory.
    static Factory SetFactory(Factory factory);

protected:
    vdProgress();
};
