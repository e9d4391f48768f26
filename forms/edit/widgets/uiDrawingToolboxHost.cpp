/*
 * One process-wide pointer holds the registered host, and the functions here reach the tool box
 * through it. The tool box is fetched afresh on each call, so without a host showing gives null
 * and closing gives false. A form goes in through ShowDrawingForm and leaves through
 * CloseHostedForm, which both close handlers share. The posted variants run those handlers later
 * from the event loop.
 */
#include "forms/edit/widgets/uiDrawingToolboxHost.h"

#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcDrawingFormLink.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

using namespace dz::forms;

namespace {

// Returns a reference to the static, so SetDrawingToolboxHost can assign through it.
uiDrawingToolboxHost*& Host()
{
    static uiDrawingToolboxHost* host = nullptr;
    return host;
}

KorvaneAppToolbox* Toolbox()
{
    return Host() != nullptr ? Host()->Toolbox() : nullptr;
}

} // namespace

uiDrawingToolboxHost::~uiDrawingToolboxHost() = default;

uiDrawingToolboxHost* dz::forms::SetDrawingToolboxHost(uiDrawingToolboxHost* host)
{
    uiDrawingToolboxHost* previous = Host();
    Host() = host;
    return previous;
}

uiDrawingToolboxHost* dz::forms::DrawingToolboxHost()
{
    return Host();
}

utTaskPanelDlg* dz::forms::ShowDrawingForm(std::unique_ptr<utTaskPanelDlg> form, int templateId, int titleId, int imageId)
{
    KorvaneAppToolbox* toolbox = Toolbox();
    if (toolbox == nullptr || !form)
        return nullptr;
    // Both null checks come first, so a call without a form leaves the command groups in place.
    if (form->WantsEmptyToolbox())
        toolbox->ClearForms();
    // Taken before the move, after which the unique_ptr is null.
    utTaskPanelDlg* shown = form.get();
    if (toolbox->ShowForm(std::move(form), templateId, titleId, imageId) == nullptr)
        return nullptr;
    return shown;
}

utTaskPanelDlg* dz::forms::HostedDrawingForm()
{
    KorvaneAppToolbox* toolbox = Toolbox();
    return toolbox != nullptr ? toolbox->HostedForm() : nullptr;
}

vcDrawingFormLink* dz::forms::HostedDrawingFormLink()
{
    return dynamic_cast<vcDrawingFormLink*>(HostedDrawingForm());
}

bool dz::forms::CloseHostedForm()
{
    KorvaneAppToolbox* toolbox = Toolbox();
    if (toolbox == nullptr || !toolbox->HasForm())
        return false;
    // Read before CloseForm, because closing destroys the form.
    const bool tookWholeBox = toolbox->HostedForm()->WantsEmptyToolbox();
    toolbox->CloseForm();
    if (tookWholeBox && Host() != nullptr)
        Host()->Refill();
    return true;
}

void dz::forms::CloseDrawingForm()
{
    CloseHostedForm();
    // Runs even when no form was hosted, as the result of CloseHostedForm is ignored.
    KorvaneCadDoc* document = Host() != nullptr ? Host()->Document() : nullptr;
    if (document != nullptr)
        document->SetSelectToolMode(0, 0);
}

void dz::forms::CloseEditingForm()
{
    CloseHostedForm();
}

void dz::forms::PostCloseDrawingForm(utTaskPanelDlg* form)
{
    // The QPointer turns null if the form is destroyed before the timer fires, and the comparison
    // spares another form shown in the meantime.
    QTimer::singleShot(0, QCoreApplication::instance(), [form = QPointer<utTaskPanelDlg>(form)] {
        if (form != nullptr && HostedDrawingForm() == form)
            CloseDrawingForm();
    });
}

void dz::forms::PostCloseEditingForm(utTaskPanelDlg* form)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [form = QPointer<utTaskPanelDlg>(form)] {
        if (form != nullptr && HostedDrawingForm() == form)
            CloseEditingForm();
    });
}
