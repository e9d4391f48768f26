/*
 * Supplies the defaults of the host calls that are not pure virtual, so an implementation
 * overrides only those it has something to do for.
 */
#include "project/KorvaneDocumentHost.h"

#include "machining/mcMaterialBlock.h"

KorvaneDocumentHost::~KorvaneDocumentHost() = default;

const mcMaterialBlock& KorvaneDocumentHost::StartingMaterial()
{
    // Static because the caller gets a reference that must outlive the call; hosts keeping this
    // default share the one block.
    static const mcMaterialBlock empty;
    return empty;
}

void KorvaneDocumentHost::OnDocumentMade(KorvaneCadDoc&)
{
}

void KorvaneDocumentHost::OnProjectSaved(const QString&)
{
}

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
