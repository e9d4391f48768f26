#pragma once
// A file on disk as an archive stream. Writing goes to a temporary file in the
// same folder that replaces the target only on Commit (a SaveFile), so a
// failed save never destroys the previous file.

#include "platform/CFile.h"
#include "platform/Export.h"
#include "platform/SaveFile.h"

#include <QString>

#include <memory>

class QFile;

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
    // Write mode: the first step of the save that failed, with the
    // system's error number.
    dz::platform::SaveFailure Failure() const;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() const override;
    std::int64_t GetLength() const override;
    // Moves to a position (past the end too: a gap written over later
    // reads as zeros); false when the file cannot move there.
    bool Seek(std::int64_t position);

private:
    std::unique_ptr<QFile> reading_;
    std::unique_ptr<dz::platform::SaveFile> writing_;
    dz::platform::SaveFailure failure_;
    // Write mode: where the last hand-over to the device ended.
    std::int64_t writebackMark_ = 0;
};
