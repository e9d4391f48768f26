/*
 * Gathers the character outlines of the text blocks selected in the open document, asking the
 * callback for that document on each call, so a change of document in between is followed.
 */
#include "text/txtTextCharacterSource.h"

#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"
#include "text/txtBlock.h"

txtTextCharacterSource::txtTextCharacterSource(std::function<vcDrawingDocument*()> document)
    : document_(std::move(document))
{
}

bool txtTextCharacterSource::SelectionHoldsOnlyText() const
{
    // Calling an empty std::function throws, so it is tested first; no document counts as no text.
    vcDrawingDocument* document = document_ ? document_() : nullptr;
    return document && document->GetSelection().HasObjectsOfKind(RUNTIME_CLASS(txtBlock), true);
}

void txtTextCharacterSource::AppendCharacterGroups(vdContourGroupList& groups) const
{
    vcDrawingDocument* document = document_ ? document_() : nullptr;
    if (!document)
        return;
    for (vcCadObject* object : document->GetSelection()) {
        if (const auto* block = dynamic_cast<const txtBlock*>(object))
            block->GetCharacterContours(groups);
    }
}
