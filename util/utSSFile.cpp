#include "util/utSSFile.h"

#include "platform/CDiskFile.h"
#include "platform/COleStreamFile.h"
#include "platform/CompoundStreamOutput.h"
#include "platform/DiskFileOutput.h"
#include "platform/GsfObjectRef.h"
#include "platform/RegularFile.h"
#include "util/SaveFailureText.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <exception>
#include <vector>

using namespace dz::platform;

namespace {

constexpr unsigned kAccessMask = 0x3;
// The longest name a directory entry holds, in UTF-16 units.
constexpr qsizetype kMostNameUnits = 31;
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void InitialiseGsf()
{
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
}

bool AsksForReadingOnly(unsigned mode)
{
    return (mode & kAccessMask) == STGM_READ;
}

bool IsValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMostNameUnits)
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return false;
    }
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A storage on the stack: read from a file, or being written.
struct Storage {
    GsfObjectRef<GsfInfile> input;
    GsfObjectRef<GsfOutfile> output;
    // Names already given to children of a storage being written.
    std::vector<QString> childNames;

    bool TakesName(const QString& name) const
    {
        for (const QString& taken : childNames) {
            if (SameName(taken, name))
                return false;
        }
        return true;
    }
};

// The index of the child of that name, or -1. libgsf itself looks names up
// with their case.
int FindChild(GsfInfile* storage, const QString& name)
{
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(storage, i);
        if (childName && SameName(QString::fromUtf8(childName), name))
            return i;
    }
    return -1;
}

// A child storage answers its number of children; a stream answers -1.
bool IsStorage(GsfInput* child)
{
    return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

// The child of that name in a storage being read, or null.
GsfObjectRef<GsfInput> ReadChild(const Storage& parent, const QString& name)
{
    const int index = FindChild(parent.input.get(), name);
    if (index < 0)
        return {};
    return GsfObjectRef<GsfInput>(gsf_infile_child_by_index(parent.input.get(), index));
}

// A new child of a storage being written, or null when the name is not
// valid or a sibling already has it.
GsfObjectRef<GsfOutput> NewChild(Storage& parent, const QString& name, bool isStorage)
{
    if (!IsValidName(name) || !parent.TakesName(name))
        return {};
    GsfObjectRef<GsfOutput> child(
        gsf_outfile_new_child(parent.output.get(), name.toUtf8().constData(), isStorage ? TRUE : FALSE));
    if (child)
        parent.childNames.push_back(name);
    return child;
}

} // namespace

struct utSSFile::State {
    bool writing = false;
    // A file being written: the save's temporary file, which replaces the
    // file at the path on Close. Declared first, it outlives the outputs
    // that write it.
    CDiskFile target;
    // The bottom is the root; the top is the current storage.
    std::vector<Storage> stack;
    GsfObjectRef<GsfOutput> sink;
    // Shared with the stream objects, so that streams left open are ended
    // (their gathered bytes handed over) before the directory is written.
    std::vector<std::shared_ptr<CompoundStreamOutput>> streams;
    int uncaughtAtCreate = 0;

    Storage& Current() { return stack.back(); }
};

utSSFile::utSSFile() = default;

utSSFile::~utSSFile()
{
    if (state_ && state_->writing && std::uncaught_exceptions() > state_->uncaughtAtCreate)
        Abandon();
    else
        Close();
}

bool utSSFile::IsOpen() const
{
    return state_ != nullptr;
}

QString utSSFile::LastError() const
{
    if (state_ && state_->writing && state_->target.Failure().Failed())
        return dz::util::SaveFailureText(state_->target.Failure());
    if (lastError_.isEmpty() && state_ && state_->writing)
        return DiskFileOutputError(state_->sink.get());
    return lastError_;
}

int utSSFile::GetDepth() const
{
    return state_ ? static_cast<int>(state_->stack.size()) : 0;
}

bool utSSFile::Open(const QString& path, unsigned mode)
{
    Close();
    if (path.isEmpty() || !AsksForReadingOnly(mode))
        return false;
    InitialiseGsf();

    // Only a regular file is read, opened so that a named pipe cannot make
    // the open wait; libgsf then reads the same open file.
    const QByteArray name = QFile::encodeName(path);
    const int fd = OpenRegularFile(name);
    if (fd < 0)
        return false;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
        ::close(fd);
        return false;
    }
    // The input closes the stream when it goes.
    GsfObjectRef<GsfInput> source(gsf_input_stdio_new_FILE(name.constData(), stream, FALSE));
    if (!source) {
        std::fclose(stream);
        return false;
    }
    GError* error = nullptr;
    GsfObjectRef<GsfInfile> root(gsf_infile_msole_new(source.get(), &error));
    if (error)
        g_error_free(error);
    if (!root)
        return false;

    auto state = std::make_unique<State>();
    state->stack.push_back(Storage{std::move(root), {}, {}});
    state_ = std::move(state);
    path_ = path;
    return true;
}

