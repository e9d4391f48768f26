#pragma once
// Compound files for project-file tests: crafted from a list of storages
// and streams with bytes built by hand, streams read back from saved files,
// a storage that fails at a named step, and doubles of the owners of the
// "Toolpaths" streams.

#include "project/ProjectStorage.h"
#include "project/ProjectStreamOwner.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/utSSFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <string>
#include <vector>

// One storage of a crafted file: its streams by name and bytes.
struct CraftedStorage {
    QString name;
    std::vector<std::pair<QString, QByteArray>> streams;
};

inline bool WriteCompoundFile(const QString& path, const std::vector<CraftedStorage>& storages)
{
    constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    constexpr unsigned kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    utSSFile file;
    if (!file.Create(path, kCreate))
        return false;
    for (const CraftedStorage& storage : storages) {
        if (!file.CreateStorage(storage.name, true, kChild))
            return false;
        for (const auto& [name, bytes] : storage.streams) {
            COleStreamFile stream;
            if (!file.CreateStream(name, stream, kChild))
                return false;
            stream.Write(bytes.constData(), bytes.size());
            stream.Close();
        }
        file.CloseStorage();
    }
    return file.Close();
}

// The bytes of a stream of a saved file; "<missing>" when it is not there.
inline QByteArray ReadCompoundStream(const QString& path, const QString& storageName, const QString& streamName)
{
    utSSFile file;
    if (!file.Open(path, STGM_READ | STGM_SHARE_EXCLUSIVE))
        return "<missing>";
    if (!file.OpenStorage(storageName, STGM_READ | STGM_SHARE_EXCLUSIVE))
        return "<missing>";
    COleStreamFile stream;
    if (!file.OpenStream(streamName, stream, STGM_READ | STGM_SHARE_EXCLUSIVE))
        return "<missing>";
    QByteArray bytes(stream.GetLength(), '\0');
    stream.Read(bytes.data(), bytes.size());
    return bytes;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The program's compound file, made to fail where the test says: a storage
// or stream that cannot be made or found ("create:Name"), a stream that
// refuses its bytes ("write:Name"), or one that gives fewer bytes than it
// claims ("short:Name").
class FailingStorage : public ProjectStorage {
public:
    // `abandoned`, when given, is set when the file is dropped.
    explicit FailingStorage(std::string failure, bool* abandoned = nullptr)
        : failure_(std::move(failure)), abandoned_(abandoned), real_(dz::project::MakeCompoundProjectStorage())
    {
    }

    bool Create(const QString& path) override { return real_->Create(path); }
    bool Open(const QString& path) override { return real_->Open(path); }
    bool CreateStorage(const QString& name) override { return !Fails("create", name) && real_->CreateStorage(name); }
    bool OpenStorage(const QString& name) override { return !Fails("create", name) && real_->OpenStorage(name); }
    bool CloseStorage() override { return real_->CloseStorage(); }
    std::unique_ptr<ProjectStream> CreateStream(const QString& name) override
    {
        if (Fails("create", name))
            return nullptr;
        return Wrap(real_->CreateStream(name), name);
    }
    std::unique_ptr<ProjectStream> OpenStream(const QString& name) override
    {
        if (Fails("create", name))
            return nullptr;
        return Wrap(real_->OpenStream(name), name);
    }
    bool Close() override { return real_->Close(); }
    void Abandon() override
    {
        if (abandoned_ != nullptr)
            *abandoned_ = true;
        real_->Abandon();
    }

private:
    class Stream : public ProjectStream {
    public:
        Stream(std::unique_ptr<ProjectStream> inner, bool refuseWrites, bool shortReads)
            : inner_(std::move(inner)), refuseWrites_(refuseWrites), shortReads_(shortReads)
        {
        }
        std::int64_t Read(void* buffer, std::int64_t count) override
        {
            return shortReads_ ? 0 : inner_->Read(buffer, count);
        }
        void Write(const void* buffer, std::int64_t count) override
        {
            if (refuseWrites_)
                throw ArchiveException(ArchiveException::Cause::writeFailed, "the test refuses the bytes");
            inner_->Write(buffer, count);
        }
        std::int64_t GetPosition() const override { return inner_->GetPosition(); }
        std::int64_t GetLength() const override { return inner_->GetLength(); }
        bool Close() override { return inner_->Close(); }

    private:
        std::unique_ptr<ProjectStream> inner_;
        bool refuseWrites_;
        bool shortReads_;
    };

    bool Fails(const char* kind, const QString& name) const { return failure_ == std::string(kind) + ":" + name.toStdString(); }
    std::unique_ptr<ProjectStream> Wrap(std::unique_ptr<ProjectStream> stream, const QString& name) const
    {
        if (!stream)
            return nullptr;
        return std::make_unique<Stream>(std::move(stream), Fails("write", name), Fails("short", name));
    }

    std::string failure_;
    bool* abandoned_;
    std::unique_ptr<ProjectStorage> real_;
};

// An owner of a "Toolpaths" stream: stores a few bytes of its own, stages
// what it loads, and may throw on either side.
class StreamOwnerDouble : public ProjectStreamOwner {
public:
    explicit StreamOwnerDouble(std::int32_t value) : value(value) {}
    void Store(const KorvaneCadDoc&, CArchive& ar) override
    {
        if (throwOnStore)
            throw StringException("owner refuses to store");
        ar << value;
    }
    void Load(CArchive& ar) override
    {
        std::int32_t read = 0;
        ar >> read;
        if (throwOnLoad)
            throw StringException("owner refuses to load");
        staged = read;
        ++loads;
    }
    void CommitLoad(KorvaneCadDoc&) override
    {
        value = staged;
        ++commits;
    }
    void DiscardLoad() override { ++discards; }

    std::int32_t value;
    std::int32_t staged = 0;
    bool throwOnStore = false;
    bool throwOnLoad = false;
    int loads = 0;
    int commits = 0;
    int discards = 0;
};

// Registers three owner doubles while it lives.
class RegisteredStreamOwners {
public:
    RegisteredStreamOwners() : owners{StreamOwnerDouble(11), StreamOwnerDouble(12), StreamOwnerDouble(13)}
    {
        for (int i = 0; i < kToolpathStreamCount; ++i)
            previous_[i] = dz::project::SetProjectStreamOwner(static_cast<ToolpathStream>(i), &owners[i]);
    }
    ~RegisteredStreamOwners()
    {
        for (int i = 0; i < kToolpathStreamCount; ++i)
            dz::project::SetProjectStreamOwner(static_cast<ToolpathStream>(i), previous_[i]);
    }
    RegisteredStreamOwners(const RegisteredStreamOwners&) = delete;
    RegisteredStreamOwners& operator=(const RegisteredStreamOwners&) = delete;

    std::array<StreamOwnerDouble, kToolpathStreamCount> owners;

private:
    std::array<ProjectStreamOwner*, kToolpathStreamCount> previous_{};
};
