#include "scripting/luaDocumentHost.h"

namespace {

luaDocumentHost*& Registered()
{
    static luaDocumentHost* host = nullptr;
    return host;
}

} // namespace

luaDocumentHost::~luaDocumentHost() = default;

luaDocumentHost* SetDocumentHost(luaDocumentHost* host)
{
    luaDocumentHost* previous = Registered();
    Registered() = host;
    return previous;
}

luaDocumentHost* GetDocumentHost()
{
    return Registered();
}

KorvaneCadDoc* GetScriptDocument()
{
    luaDocumentHost* host = Registered();
    return host ? host->Document() : nullptr;
}
