#include "cad/vcEditDialogs.h"

namespace {
vcEditDialogs& Registered()
{
    static vcEditDialogs dialogs;
    return dialogs;
}
} // namespace

vcEditDialogs SetEditDialogs(vcEditDialogs dialogs)
{
    vcEditDialogs previous = std::move(Registered());
    Registered() = std::move(dialogs);
    return previous;
}

const vcEditDialogs& EditDialogs()
{
    return Registered();
}
