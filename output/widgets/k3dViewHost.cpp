/*
 * Keeps one process-wide pointer to the registered host and forwards the forms' calls to it. The
 * pointer is not owned, so a host must be unregistered before it is destroyed.
 */
#include "output/widgets/k3dViewHost.h"

namespace {

k3dViewHost*& Slot()
{
    static k3dViewHost* host = nullptr;
    return host;
}

} // namespace

k3dViewHost::~k3dViewHost() = default;

k3dViewHost* dz::output::Get3dViewHost()
{
    return Slot();
}

k3dViewHost* dz::output::Set3dViewHost(k3dViewHost* host)
{
    k3dViewHost* previous = Slot();
    Slot() = host;
    return previous;
}

k3dGraphicsView* dz::output::Show3dView()
{
    k3dViewHost* host = Slot();
    return host ? host->Show3dView() : nullptr;
}

void dz::output::ShowToolpathPreviewForm()
{
    if (k3dViewHost* host = Slot())
        host->ShowToolpathPreviewForm();
}
