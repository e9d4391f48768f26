/*
 * Keeps one pointer to the registered store, shared by the getter and the setter and null until a
 * registration.
 */
#include "cad/umToolpathStore.h"

namespace {
umToolpathStore*& Slot()
{
    static umToolpathStore* store = nullptr;
    return store;
}
} // namespace

umToolpathStore* dz::cad::ToolpathStore()
{
    return Slot();
}

umToolpathStore* dz::cad::SetToolpathStore(umToolpathStore* store)
{
    umToolpathStore* previous = Slot();
    Slot() = store;
    return previous;
}
