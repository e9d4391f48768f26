#pragma once
// Keeps the machining data of a 3D-machining product's project file: its
// material block, and from the first machining set the relief, the
// machined boundary and the roughing, finishing and cut-out toolpaths.
// Constructed with the path, it reads the file at once; the import then
// takes over what it holds (or nothing, when ReadFailed).
//
// CONTRACT
// - Accepted: version 1, a "ProductId" of 5, 6 or 9 and a "MajorVersion"
//   below 2; anything else fails with code 3, detail 200.
// - A machining count of 0 reads nothing and succeeds; above 4 (or below
//   0) fails; only the first set is read. Each of its streams starts with
//   version 1: another version shows string 506 and fails.
// - What was read before a failure is dropped with the reader.

#include "project/ioK3dFile.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class mcToolpath;
class rlfDrawableRelief;
class vdContourGroup;

class DZ_EXPORT ioK3dDataReader : public ioK3dFile {
public:
    static constexpr int kMaxMachiningSets = 4;

    ioK3dDataReader(const QString& path, mcMaterialBlock* block);
    ~ioK3dDataReader() override;

    bool DoSerialize(int version, const utParameterList& info, bool& reported) override;
    bool ReadMachiningData(utSSFile& file, int version, int count) override;

    bool ReadFailed() const { return readFailed_; }
    const std::vector<std::unique_ptr<mcToolpath>>& Toolpaths() const { return toolpaths_; }
    std::vector<std::unique_ptr<mcToolpath>> TakeToolpaths() { return std::move(toolpaths_); }
    const rlfDrawableRelief* Relief() const { return relief_.get(); }
    std::unique_ptr<rlfDrawableRelief> TakeRelief();
    const vdContourGroup* Boundary() const { return boundary_.get(); }
    std::unique_ptr<vdContourGroup> TakeBoundary();
    int SideValue() const { return sideValue_; }

private:
    bool readFailed_ = false;
    std::vector<std::unique_ptr<mcToolpath>> toolpaths_;
    std::unique_ptr<rlfDrawableRelief> relief_;
    std::unique_ptr<vdContourGroup> boundary_;
    int sideValue_ = 0;
};
