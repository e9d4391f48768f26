/*
 * Tracks the pending record through one static pointer, which the constructor sets, the destructor
 * clears and Current reads.
 */
#include "project/PendingNewDocument.h"

#include "machining/mcMaterialBlock.h"

namespace {

PendingNewDocument*& Slot()
{
    static PendingNewDocument* current = nullptr;
    return current;
}

} // namespace

PendingNewDocument::PendingNewDocument() : material(std::make_unique<mcMaterialBlock>())
{
    Slot() = this;
}

PendingNewDocument::~PendingNewDocument()
{
    // A newer record may hold the slot by now and must stay registered.
    if (Slot() == this)
        Slot() = nullptr;
}

PendingNewDocument* PendingNewDocument::Current()
{
    return Slot();
}
