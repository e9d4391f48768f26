/*
 * Adapts a compound file and its streams to the interfaces that the project code reads and writes
 * through. The storage forwards each call to one utSSFile and adds only the access mode, so
 * writing and reading differ by which of the two modes is passed. A stream handed out here owns
 * its compound-file stream and reaches the caller only after that stream was created or opened.
 */
#include "project/ProjectStorage.h"

#include "platform/COleStreamFile.h"
#include "util/utSSFile.h"

namespace {

constexpr unsigned kWriteMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr unsigned kReadMode = STGM_SHARE_EXCLUSIVE | STGM_READ;

// Passes everything on to the compound file's stream, whose windows it
// lends to the archive as its own.
class CompoundStream : public ProjectStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override { return stream.Read(buffer, count); }
    void Write(const void* buffer, std::int64_t count) override { stream.Write(buffer, count); }
    std::int64_t GetPosition() const override { return stream.GetPosition(); }
    std::int64_t GetLength() const override { return stream.GetLength(); }
    bool Close() override
    {
        // The lent windows belong to the inner stream, so they are taken back before it closes;
        // otherwise an archive could still reach them afterwards.
        LendWindows(nullptr, nullptr);
        return stream.Close();
    }
    void LendWindows(Window* read, Window* write)
    {
        LendReadWindow(read);
        LendWriteWindow(write);
    }

    // Public so that CompoundStorage can have the file create or open it in place.
    COleStreamFile stream;
};

class CompoundStorage : public ProjectStorage {
public:
    bool Create(const QString& path) override { return file_.Create(path, kWriteMode); }
    bool Open(const QString& path) override { return file_.Open(path, kReadMode); }
    bool CreateStorage(const QString& name) override { return file_.CreateStorage(name, true, kWriteMode); }
    bool OpenStorage(const QString& name) override { return file_.OpenStorage(name, kReadMode); }
    bool CloseStorage() override { return file_.CloseStorage(); }
    std::unique_ptr<ProjectStream> CreateStream(const QString& name) override
    {
        auto stream = std::make_unique<CompoundStream>();
        if (!file_.CreateStream(name, stream->stream, kWriteMode))
            return nullptr;
        // Only the write window is lent here, and only the read window in OpenStream, to match the
        // mode each stream was opened in.
        stream->LendWindows(nullptr, stream->stream.WriteWindow());
        return stream;
    }
    std::unique_ptr<ProjectStream> OpenStream(const QString& name) override
    {
        auto stream = std::make_unique<CompoundStream>();
        if (!file_.OpenStream(name, stream->stream, kReadMode))
            return nullptr;
        stream->LendWindows(stream->stream.ReadWindow(), nullptr);
        return stream;
    }
    bool Close() override { return file_.Close(); }
    void Abandon() override { file_.Abandon(); }
    QString ErrorText() const override { return file_.LastError(); }

private:
    utSSFile file_;
};

} // namespace

ProjectStorage::~ProjectStorage() = default;

std::unique_ptr<ProjectStorage> dz::project::MakeCompoundProjectStorage()
{
    return std::make_unique<CompoundStorage>();
}
