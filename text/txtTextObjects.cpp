/*
 * Answers questions about drawing objects by checking whether they are text blocks; an object of
 * another kind gets false, 0 or null.
 */
#include "text/txtTextObjects.h"

#include "cad/vcCadObjectList.h"
#include "text/txtBlock.h"

bool txtTextObjects::IsText(const vcCadObject& object) const
{
    return object.IsKindOf(RUNTIME_CLASS(txtBlock));
}

int txtTextObjects::LineCount(const vcCadObject& object) const
{
    const auto* block = dynamic_cast<const txtBlock*>(&object);
    return block != nullptr ? block->GetLineCount() : 0;
}

std::unique_ptr<vcCadObjectList> txtTextObjects::SplitIntoLines(vcCadObject& object)
{
    auto* block = dynamic_cast<txtBlock*>(&object);
    if (block == nullptr)
        return nullptr;
    std::unique_ptr<vcCadObjectList> lines = block->SplitIntoLines();
    // An empty list becomes null too, so callers have one failure to test.
    if (!lines || lines->IsEmpty())
        return nullptr;
    return lines;
}
