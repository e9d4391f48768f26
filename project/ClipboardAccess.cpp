#include "project/ClipboardAccess.h"

namespace {
ClipboardAccess*& Registered()
{
    static ClipboardAccess* clipboard = nullptr;
    return clipboard;
}
} // namespace

ClipboardAccess::~ClipboardAccess() = default;

ClipboardAccess* SetClipboardAccess(ClipboardAccess* clipboard)
{
    ClipboardAccess* previous = Registered();
    Registered() = clipboard;
    return previous;
}

ClipboardAccess* GetClipboardAccess()
{
    return Registered();
}
