#pragma once
// An in-memory byte stream over a QByteArray: clipboard data, undo snapshots
// and tests.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <QByteArray>

class DZ_EXPORT CMemFile : public CFile {
public:
    CMemFile() = default;
    // Reads start at the beginning of the given bytes.
    explicit CMemFile(QByteArray bytes) : data_(std::move(bytes)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() const override { return position_; }
    std::int64_t GetLength() const override { return data_.size(); }

    void SeekToBegin() { position_ = 0; }
    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
    std::int64_t position_ = 0;
};
