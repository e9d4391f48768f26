#include "cad/vcTextObjects.h"

namespace {
vcTextObjects*& Registered()
{
    static vcTextObjects* texts = nullptr;
    return texts;
}
} // namespace

vcTextObjects* SetTextObjects(vcTextObjects* texts)
{
    vcTextObjects* previous = Registered();
    Registered() = texts;
    return previous;
}

vcTextObjects* TextObjects()
{
    return Registered();
}

bool vcIsTextObject(const vcCadObject* object)
{
    return object != nullptr && Registered() != nullptr && Registered()->IsText(*object);
}
