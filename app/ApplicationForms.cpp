/*
 * Keeps the registered form factories in function-local statics that are made on first use, so a
 * subsystem may register at any point of start-up, even from a static initialiser. The setters
 * swap a factory in and hand back the one it replaced, which lets a caller put the earlier one
 * back later.
 */
#include "app/ApplicationForms.h"

#include "util/widgets/utTaskPanelDlg.h"

#include <map>

namespace {

std::map<int, ApplicationFormFactory>& Factories()
{
    static std::map<int, ApplicationFormFactory> factories;
    return factories;
}

MaterialPositionFormFactory& PositionFactory()
{
    static MaterialPositionFormFactory factory;
    return factory;
}

} // namespace

ApplicationFormFactory dz::app::SetApplicationForm(int commandId, ApplicationFormFactory factory)
{
    ApplicationFormFactory previous = dz::app::ApplicationForm(commandId);
    // An empty factory removes the entry instead of storing it, so the map holds callable
    // factories only.
    if (factory)
        Factories()[commandId] = std::move(factory);
    else
        Factories().erase(commandId);
    return previous;
}

MaterialPositionFormFactory dz::app::SetMaterialPositionForm(MaterialPositionFormFactory factory)
{
    MaterialPositionFormFactory previous = std::move(PositionFactory());
    PositionFactory() = std::move(factory);
    return previous;
}

ApplicationFormFactory dz::app::ApplicationForm(int commandId)
{
    const auto it = Factories().find(commandId);
    return it != Factories().end() ? it->second : ApplicationFormFactory();
}

MaterialPositionFormFactory dz::app::MaterialPositionForm()
{
    return PositionFactory();
}
