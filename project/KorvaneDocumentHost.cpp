#include "project/KorvaneDocumentHost.h"

KorvaneDocumentHost::~KorvaneDocumentHost() = default;

bool KorvaneDocumentHost::IsDrawingEditable()
{
    return true;
}

void KorvaneDocumentHost::ShowToolpathTab()
{
}

vcDrawingFormLink* KorvaneDocumentHost::HostedDrawingForm()
{
    return nullptr;
}

bool KorvaneDocumentHost::CloseDrawingToolboxForm()
{
    return false;
}

Qt::KeyboardModifiers KorvaneDocumentHost::KeyboardModifiers()
{
    return Qt::NoModifier;
}

QString KorvaneDocumentHost::InstallFolder()
{
    return QString();
}
