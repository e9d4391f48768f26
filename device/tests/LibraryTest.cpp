// The two built libraries as the program meets them: loaded by absolute
// path, exporting only their entry points, linking neither Qt nor the
// program's libraries, answering without a device, unloaded cleanly.

#include "device/DeviceEntryPoints.h"
#include "device/tests/CupsTestEnvironment.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QProcess>
#include <QStringList>

#include <set>

namespace device::test {
namespace {

// What one built library must look like from outside: where it is, the version it reports and the
// full set of names it exports.
struct Library {
    const char* path;
    const char* apiVersion;
    std::set<std::string> entries;
};

// The 19 names both libraries share. This set has to stay above kLibraries, which copies it during
// static initialisation, in order of definition.
const std::set<std::string> kCommonEntries{
    "GetAPIVersion", "Open", "Close", "CheckConnection", "GetDeviceID", "GetStatus", "GetFirmwareVersion",
    "GetProductSerialNumber", "GetUSBSerialNumber", "GetToolPosition", "GetWorkArea", "GetOrigin", "SetOrigin",
    "CancelJob", "TurnSpindle", "IsSpindleTurn", "MoveTo", "ScanTo", "StopMove"};

// Takes the set by value, so each library extends its own copy and the common set stays as it is.
std::set<std::string> With(std::set<std::string> names, std::initializer_list<const char*> more)
{
    for (const char* name : more)
        names.insert(name);
    return names;
}

const Library kLibraries[] = {
    {TAVIK_A_LIBRARY, "V100", With(kCommonEntries, {"TavikAAPI"})},
    {TAVIK_B_LIBRARY, "V001", With(kCommonEntries, {"GetUserArea", "TavikBAPI"})},
};

// Gives the output lines, or an empty list if the program does not start, runs past 30 seconds or
// exits with an error. Callers assert that the list is not empty, so a missing tool fails the test
// instead of passing as "nothing found".
QStringList OutputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(DeviceLibraries, ExportExactlyTheirEntryPoints)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.path);
        const QStringList lines = OutputOf("nm", {"--dynamic", "--defined-only", "--format=posix", library.path});
        ASSERT_FALSE(lines.isEmpty());
        std::set<std::string> names;
        // In the posix format each line starts with the symbol name, followed by its type and
        // value, so the first space-separated field is enough.
        for (const QString& line : lines)
            names.insert(line.section(' ', 0, 0).toStdString());
        // Set equality works both ways: a missing entry point fails, and so does a helper symbol
        // that leaks out.
        EXPECT_EQ(names, library.entries);
        EXPECT_EQ(names.size(), library.entries.size());
    }
    // Pins the expected lists themselves: 19 common names plus one for the first library and two
    // for the second. A name listed twice would collapse in the set and show up here.
    EXPECT_EQ(kLibraries[0].entries.size(), 20u);
    EXPECT_EQ(kLibraries[1].entries.size(), 21u);
}

TEST(DeviceLibraries, LinkNeitherQtNorTheProgramsLibraries)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.path);
        const QStringList lines = OutputOf("readelf", {"--dynamic", library.path});
        ASSERT_FALSE(lines.isEmpty());
        QStringList needed;
        // A matching line ends like "(NEEDED) Shared library: [libcups.so.2]"; the text between
        // the brackets is the name.
        for (const QString& line : lines)
            if (line.contains("(NEEDED)"))
                needed << line.section('[', 1).section(']', 0, 0);
        // Finding these two also proves that the parsing works; without them, the checks for
        // forbidden names below could pass on a list that was read wrongly.
        EXPECT_TRUE(needed.contains("libusb-1.0.so.0")) << needed.join(' ').toStdString();
        EXPECT_TRUE(needed.contains("libcups.so.2")) << needed.join(' ').toStdString();
        for (const QString& name : needed) {
            EXPECT_FALSE(name.startsWith("libQt")) << name.toStdString();
            EXPECT_FALSE(name.startsWith("libkernel") || name.startsWith("libmodel") || name.startsWith("libui"))
                << name.toStdString();
        }
    }
}

