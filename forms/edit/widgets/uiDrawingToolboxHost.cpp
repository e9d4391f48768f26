#include "forms/edit/widgets/uiDrawingToolboxHost.h"

#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcDrawingFormLink.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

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

uiDrawingToolboxHost* SetDrawingToolboxHost(uiDrawingToolboxHost* host)
{
    uiDrawingToolboxHost* previous = Host();
    Host() = host;
    return previous;
}

uiDrawingToolboxHost* DrawingToolboxHost()
{
    return Host();
}

utTaskPanelDlg* ShowDrawingForm(std::unique_ptr<utTaskPanelDlg> form, int templateId, int titleId, int imageId)
{
    KorvaneAppToolbox* toolbox = Toolbox();
    if (toolbox == nullptr || !form)
        return nullptr;
    if (form->WantsEmptyToolbox())
        toolbox->ClearForms();
    utTaskPanelDlg* shown = form.get();
    if (toolbox->ShowForm(std::move(form), templateId, titleId, imageId) == nullptr)
        return nullptr;
    return shown;
}

utTaskPanelDlg* HostedDrawingForm()
{
    KorvaneAppToolbox* toolbox = Toolbox();
    return toolbox != nullptr ? toolbox->HostedForm() : nullptr;
}

vcDrawingFormLink* HostedDrawingFormLink()
{
    return dynamic_cast<vcDrawingFormLink*>(HostedDrawingForm());
}

bool CloseHostedForm()
{
    KorvaneAppToolbox* toolbox = Toolbox();
    if (toolbox == nullptr || !toolbox->HasForm())
        return false;
    const bool tookWholeBox = toolbox->HostedForm()->WantsEmptyToolbox();
    toolbox->CloseForm();
    if (tookWholeBox && Host() != nullptr)
        Host()->Refill();
    return true;
}

void CloseDrawingForm()
{
    CloseHostedForm();
    KorvaneCadDoc* document = Host() != nullptr ? Host()->Document() : nullptr;
    if (document != nullptr)
        document->SetSelectToolMode(0, 0);
}

void CloseEditingForm()
{
    CloseHostedForm();
}

void PostCloseDrawingForm(utTaskPanelDlg* form)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [form = QPointer<utTaskPanelDlg>(form)] {
        if (form != nullptr && HostedDrawingForm() == form)
            CloseDrawingForm();
    });
}

void PostCloseEditingForm(utTaskPanelDlg* form)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [form = QPointer<utTaskPanelDlg>(form)] {
        if (form != nullptr && HostedDrawingForm() == form)
            CloseEditingForm();
    });
}
