#pragma once
// A project file held in memory: the streams the project file's writer
// wrote, by their path of storage and stream names. A script run and the
// material form keep the project as it was before the change and after it
// in two of these, to compare them and to put either one back
// (umProjectChangeState).
//
// CONTRACT
// - Names are compared without regard to case, as in the compound file.
// - Two snapshots are equal when they hold the same streams with the same
//   bytes: then the project file would hold the same bytes too.
// - MemoryProjectStorage writes into its snapshot (Create empties it) or
//   reads from it (Open); Abandon empties what was written.

#include "project/ProjectStorage.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>

class DZ_EXPORT ProjectSnapshot {
public:
    // path: the storage names and the stream name joined by "/".
    std::map<QString, QByteArray> streams;
    std::set<QString> storages;

    std::int64_t ByteSize() const;
    friend bool operator==(const ProjectSnapshot&, const ProjectSnapshot&) = default;
};

class DZ_EXPORT MemoryProjectStorage : public ProjectStorage {
public:
    MemoryProjectStorage() = default;
    // For reading the snapshot.
    explicit MemoryProjectStorage(ProjectSnapshot snapshot) : snapshot_(std::move(snapshot)) {}

    // The path is not used: the snapshot is the file.
    bool Create(const QString& path) override;
    bool Open(const QString& path) override;
    bool CreateStorage(const QString& name) override;
    bool OpenStorage(const QString& name) override;
    bool CloseStorage() override;
    std::unique_ptr<ProjectStream> CreateStream(const QString& name) override;
    std::unique_ptr<ProjectStream> OpenStream(const QString& name) override;
    bool Close() override;
    void Abandon() override;

    const ProjectSnapshot& Snapshot() const { return snapshot_; }
    ProjectSnapshot TakeSnapshot() { return std::move(snapshot_); }

private:
    QString PathOf(const QString& name) const;

    ProjectSnapshot snapshot_;
    QStringList current_;
    bool writing_ = false;
};
