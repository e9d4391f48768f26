#pragma once
// The walk of the 3D-machining product's project files (".k3d"): compound
// files of a "Version" stream, optional "MaterialData", "ModelData",
// "MachiningData", "RotaryMachiningData" and "ClassData" storages and a
// required "ApplicationData" storage. The walk hands each part to a
// handler that a reader overrides (ioK3dDataReader keeps the machining
// data); a failure shows one message naming the code, the file and where
// the walk stopped.
//
// CONTRACT
// - The file is only read. Every failure closes it; what the handlers kept
//   is the reader's to drop.
// - A damaged stream (too short, a count beyond its bytes, an object of the
//   wrong class) is code 5 ("error reading data") with detail 1; a missing
//   "Version" stream and a failed relief handler are reading failures too
//   (code 5), not writing failures.
// - Messages: string 500 + code, a blank line, the file and "[detail]".

#include "platform/Export.h"

#include <QString>

#include <functional>
#include <memory>

class CArchive;
class mcMaterialBlock;
class utClassData;
class utParameterList;
class utSSFile;

class DZ_EXPORT ioK3dFile {
public:
    // Failure codes: the string of each is 500 + code.
    enum Code { kCannotOpenForReading = 1, kCannotOpenForWriting = 2, kBadVersion = 3, kWriteError = 4,
                kReadError = 5 };

    ioK3dFile();
    virtual ~ioK3dFile();
    ioK3dFile(const ioK3dFile&) = delete;
    ioK3dFile& operator=(const ioK3dFile&) = delete;

    // True when the whole walk succeeded. A block given receives the file's
    // material.
    bool Open(const QString& path, mcMaterialBlock* block);

    // The file's version and its info record; `reported` tells the walk
    // that the override has shown its own message. The base refuses.
    virtual bool DoSerialize(int version, const utParameterList& info, bool& reported);
    // The handlers of the parts, called with the current storage being the
    // part's; the base ones read nothing and succeed.
    virtual bool ReadReliefData(utSSFile& file, int a, int b, bool c);
    virtual bool ReadTriangleModelData(utSSFile& file, int a, int b);
    virtual bool ReadMachiningData(utSSFile& file, int version, int count);
    virtual bool ReadRotaryMachiningData(utSSFile& file, int a, int b);
    // The base deletes the data.
    virtual bool ReadClassData(std::unique_ptr<utClassData> data);
    virtual bool ReadMaterialData(utSSFile& file);
    virtual bool ReadApplicationData(utSSFile& file);
    virtual void ShowError(int code, int detail);

    const QString& Path() const { return path_; }
    const utParameterList* FileInfo() const { return info_.get(); }

protected:
    // Opens the stream of that name in the current storage and runs the
    // reading on an archive over it; false when the stream is missing.
    // Reading failures throw (ArchiveException).
    static bool ReadStream(utSSFile& file, const QString& name, const std::function<void(CArchive&)>& read);

private:
    bool Walk(utSSFile& file, mcMaterialBlock* block);

    QString path_;
    std::unique_ptr<utParameterList> info_;
};
