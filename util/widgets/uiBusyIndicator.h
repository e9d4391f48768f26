#pragma once
// The busy indicator of long steps in the main window: the busy bar of the
// status bar with the step's text, without a Cancel button (the step cannot
// be cancelled). Each tick moves the bar and paints the status bar at once,
// without dispatching any event, so the document the step is changing is
// never seen half-changed by anything else.

#include "platform/Export.h"
#include "util/utBusyIndicator.h"
#include "util/widgets/CSkinProgress.h"

class DZ_EXPORT uiBusyIndicator : public utBusyIndicator {
public:
    explicit uiBusyIndicator(const QString& text);
    void Tick() override;

    const CSkinProgress& Bar() const { return bar_; }

private:
    CSkinProgress bar_;
};
