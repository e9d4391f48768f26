/*
 * Keeps one process-wide pointer to the application's document host without owning it; the
 * document lookup goes through that pointer on each call and answers null while none is
 * registered.
 */
#include "scripting/luaDocumentHost.h"

namespace {

luaDocumentHost*& Registered()
{
    static luaDocumentHost* host = nullptr;
    return host;
}

} // namespace

luaDocumentHost::~luaDocumentHost() = default;

luaDocumentHost* dz::scripting::SetDocumentHost(luaDocumentHost* host)
{
    luaDocumentHost* previous = Registered();
    Registered() = host;
    return previous;
}

luaDocumentHost* dz::scripting::GetDocumentHost()
{
    return Registered();
}

KorvaneCadDoc* dz::scripting::GetScriptDocument()
{
    luaDocumentHost* host = Registered();
    return host ? host->Document() : nullptr;
}
