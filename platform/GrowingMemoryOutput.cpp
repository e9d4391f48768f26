/*
 * Registers a GObject subclass of GsfOutput that holds its bytes in a list of equal, zeroed
 * blocks. libgsf calls the Write, Seek and Close hooks and keeps the offset and size in the base
 * object; the hooks only store bytes and add blocks. A reader later walks the blocks up to the
 * base object's size, and finalizing the object frees them.
 */
#include "platform/GrowingMemoryOutput.h"

#include <gsf/gsf-output.h>

#include <algorithm>
#include <cstring>

namespace {

// Large enough that the blocks of a big file are few, small enough that a
// small file does not hold much it does not use.
constexpr gsf_off_t kBlockBytes = 1 << 20;

// The base instance must stay the first member: GObject treats a pointer to this struct as a
// pointer to its parent.
struct GrowingOutput {
    GsfOutput output;
    // kBlockBytes each, zeroed when made; GPtrArray since the instance is
    // plain C memory.
    GPtrArray* blocks;
};

struct GrowingOutputClass {
    GsfOutputClass outputClass;
};

GsfOutputClass* parentClass = nullptr;

GType GrowingOutputType();

GrowingOutput* AsGrowing(GsfOutput* output)
{
    return G_TYPE_CHECK_INSTANCE_CAST(output, GrowingOutputType(), GrowingOutput);
}

// Blocks are added before any byte is copied, so a failed allocation leaves the earlier content
// unchanged; blocks already added stay for a later write. The offset is only read here, since
// libgsf advances it after a successful write.
gboolean GrowingWrite(GsfOutput* output, size_t count, const guint8* data)
{
    GrowingOutput* self = AsGrowing(output);
    const gsf_off_t end = output->cur_offset + static_cast<gsf_off_t>(count);
    // Fresh blocks are zeroed, which fills a gap a seek past the end left.
    while (static_cast<gsf_off_t>(self->blocks->len) * kBlockBytes < end) {
        gpointer block = g_try_malloc0(static_cast<gsize>(kBlockBytes));
        if (!block)
            return FALSE;
        g_ptr_array_add(self->blocks, block);
    }
    gsf_off_t at = output->cur_offset;
    while (count > 0) {
        auto* block = static_cast<guint8*>(g_ptr_array_index(self->blocks, static_cast<guint>(at / kBlockBytes)));
        const gsf_off_t inBlock = at % kBlockBytes;
        // A write that crosses a block's end is split: 10 bytes at offset 1048570 put 6 at the end
        // of block 0, then 4 at the start of block 1.
        const size_t part = static_cast<size_t>(std::min<gsf_off_t>(static_cast<gsf_off_t>(count), kBlockBytes - inBlock));
        std::memcpy(block + inBlock, data, part);
        data += part;
        at += static_cast<gsf_off_t>(part);
        count -= part;
    }
    return TRUE;
}

gboolean GrowingSeek(GsfOutput*, gsf_off_t, GSeekType)
{
    // libgsf moves the offset itself.
    return TRUE;
}

gboolean GrowingClose(GsfOutput* output)
{
    return parentClass->Close == nullptr || parentClass->Close(output);
}

void GrowingFinalize(GObject* object)
{
    GrowingOutput* self = AsGrowing(GSF_OUTPUT(object));
    if (self->blocks) {
        // Frees the array and, through the free function set in GrowingInit, each block in it.
        g_ptr_array_free(self->blocks, TRUE);
        self->blocks = nullptr;
    }
    // The parent's finalize comes last, as it ends the life of the instance that holds the fields
    // above.
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

void GrowingClassInit(gpointer klass, gpointer)
{
    auto* objectClass = G_OBJECT_CLASS(klass);
    auto* outputClass = GSF_OUTPUT_CLASS(klass);
    objectClass->finalize = GrowingFinalize;
    outputClass->Close = GrowingClose;
    outputClass->Seek = GrowingSeek;
    outputClass->Write = GrowingWrite;
    // GObject runs the class initializer before it makes the first instance, so close and finalize
    // can rely on this pointer.
    parentClass = GSF_OUTPUT_CLASS(g_type_class_peek_parent(klass));
}

void GrowingInit(GTypeInstance* instance, gpointer)
{
    auto* self = reinterpret_cast<GrowingOutput*>(instance);
    self->blocks = g_ptr_array_new_with_free_func(g_free);
}

GType GrowingOutputType()
{
    // A type name can be registered only once per process; the static's initializer runs once even
    // when threads race to it.
    static const GType type = [] {
        const GTypeInfo info{sizeof(GrowingOutputClass), nullptr, nullptr, GrowingClassInit, nullptr, nullptr,
                             sizeof(GrowingOutput), 0, GrowingInit, nullptr};
        return g_type_register_static(GSF_OUTPUT_TYPE, "DzGrowingMemoryOutput", &info, GTypeFlags{});
    }();
    return type;
}

} // namespace

GsfOutput* dz::platform::NewGrowingMemoryOutput()
{
    return GSF_OUTPUT(g_object_new(GrowingOutputType(), nullptr));
}

void dz::platform::ForEachGrowingMemoryBlock(GsfOutput* output, const std::function<void(const std::uint8_t*, std::int64_t)>& take)
{
    GrowingOutput* self = AsGrowing(output);
    gsf_off_t left = gsf_output_size(output);
    // The last block is usually handed over in part: 2500000 bytes come as 1048576, 1048576 and
    // 402848. An empty output calls nothing.
    for (guint i = 0; left > 0; ++i) {
        const gsf_off_t part = std::min(left, kBlockBytes);
        take(static_cast<const std::uint8_t*>(g_ptr_array_index(self->blocks, i)), part);
        left -= part;
    }
}