bool utSSFile::Create(const QString& path, unsigned mode)
{
    Close();
    lastError_.clear();
    if (path.isEmpty() || AsksForReadingOnly(mode))
        return false;
    if (!(mode & STGM_CREATE) && QFileInfo::exists(path))
        return false;
    InitialiseGsf();

    auto state = std::make_unique<State>();
    // Opening the target now fails early when its folder cannot take it.
    if (!state->target.Open(path, CDiskFile::Mode::write)) {
        lastError_ = dz::util::SaveFailureText(state->target.Failure());
        return false;
    }
    state->sink = GsfObjectRef<GsfOutput>(NewDiskFileOutput(state->target));
    if (!state->sink)
        return false;
    GsfObjectRef<GsfOutfile> root(gsf_outfile_msole_new(state->sink.get()));
    if (!root)
        return false;
    state->writing = true;
    state->uncaughtAtCreate = std::uncaught_exceptions();
    state->stack.push_back(Storage{{}, std::move(root), {}});
    state_ = std::move(state);
    path_ = path;
    return true;
}

bool utSSFile::OpenStorage(const QString& name, unsigned mode)
{
    if (!state_ || state_->writing || !AsksForReadingOnly(mode))
        return false;
    GsfObjectRef<GsfInput> child = ReadChild(state_->Current(), name);
    if (!child || !IsStorage(child.get()))
        return false;
    state_->stack.push_back(Storage{GsfObjectRef<GsfInfile>::Share(GSF_INFILE(child.get())), {}, {}});
    return true;
}

bool utSSFile::CreateStorage(const QString& name, bool makeCurrent, unsigned mode)
{
    if (!state_ || !state_->writing || AsksForReadingOnly(mode))
        return false;
    GsfObjectRef<GsfOutput> child = NewChild(state_->Current(), name, true);
    if (!child)
        return false;
    // The parent keeps its own reference, so a child that is not made
    // current stays in the file, empty.
    if (makeCurrent)
        state_->stack.push_back(Storage{{}, GsfObjectRef<GsfOutfile>::Share(GSF_OUTFILE(child.get())), {}});
    return true;
}

bool utSSFile::CloseStorage()
{
    if (!state_ || state_->stack.size() <= 1)
        return false;
    state_->stack.pop_back();
    return true;
}

bool utSSFile::OpenStream(const QString& name, COleStreamFile& stream, unsigned mode)
{
    if (!state_ || state_->writing || !AsksForReadingOnly(mode))
        return false;
    GsfObjectRef<GsfInput> child = ReadChild(state_->Current(), name);
    if (!child || IsStorage(child.get()))
        return false;
    GsfInput* input = child.get();
    g_object_ref(input);
    stream.AttachInput(input);
    return true;
}

bool utSSFile::CreateStream(const QString& name, COleStreamFile& stream, unsigned mode)
{
    if (!state_ || !state_->writing || AsksForReadingOnly(mode))
        return false;
    GsfObjectRef<GsfOutput> child = NewChild(state_->Current(), name, false);
    if (!child)
        return false;
    GsfOutput* output = child.get();
    g_object_ref(output);
    // The stream stops taking bytes once the disk refused one, wherever
    // libgsf had put them.
    auto shared = std::make_shared<CompoundStreamOutput>(
        output, [sink = state_->sink.get()] { return DiskFileOutputFailed(sink); });
    stream.AttachOutput(shared);
    state_->streams.push_back(std::move(shared));
    return true;
}

bool utSSFile::Close()
{
    std::unique_ptr<State> state = std::move(state_);
    path_.clear();
    if (!state)
        return true;
    if (!state->writing) {
        while (!state->stack.empty())
            state->stack.pop_back();
        return true;
    }

    // A stream's size and sectors are settled when it is ended, so every
    // stream must end before the directory is written.
    bool ok = true;
    for (const auto& stream : state->streams)
        ok = stream->Close() && ok;
    GsfOutput* root = GSF_OUTPUT(state->stack.front().output.get());
    ok = gsf_output_close(root) && ok;
    while (!state->stack.empty())
        state->stack.pop_back();
    state->streams.clear();

    // A write the device refused fails the commit too, even where libgsf
    // went on as if it had been taken.
    if (ok && state->target.Commit())
        return true;
    state->target.Abort();
    lastError_ = state->target.Failure().Failed() ? dz::util::SaveFailureText(state->target.Failure())
                                                   : DiskFileOutputError(state->sink.get());
    return false;
}

void utSSFile::Abandon()
{
    if (!state_ || !state_->writing) {
        Close();
        return;
    }
    std::unique_ptr<State> state = std::move(state_);
    path_.clear();
    for (const auto& stream : state->streams)
        stream->Discard();
    // The root must be ended before it is released; its bytes are dropped.
    gsf_output_close(GSF_OUTPUT(state->stack.front().output.get()));
    state->stack.clear();
    state->streams.clear();
    state->target.Abort();
}

namespace {

// The first bytes of a regular file; empty for anything else, which is
// never opened in a way that could wait (a named pipe).
QByteArray Head(const QString& path)
{
    const int fd = OpenRegularFile(QFile::encodeName(path));
    if (fd < 0)
        return {};
    char bytes[sizeof kSignature] = {};
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    return got > 0 ? QByteArray(bytes, got) : QByteArray();
}

} // namespace

bool utSSFile::IsStorageFile(const QString& path)
{
    return Head(path) == QByteArray(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
}

bool utSSFile::LooksLikeStorageFile(const QString& path)
{
    const QByteArray head = Head(path);
    int same = 0;
    for (qsizetype i = 0; i < head.size(); ++i)
        same += static_cast<unsigned char>(head[i]) == kSignature[i] ? 1 : 0;
    return same * 2 >= static_cast<int>(sizeof kSignature);
}
