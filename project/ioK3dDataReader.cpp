/*
 * Reads the first machining set of a 3D project file into members that the caller can inspect or
 * take over. The constructor starts the base class's walk over the file, which calls back
 * DoSerialize to accept or refuse the file and later ReadMachiningData to load the set. The Take
 * methods move ownership out, so what they return is no longer held here.
 */
#include "project/ioK3dDataReader.h"

#include "geometry/vdContourGroup.h"
#include "machining/mcToolpath.h"
#include "output/rlfDrawableRelief.h"
#include "platform/CArchive.h"
#include "util/MessageBoxes.h"
#include "util/utParameterList.h"
#include "util/utSSFile.h"

namespace {

constexpr unsigned kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// "Archivo escrito por una versión posterior no compatible con ésta".
constexpr int kLaterVersion = 506;
constexpr int kStreamVersion = 1;

} // namespace

ioK3dDataReader::ioK3dDataReader(const QString& path, mcMaterialBlock* block)
{
    // The walk must start in this body and not in the base constructor: only now are the members
    // built and do virtual calls reach this class's overrides.
    readFailed_ = !Open(path, block);
}

ioK3dDataReader::~ioK3dDataReader() = default;

std::unique_ptr<rlfDrawableRelief> ioK3dDataReader::TakeRelief()
{
    return std::move(relief_);
}

std::unique_ptr<vdContourGroup> ioK3dDataReader::TakeBoundary()
{
    return std::move(boundary_);
}

bool ioK3dDataReader::DoSerialize(int version, const utParameterList& info, bool& reported)
{
    reported = false;
    const int product = info.GetInt(QStringLiteral("ProductId"), 0);
    // For example, product 5 with MajorVersion 1 is accepted and with MajorVersion 2 refused. As
    // reported stays false, the base class shows the message for a refusal.
    return version == 1 && (product == 5 || product == 6 || product == 9) &&
           info.GetInt(QStringLiteral("MajorVersion"), 0) < 2;
}

bool ioK3dDataReader::ReadMachiningData(utSSFile& file, int version, int count)
{
    if (version != 1 || count < 0 || count > kMaxMachiningSets)
        return false;
    if (count == 0)
        return true;
    if (!file.OpenStorage(QStringLiteral("MachiningData_%1").arg(0), kReadMode))
        return false;
    // Leaves the set's storage on each return below and also when a stream throws, so the file is
    // back at the parent level for the caller.
    struct Closer {
        utSSFile& file;
        ~Closer() { file.CloseStorage(); }
    } closer{file};

    bool later = false;
    // Each stream starts with its version; a later one is said once.
    const auto versioned = [&](const QString& name, const std::function<void(CArchive&)>& read) {
        return ReadStream(file, name, [&](CArchive& ar) {
            int streamVersion = 0;
            ar >> streamVersion;
            // ReadStream still returns true when the version differs, so the flag is what carries
            // the refusal out and must be checked after each stream.
            if (streamVersion != kStreamVersion) {
                later = true;
                return;
            }
            read(ar);
        });
    };
    const auto laterVersion = [&] {
        dz::util::MessageBoxById(kLaterVersion, MB_OK);
        return false;
    };
    // The result is ignored, so a missing relief stream is no error and relief_ stays null. The
    // boundary and the toolpath streams are treated the same way; only MachiningSideInfo must
    // exist.
    versioned(QStringLiteral("Relief"), [&](CArchive& ar) { relief_ = ar.ReadOwned<rlfDrawableRelief>(); });
    if (later)
        return laterVersion();
    versioned(QStringLiteral("Boundary"), [&](CArchive& ar) { boundary_ = ar.ReadOwned<vdContourGroup>(); });
    if (later)
        return laterVersion();
    for (const char* name : {"Roughing_0", "Finishing_0", "CutOut_0"}) {
        versioned(QString::fromLatin1(name), [&](CArchive& ar) {
            std::unique_ptr<mcToolpath> toolpath;
            ar >> toolpath;
            // Empty entries are skipped, so a position in the list does not tell the kind: without
            // a roughing toolpath, the finishing one comes first.
            if (toolpath)
                toolpaths_.push_back(std::move(toolpath));
        });
        if (later)
            return laterVersion();
    }
    int last = -1;
    if (!versioned(QStringLiteral("MachiningSideInfo"), [&](CArchive& ar) {
            QString side;
            int unused = 0;
            ar >> side >> unused >> sideValue_ >> last;
        }))
        return false;
    if (later)
        return laterVersion();
    // The set counts as read only when the last value of the side record is 0.
    return last == 0;
}
