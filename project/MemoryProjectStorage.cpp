/*
 * Keeps a project's storages and streams in memory, keyed by path, instead of in a file on disk.
 * Create or Open sets the mode and returns to the root; CreateStorage or OpenStorage then goes one
 * level down, CloseStorage one level up, and a stream is found by the current path plus its name.
 * Written bytes reach the snapshot only in the stream's Close, so streams have to be closed before
 * the snapshot is taken or compared.
 */
#include "project/MemoryProjectStorage.h"

#include "platform/CMemFile.h"

namespace {

// A stream read from the snapshot, or written into it when it closes.
class MemoryStream : public ProjectStream {
public:
    // Reading.
    explicit MemoryStream(const QByteArray& bytes) : file_(bytes) {}
    // Writing: the bytes go to the target on Close.
    explicit MemoryStream(QByteArray* target) : target_(target) {}

    std::int64_t Read(void* buffer, std::int64_t count) override { return file_.Read(buffer, count); }
    void Write(const void* buffer, std::int64_t count) override { file_.Write(buffer, count); }
    std::int64_t GetPosition() const override { return file_.GetPosition(); }
    std::int64_t GetLength() const override { return file_.GetLength(); }
    bool Close() override
    {
        if (target_ != nullptr)
            *target_ = file_.Data();
        // Cleared so that a second Close does not write again through a pointer whose entry may be
        // gone by then.
        target_ = nullptr;
        return true;
    }

private:
    CMemFile file_;
    QByteArray* target_ = nullptr;
};

} // namespace

std::int64_t ProjectSnapshot::ByteSize() const
{
    std::int64_t size = 0;
    // Paths count two bytes a character: "a/b" with 10 bytes of data gives 3 * 2 + 10 = 16. The
    // storages set is not counted.
    for (const auto& [path, bytes] : streams)
        size += path.size() * 2 + bytes.size();
    return size;
}

QString MemoryProjectStorage::PathOf(const QString& name) const
{
    QStringList parts = current_;
    parts.append(name);
    // Inside storage "Data" the name "Sheet" gives "data/sheet"; the lower-casing here is what
    // makes names match without regard to case.
    return parts.join(QLatin1Char('/')).toLower();
}

bool MemoryProjectStorage::Create(const QString&)
{
    snapshot_ = {};
    current_.clear();
    writing_ = true;
    return true;
}

bool MemoryProjectStorage::Open(const QString&)
{
    // The snapshot is left alone, so what was just written can be read back from the same object.
    current_.clear();
    writing_ = false;
    return true;
}

bool MemoryProjectStorage::CreateStorage(const QString& name)
{
    if (!writing_)
        return false;
    snapshot_.storages.insert(PathOf(name));
    current_.append(name);
    return true;
}

bool MemoryProjectStorage::OpenStorage(const QString& name)
{
    if (writing_ || snapshot_.storages.count(PathOf(name)) == 0)
        return false;
    current_.append(name);
    return true;
}

bool MemoryProjectStorage::CloseStorage()
{
    if (current_.isEmpty())
        return false;
    current_.removeLast();
    return true;
}

std::unique_ptr<ProjectStream> MemoryProjectStorage::CreateStream(const QString& name)
{
    if (!writing_)
        return nullptr;
    // The entry is made at once, so a stream that gets no bytes still exists. Adding other streams
    // does not move it, as map nodes stay put, but Create, Abandon or TakeSnapshot must wait until
    // the writer is closed.
    return std::make_unique<MemoryStream>(&snapshot_.streams[PathOf(name)]);
}

std::unique_ptr<ProjectStream> MemoryProjectStorage::OpenStream(const QString& name)
{
    if (writing_)
        return nullptr;
    const auto found = snapshot_.streams.find(PathOf(name));
    if (found == snapshot_.streams.end())
        return nullptr;
    return std::make_unique<MemoryStream>(found->second);
}

bool MemoryProjectStorage::Close()
{
    current_.clear();
    return true;
}

void MemoryProjectStorage::Abandon()
{
    // A snapshot opened for reading stays whole; only a written one is dropped.
    if (writing_)
        snapshot_ = {};
    current_.clear();
}
