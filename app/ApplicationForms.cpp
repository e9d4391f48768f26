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

ApplicationFormFactory SetApplicationForm(int commandId, ApplicationFormFactory factory)
{
    ApplicationFormFactory previous = ApplicationForm(commandId);
    if (factory)
        Factories()[commandId] = std::move(factory);
    else
        Factories().erase(commandId);
    return previous;
}

MaterialPositionFormFactory SetMaterialPositionForm(MaterialPositionFormFactory factory)
{
    MaterialPositionFormFactory previous = std::move(PositionFactory());
    PositionFactory() = std::move(factory);
    return previous;
}

ApplicationFormFactory ApplicationForm(int commandId)
{
    const auto it = Factories().find(commandId);
    return it != Factories().end() ? it->second : ApplicationFormFactory();
}

MaterialPositionFormFactory MaterialPositionForm()
{
    return PositionFactory();
}
