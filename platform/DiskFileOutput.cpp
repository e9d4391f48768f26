#include "platform/DiskFileOutput.h"

#include "platform/CDiskFile.h"

#include <gsf/gsf-output.h>

#include <exception>

namespace {

struct DiskOutput {
    GsfOutput output;
    CDiskFile* file;
    // Plain C memory: the reason is kept as a GLib string.
    gchar* error;
};

struct DiskOutputClass {
    GsfOutputClass outputClass;
};

GsfOutputClass* parentClass = nullptr;

GType DiskOutputType();

DiskOutput* AsDisk(GsfOutput* output)
{
    return G_TYPE_CHECK_INSTANCE_CAST(output, DiskOutputType(), DiskOutput);
}

void KeepError(DiskOutput* self, const char* reason)
{
    g_free(self->error);
    self->error = g_strdup(reason);
}

gboolean DiskWrite(GsfOutput* output, size_t count, const guint8* data)
{
    DiskOutput* self = AsDisk(output);
    // A write the file refused is still answered as taken, and so is every
    // write after it: the save has failed already (the file keeps why, and
    // its commit fails), and the compound file must still be able to end.
    // libgsf's streams go on from offsets of their own whatever their
    // writes answer; a refused write would leave this output's offset
    // behind theirs, and the close would then lay out a block table for a
    // file billions of blocks long, which never ends.
    if (self->error != nullptr)
        return TRUE;
    // libgsf moves its offset itself and seeks only to write the header
    // last: the file follows it when the two differ.
    try {
        if (self->file->GetPosition() != output->cur_offset && !self->file->Seek(output->cur_offset)) {
            KeepError(self, "cannot seek in the file being saved");
            return TRUE;
        }
        self->file->Write(data, static_cast<std::int64_t>(count));
    } catch (const std::exception& e) {
        KeepError(self, e.what());
    }
    return TRUE;
}

gboolean DiskSeek(GsfOutput*, gsf_off_t, GSeekType)
{
    // The next write moves the file.
    return TRUE;
}

gboolean DiskClose(GsfOutput* output)
{
    return parentClass->Close == nullptr || parentClass->Close(output);
}

void DiskFinalize(GObject* object)
{
    DiskOutput* self = AsDisk(GSF_OUTPUT(object));
    g_free(self->error);
    self->error = nullptr;
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

void DiskClassInit(gpointer klass, gpointer)
{
    auto* objectClass = G_OBJECT_CLASS(klass);
    auto* outputClass = GSF_OUTPUT_CLASS(klass);
    objectClass->finalize = DiskFinalize;
    outputClass->Close = DiskClose;
    outputClass->Seek = DiskSeek;
    outputClass->Write = DiskWrite;
    parentClass = GSF_OUTPUT_CLASS(g_type_class_peek_parent(klass));
}

void DiskInit(GTypeInstance* instance, gpointer)
{
    auto* self = reinterpret_cast<DiskOutput*>(instance);
    self->file = nullptr;
    self->error = nullptr;
}

GType DiskOutputType()
{
    static const GType type = [] {
        const GTypeInfo info{sizeof(DiskOutputClass), nullptr, nullptr, DiskClassInit, nullptr, nullptr,
                             sizeof(DiskOutput), 0, DiskInit, nullptr};
        return g_type_register_static(GSF_OUTPUT_TYPE, "DzDiskFileOutput", &info, GTypeFlags{});
    }();
    return type;
}

} // namespace

GsfOutput* dz::platform::NewDiskFileOutput(CDiskFile& file)
{
    GsfOutput* output = GSF_OUTPUT(g_object_new(DiskOutputType(), nullptr));
    if (output)
        AsDisk(output)->file = &file;
    return output;
}

bool dz::platform::DiskFileOutputFailed(GsfOutput* output)
{
    return AsDisk(output)->error != nullptr;
}

QString dz::platform::DiskFileOutputError(GsfOutput* output)
{
    const gchar* error = AsDisk(output)->error;
    return error ? QString::fromUtf8(error) : QString();
}
