/*
 * Installs the busy bar's factory on construction and restores the previous one on destruction, so
 * nested registrations must end in reverse order.
 */
#include "voronoi/widgets/vdUiServices.h"

#include "voronoi/widgets/vdBusyProgress.h"

vdUiServices::vdUiServices() : previousProgressFactory_(vdProgress::SetFactory(&vdBusyProgress::Create)) {}

vdUiServices::~vdUiServices()
{
    vdProgress::SetFactory(std::move(previousProgressFactory_));
}

std::unique_ptr<vdUiServices> RegisterVoronoiUiServices()
{
    return std::make_unique<vdUiServices>();
}
