/*
 * Walks the storages of a 3D project file in a fixed order and hands each section to a virtual
 * method that a derived class may override. Open runs the walk and turns its failures into one
 * message and a false result. Inside the walk a failure is thrown as a code and a detail number,
 * which leaves nested storages at once while their closers still run. The file-info record is
 * checked and accepted first, so no section is read from a refused file.
 */
#include "project/ioK3dFile.h"

#include "machining/mcMaterialBlock.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/utClassData.h"
#include "util/utParameterList.h"
#include "util/utSSFile.h"

#include <new>

namespace {

constexpr unsigned kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// The string of failure code 1; codes 1 to 5 follow it.
constexpr int kFirstCodeString = 500;

// Where the walk stopped, as the message's code and detail.
struct WalkFailure {
    int code;
    int detail;
};

// The entries the file-info record must hold, with their types.
struct Required {
    const char* name;
    utParameterType type;
};
constexpr Required kInfoEntries[] = {
    {"ParametersVersion", utp_Int}, {"ProgramName", utp_String}, {"ProgramVersion", utp_String},
    {"BuildDate", utp_String},      {"Author", utp_String},      {"ProductId", utp_Int},
    {"MajorVersion", utp_Int},      {"MinorVersion", utp_Int},
};

QString Name(const char* text)
{
    return QString::fromLatin1(text);
}

// Opens the child storage for the body and closes it after, whatever the
// body does; false when there is no such storage.
template <class Body>
bool InStorage(utSSFile& file, const char* name, Body body)
{
    if (!file.OpenStorage(Name(name), kReadMode))
        return false;
    // The destructor also runs when the body throws. Each level is thus left in turn, and the next
    // sibling storage is looked up from the right parent.
    struct Closer {
        utSSFile& file;
        ~Closer() { file.CloseStorage(); }
    } closer{file};
    body();
    return true;
}

} // namespace

ioK3dFile::ioK3dFile() = default;
ioK3dFile::~ioK3dFile() = default;

// Refuses every file, so a derived class must override this to read anything. Setting reported to
// true tells the walk that the user has already seen a message.
bool ioK3dFile::DoSerialize(int, const utParameterList&, bool& reported)
{
    reported = false;
    return false;
}

// The defaults accept a section without looking at its contents, so a derived class overrides only
// the ones it needs.
bool ioK3dFile::ReadReliefData(utSSFile&, int, int, bool) { return true; }
bool ioK3dFile::ReadTriangleModelData(utSSFile&, int, int) { return true; }
bool ioK3dFile::ReadMachiningData(utSSFile&, int, int) { return true; }
bool ioK3dFile::ReadRotaryMachiningData(utSSFile&, int, int) { return true; }
bool ioK3dFile::ReadClassData(std::unique_ptr<utClassData>) { return true; }
bool ioK3dFile::ReadMaterialData(utSSFile&) { return true; }
bool ioK3dFile::ReadApplicationData(utSSFile&) { return true; }

void ioK3dFile::ShowError(int code, int detail)
{
    const std::optional<QString> text =
        code >= kCannotOpenForReading && code <= kReadError ? dz::resources::FindResourceString(kFirstCodeString + code) : std::nullopt;
    dz::util::MessageBoxText((text ? *text : QStringLiteral("Internal Error")) + QStringLiteral("\r\n\r\n") +
                       path_.toHtmlEscaped() + QStringLiteral("\r\n[%1]").arg(detail),
                   MB_OK);
}

// False means only that the stream could not be opened; an error while reading leaves as an
// exception. The archive is declared after the stream it reads from and is therefore destroyed
// before it.
bool ioK3dFile::ReadStream(utSSFile& file, const QString& name, const std::function<void(CArchive&)>& read)
{
    COleStreamFile stream;
    if (!file.OpenStream(name, stream, kReadMode))
        return false;
    CArchive ar(stream, CArchive::load);
    read(ar);
    return true;
}

bool ioK3dFile::Open(const QString& path, mcMaterialBlock* block)
{
    path_ = path;
    // Cleared first, so a failed open does not leave the record of an earlier file behind.
    info_.reset();
    utSSFile file;
    if (!file.Open(path, kReadMode)) {
        ShowError(kCannotOpenForReading, 100);
        return false;
    }
    bool ok = false;
    try {
        // WalkFailure is not derived from std::exception and needs its own handler. In both
        // handlers ok keeps its false value, and control still reaches the Close below.
        ok = Walk(file, block);
    } catch (const WalkFailure& failure) {
        // Code 0 marks a refusal that the derived class has already reported, so no second message
        // is shown.
        if (failure.code != 0)
            ShowError(failure.code, failure.detail);
    } catch (const std::exception&) {
        // A damaged stream, a class's own refusal, allocation.
        ShowError(kReadError, 1);
    }
    file.Close();
    return ok;
}

