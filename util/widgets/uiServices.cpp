#include "util/widgets/uiServices.h"

#include "util/widgets/uiMessageBoxSink.h"

uiServices::uiServices() : sink_(std::make_unique<uiMessageBoxSink>()), previousSink_(dz::util::SetMessageSink(sink_.get())) {}

uiServices::~uiServices()
{
    dz::util::SetMessageSink(previousSink_);
}

std::unique_ptr<uiServices> RegisterUiServices()
{
    return std::make_unique<uiServices>();
}