TEST(DeviceLibraries, LoadByAbsolutePathAndAnswerWithoutADevice)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.path);
        QLibrary loaded(QString::fromUtf8(library.path));
        ASSERT_TRUE(loaded.load()) << loaded.errorString().toStdString();
        // The lookup is by name only and returns an untyped function pointer, so the cast must
        // match the signature the library was built with; nothing checks it at run time.
        const auto version = reinterpret_cast<GetAPIVersionFn>(loaded.resolve("GetAPIVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_STREQ(version(), library.apiVersion);

        // Nothing is open: commands fail at once.
        const auto cancel = reinterpret_cast<CancelJobFn>(loaded.resolve("CancelJob"));
        const auto status = reinterpret_cast<GetStatusFn>(loaded.resolve("GetStatus"));
        const auto open = reinterpret_cast<OpenFn>(loaded.resolve("Open"));
        const auto close = reinterpret_cast<CloseFn>(loaded.resolve("Close"));
        ASSERT_TRUE(cancel && status && open && close);
        EXPECT_EQ(cancel(), 0);
        // Status reports failure as -1, unlike the calls around it, which use 0. Close counts as a
        // success even with nothing open.
        EXPECT_EQ(status(), -1);
        EXPECT_EQ(open(nullptr), 0);
        EXPECT_EQ(close(), 1);

        // The interface object does the same.
        DeviceInterface* api = nullptr;
        // The expected entries decide which accessor to fetch. Only the second library's interface
        // has GetUserArea, so that call is made through the derived type before the pointer is
        // narrowed to the common one.
        if (library.entries.count("TavikBAPI")) {
            const auto get = reinterpret_cast<TavikBAPIFn>(loaded.resolve("TavikBAPI"));
            ASSERT_NE(get, nullptr);
            DeviceInterfaceWithUserArea* b = get();
            ASSERT_NE(b, nullptr);
            std::int32_t area[4] = {};
            EXPECT_EQ(b->GetUserArea(area), 0);
            api = b;
        } else {
            const auto get = reinterpret_cast<TavikAAPIFn>(loaded.resolve("TavikAAPI"));
            ASSERT_NE(get, nullptr);
            api = get();
        }
        ASSERT_NE(api, nullptr);
        EXPECT_STREQ(api->GetAPIVersion(), library.apiVersion);
        EXPECT_EQ(api->CancelJob(), 0);
        // Both the resolved functions and the interface object belong to the library, so they must
        // not be used past this point.
        EXPECT_TRUE(loaded.unload());
    }
}

// The library is unloaded while it remembers a printer; the leak checker of
// the test build sees anything it left behind.
TEST(DeviceLibraries, UnloadingWhileOpenLeavesNothingBehind)
{
    PrivateCupsServer server;
    server.AddQueue("Tavik-B", "usb://Dravon/Tavik-B?serial=NOT-ATTACHED");
    DZ_START_CUPS_OR_SKIP(server);
    DefaultCupsServer defaultServer(server.SocketPath());

    // The private server outlives the loop, so both libraries look up the same queue.
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.path);
        QLibrary loaded(QString::fromUtf8(library.path));
        ASSERT_TRUE(loaded.load()) << loaded.errorString().toStdString();
        const auto open = reinterpret_cast<OpenFn>(loaded.resolve("Open"));
        const auto check = reinterpret_cast<CheckConnectionFn>(loaded.resolve("CheckConnection"));
        const auto id = reinterpret_cast<GetDeviceIDFn>(loaded.resolve("GetDeviceID"));
        ASSERT_TRUE(open && check && id);
        // The queue is known but its engraver is not attached here.
        EXPECT_EQ(open("Tavik-B"), 0);
        EXPECT_EQ(check(), 0);
        EXPECT_EQ(id(), nullptr);
        // Close is deliberately not called: whatever the library still holds has to be released by
        // the unloading itself.
        EXPECT_TRUE(loaded.unload());
    }
}

} // namespace
} // namespace device::test
