/*
 * Keeps one pointer to the registered text engine and answers text queries through it; nothing
 * here deletes the engine, so its owner must unregister it before destroying it.
 */
#include "cad/vcTextObjects.h"

namespace {
vcTextObjects*& Registered()
{
    static vcTextObjects* texts = nullptr;
    return texts;
}
} // namespace

vcTextObjects* dz::cad::SetTextObjects(vcTextObjects* texts)
{
    vcTextObjects* previous = Registered();
    Registered() = texts;
    return previous;
}

vcTextObjects* dz::cad::TextObjects()
{
    return Registered();
}

bool dz::cad::vcIsTextObject(const vcCadObject* object)
{
    return object != nullptr && Registered() != nullptr && Registered()->IsText(*object);
}
