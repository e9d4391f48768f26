/*
 * Keeps one program-wide set of dialogs in a function-local static, so reading it before any
 * registration yields empty dialogs.
 */
#include "cad/vcEditDialogs.h"

namespace {
vcEditDialogs& Registered()
{
    static vcEditDialogs dialogs;
    return dialogs;
}
} // namespace

vcEditDialogs dz::cad::SetEditDialogs(vcEditDialogs dialogs)
{
    vcEditDialogs previous = std::move(Registered());
    Registered() = std::move(dialogs);
    return previous;
}

const vcEditDialogs& dz::cad::EditDialogs()
{
    return Registered();
}
