/*
 * Answers yes-or-no questions about a selection by walking its members or looking at its head and
 * tail. A null or empty selection gives false throughout, so callers need no check of their own.
 */
#include "cad/vcSelectionTests.h"

#include "cad/vcCadContour.h"
#include "cad/vcSelectionList.h"
#include "cad/vcTextObjects.h"
#include "geometry/vdContour.h"

using namespace dz::cad;

namespace {

// The cast yields null for a null object or another class, which then counts as not open.
bool IsOpenContour(const vcCadObject* object)
{
    const auto* contour = dynamic_cast<const vcCadContour*>(object);
    return contour != nullptr && contour->GetContour() != nullptr && !contour->GetContour()->IsClosed();
}

} // namespace

bool dz::cad::vcSelectionHasKind(const vcSelectionList* selection, const CRuntimeClass* kind, bool all)
{
    if (selection == nullptr || selection->IsEmpty() || kind == nullptr)
        return false;
    for (const vcCadObject* object : *selection) {
        const bool of = object->IsKindOf(kind);
        if (all && !of)
            return false;
        if (!all && of)
            return true;
    }
    // No object decided the matter: with all set none failed, otherwise none matched, so the flag
    // itself is the answer.
    return all;
}

bool dz::cad::vcSelectionHasText(const vcSelectionList* selection, bool all, bool* multiLine)
{
    if (multiLine != nullptr)
        *multiLine = false;
    if (selection == nullptr || selection->IsEmpty() || TextObjects() == nullptr)
        return false;
    // The walk goes on past the first text block, because a later one may be the one with several
    // lines.
    bool any = false;
    for (const vcCadObject* object : *selection) {
        const bool text = vcIsTextObject(object);
        if (all && !text)
            return false;
        if (text) {
            any = true;
            if (multiLine != nullptr && TextObjects()->LineCount(*object) > 1)
                *multiLine = true;
        }
    }
    return any;
}

bool dz::cad::vcSelectionIsTwoOpenContours(const vcSelectionList* selection)
{
    return selection != nullptr && selection->Count() == 2 && IsOpenContour(selection->GetHead()) &&
           IsOpenContour(selection->GetTail());
}

bool dz::cad::vcSelectionIsOneOpenContour(const vcSelectionList* selection)
{
    if (selection == nullptr || selection->Count() != 1 || !IsOpenContour(selection->GetHead()))
        return false;
    const vdContour* contour = selection->GetHead()->GetContour();
    // One straight span gives false; one curved span or two straight ones give true.
    return !(contour->GetSpanCount() == 1 && contour->GetFirstSpan()->IsLineType());
}
