/*
 * Reports the drawing as editable and ignores requests for the toolpath tab.
 */
#include "app/KorvaneDocumentHost.h"

KorvaneDocumentHost::~KorvaneDocumentHost() = default;

bool KorvaneDocumentHost::IsDrawingEditable()
{
    return true;
}

void KorvaneDocumentHost::ShowToolpathTab()
{
}
