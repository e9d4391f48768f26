/*
 * Swaps in the message box sink and the busy indicator factory on construction and puts the
 * previous ones back on destruction.
 */
#include "util/widgets/uiServices.h"

#include "util/widgets/uiBusyIndicator.h"
#include "util/widgets/uiMessageBoxSink.h"

uiServices::uiServices()
    : sink_(std::make_unique<uiMessageBoxSink>()), previousSink_(dz::util::SetMessageSink(sink_.get())),
      previousBusyFactory_(dz::util::SetBusyIndicatorFactory(
          [](const QString& text) -> std::unique_ptr<utBusyIndicator> { return std::make_unique<uiBusyIndicator>(text); }))
{
}

uiServices::~uiServices()
{
    // This runs before sink_ is destroyed, so the sink is unregistered while it still exists.
    dz::util::SetBusyIndicatorFactory(previousBusyFactory_);
    dz::util::SetMessageSink(previousSink_);
}

std::unique_ptr<uiServices> RegisterUiServices()
{
    return std::make_unique<uiServices>();
}
