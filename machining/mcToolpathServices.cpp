/*
 * Keeps one process-wide pointer per service and hands out the registered object, or a do-nothing
 * default for the host and the forms. The getters look at the pointer on each call, so a reference
 * kept from an earlier call still names the old object after a replacement. Nothing here owns or
 * locks the pointers.
 */
#include "machining/mcToolpathServices.h"

namespace {

mcToolpathHost*& Host()
{
    static mcToolpathHost* host = nullptr;
    return host;
}

mcToolpathForms*& Forms()
{
    static mcToolpathForms* forms = nullptr;
    return forms;
}

mcSimulationSinkFactory*& Factory()
{
    static mcSimulationSinkFactory* factory = nullptr;
    return factory;
}

// The caller keeps ownership of both objects; a registered one must stay alive until it is
// replaced.
template <class T>
T* Replace(T*& slot, T* value)
{
    T* previous = slot;
    slot = value;
    return previous;
}

} // namespace

mcToolpathHost& dz::machining::ToolpathHost()
{
    static mcToolpathHost none;
    return Host() ? *Host() : none;
}

mcToolpathForms& dz::machining::ToolpathForms()
{
    static mcToolpathForms none;
    return Forms() ? *Forms() : none;
}

mcSimulationSinkFactory* dz::machining::SimulationSinkFactory()
{
    return Factory();
}

mcToolpathHost* dz::machining::SetToolpathHost(mcToolpathHost* host)
{
    return Replace(Host(), host);
}

mcToolpathForms* dz::machining::SetToolpathForms(mcToolpathForms* forms)
{
    return Replace(Forms(), forms);
}

mcSimulationSinkFactory* dz::machining::SetSimulationSinkFactory(mcSimulationSinkFactory* factory)
{
    return Replace(Factory(), factory);
}

int dz::machining::ToolpathMachiningTime(mcToolpath& toolpath)
{
    return dz::machining::ToolpathForms().MachiningTime(toolpath);
}
