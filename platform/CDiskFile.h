#pragma once
// A file on disk as an archive stream. Writing goes to a temporary file in the
// same folder that replaces the target only on Commit, so a failed save never
// destroys the previous file.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class QFileDevice;

class DZ_EXPORT CDiskFile : public CFile {
public:
    enum class Mode { read, write };

    CDiskFile();
    ~CDiskFile() override;

    // Returns false, with a readable reason in *error, when the file cannot
    // be opened.
    bool Open(const QString& path, Mode mode, QString* error = nullptr);
    // Write mode: puts the written bytes in place of the target. False when
    // anything failed; the old file is then untouched.
    bool Commit(QString* error = nullptr);
    // Write mode: drops what was written; the old file stays.
    void Abort();
    bool IsOpen() const;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() const override;
    std::int64_t GetLength() const override;
    // Moves to a position (past the end too: a gap written over later
    // reads as zeros); false when the file cannot move there.
    bool Seek(std::int64_t position);

private:
    void StartWritebackOfWritten();

    std::unique_ptr<QFileDevice> device_;
    Mode mode_ = Mode::read;
    // Write mode: the bytes before this offset are already on their way to
    // the device.
    std::int64_t writebackStart_ = 0;
};
