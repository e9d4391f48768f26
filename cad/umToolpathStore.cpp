#include "cad/umToolpathStore.h"

namespace {
umToolpathStore*& Slot()
{
    static umToolpathStore* store = nullptr;
    return store;
}
} // namespace

umToolpathStore* ToolpathStore()
{
    return Slot();
}

umToolpathStore* SetToolpathStore(umToolpathStore* store)
{
    umToolpathStore* previous = Slot();
    Slot() = store;
    return previous;
}
