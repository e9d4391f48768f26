#include "cad/vcEditToolServices.h"

#include <utility>

namespace {

vcEditToolServices& Services()
{
    static vcEditToolServices services;
    return services;
}

} // namespace

vcEditToolServices SetEditToolServices(vcEditToolServices services)
{
    return std::exchange(Services(), std::move(services));
}

const vcEditToolServices& EditToolServices()
{
    return Services();
}
