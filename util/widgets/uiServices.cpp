#include "util/widgets/uiServices.h"

#include "util/widgets/uiMessageBoxSink.h"
#include "voronoi/widgets/vdBusyProgress.h"

uiServices::uiServices()
    : sink_(std::make_unique<uiMessageBoxSink>()), previousSink_(SetMessageSink(sink_.get())),
      previousProgressFactory_(vdProgress::SetFactory(&vdBusyProgress::Create))
{
}

uiServices::~uiServices()
{
    vdProgress::SetFactory(std::move(previousProgressFactory_));
    SetMessageSink(previousSink_);
}

std::unique_ptr<uiServices> RegisterUiServices()
{
    return std::make_unique<uiServices>();
}