bool ioK3dFile::Walk(utSSFile& file, mcMaterialBlock* block)
{
    const auto fail = [](int code, int detail) { throw WalkFailure{code, detail}; };

    int version = 0;
    std::unique_ptr<utParameterList> info;
    if (!ReadStream(file, Name("Version"), [&](CArchive& ar) {
            ar >> version;
            info = ar.ReadOwned<utParameterList>();
        }))
        fail(kReadError, 300);
    if (!info)
        fail(kBadVersion, 200);
    // Each entry must be present with the listed type, so DoSerialize can rely on them; a file
    // lacking one is refused as a bad version.
    for (const Required& entry : kInfoEntries)
        if (!info->Has(Name(entry.name), entry.type))
            fail(kBadVersion, 200);
    // Stored before DoSerialize is asked, so the record stays available even when the file is then
    // refused.
    info_ = std::move(info);
    bool reported = false;
    if (!DoSerialize(version, *info_, reported))
        fail(reported ? 0 : kBadVersion, 200);

    // Without a block to fill, the whole section is skipped, and ReadMaterialData is not called
    // either. A missing storage or block stream is no error, and the caller's block then keeps its
    // values.
    if (block != nullptr)
        InStorage(file, "MaterialData", [&] {
            ReadStream(file, Name("MaterialBlock"), [&](CArchive& ar) {
                int unused = 0;
                ar >> unused;
                std::unique_ptr<mcMaterialBlock> read = ar.ReadOwned<mcMaterialBlock>();
                if (read)
                    block->Copy(*read);
            });
            if (!ReadMaterialData(file))
                fail(kReadError, 1700);
        });

    InStorage(file, "ModelData", [&] {
        // Both model sections are optional, but one that exists must have its info stream: a
        // missing ReliefInfo fails with detail 600, a missing TriangleModelInfo with 800. A
        // section its handler refuses gives 801 in either case.
        InStorage(file, "ReliefData", [&] {
            int a = 0, b = 0;
            bool c = false;
            if (!ReadStream(file, Name("ReliefInfo"), [&](CArchive& ar) { ar >> a >> b >> c; }))
                fail(kReadError, 600);
            if (!ReadReliefData(file, a, b, c))
                fail(kReadError, 801);
        });
        InStorage(file, "TriangleModelData", [&] {
            int a = 0, b = 0;
            if (!ReadStream(file, Name("TriangleModelInfo"), [&](CArchive& ar) { ar >> a >> b; }))
                fail(kReadError, 800);
            if (!ReadTriangleModelData(file, a, b))
                fail(kReadError, 801);
        });
    });

    InStorage(file, "MachiningData", [&] {
        int machiningVersion = 0, count = 0;
        // Here a missing info stream only skips the section, unlike in the model data. The order
        // of the condition matters: the handler runs only after its version and count were read.
        // The rotary section below follows the same pattern.
        if (ReadStream(file, Name("MachiningDataInfo"), [&](CArchive& ar) { ar >> machiningVersion >> count; }) &&
            !ReadMachiningData(file, machiningVersion, count))
            fail(kReadError, 1200);
    });

    InStorage(file, "RotaryMachiningData", [&] {
        int a = 0, b = 0;
        if (ReadStream(file, Name("RotaryMachiningDataInfo"), [&](CArchive& ar) { ar >> a >> b; }) &&
            !ReadRotaryMachiningData(file, a, b))
            fail(kReadError, 1200);
    });

    InStorage(file, "ClassData", [&] {
        std::unique_ptr<utClassData> data;
        // The handler takes ownership of the record, which may be null when the stream held no
        // object; it is called only if the stream was opened.
        if (ReadStream(file, Name("DefaultData"), [&](CArchive& ar) {
                int unused = 0;
                ar >> unused;
                data = ar.ReadOwned<utClassData>();
            }) &&
            !ReadClassData(std::move(data)))
            fail(kReadError, 1410);
    });

    bool application = false;
    InStorage(file, "ApplicationData", [&] {
        application = true;
        if (!ReadApplicationData(file))
            fail(kReadError, 1900);
    });
    // This is the one storage that must exist: its absence fails with detail 1800, while a refusal
    // by its handler fails with 1900. As it comes last, the other sections have been handled by
    // then.
    if (!application)
        fail(kReadError, 1800);
    return true;
}
