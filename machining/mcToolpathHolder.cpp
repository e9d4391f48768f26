/*
 * Finds a document's toolpath list by testing at run time whether the document is also a holder.
 */
#include "machining/mcToolpathHolder.h"

#include "cad/vcDrawingDocument.h"

mcToolpathHolder::~mcToolpathHolder() = default;

mcToolpathManager* dz::machining::FindToolpathManager(vcDrawingDocument* document)
{
    auto* holder = dynamic_cast<mcToolpathHolder*>(document);
    return holder != nullptr ? &holder->ToolpathManager() : nullptr;
}
