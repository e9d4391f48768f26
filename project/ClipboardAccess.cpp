/*
 * Keeps the one registered clipboard pointer in a function's static variable; the setter swaps it
 * and the getter reads it, neither owning it.
 */
#include "project/ClipboardAccess.h"

namespace {
ClipboardAccess*& Registered()
{
    static ClipboardAccess* clipboard = nullptr;
    return clipboard;
}
} // namespace

ClipboardAccess::~ClipboardAccess() = default;

ClipboardAccess* dz::project::SetClipboardAccess(ClipboardAccess* clipboard)
{
    ClipboardAccess* previous = Registered();
    Registered() = clipboard;
    return previous;
}

ClipboardAccess* dz::project::GetClipboardAccess()
{
    return Registered();
}
