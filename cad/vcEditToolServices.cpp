/*
 * Keeps one program-wide set of services; registering swaps it and hands back the old set for
 * later restoring.
 */
#include "cad/vcEditToolServices.h"

#include <utility>

namespace {

vcEditToolServices& Services()
{
    static vcEditToolServices services;
    return services;
}

} // namespace

vcEditToolServices dz::cad::SetEditToolServices(vcEditToolServices services)
{
    return std::exchange(Services(), std::move(services));
}

const vcEditToolServices& dz::cad::EditToolServices()
{
    return Services();
}
