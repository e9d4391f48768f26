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

template <class T>
T* Replace(T*& slot, T* value)
{
    T* previous = slot;
    slot = value;
    return previous;
}

} // namespace

mcToolpathHost& ToolpathHost()
{
    static mcToolpathHost none;
    return Host() ? *Host() : none;
}

mcToolpathForms& ToolpathForms()
{
    static mcToolpathForms none;
    return Forms() ? *Forms() : none;
}

mcSimulationSinkFactory* SimulationSinkFactory()
{
    return Factory();
}

mcToolpathHost* SetToolpathHost(mcToolpathHost* host)
{
    return Replace(Host(), host);
}

mcToolpathForms* SetToolpathForms(mcToolpathForms* forms)
{
    return Replace(Forms(), forms);
}

mcSimulationSinkFactory* SetSimulationSinkFactory(mcSimulationSinkFactory* factory)
{
    return Replace(Factory(), factory);
}

int ToolpathMachiningTime(mcToolpath& toolpath)
{
    return ToolpathForms().MachiningTime(toolpath);
}
