// What the savers use without widgets: the raw print job's chunks and
// failures on a recording port, the device check through a stand-in device
// library, the post-processor list, and the controller hand-over's
// arguments.

#include "output/mcControllerHandOver.h"
#include "output/mcDeviceCheck.h"
#include "output/mcPostProcessorList.h"
#include "output/mcRawPrintJob.h"
#include "resources/StringTable.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::resources;
using namespace dz::output;

namespace {

class RecordingPort : public mcRawJobPort {
public:
    bool Open(const QString& printer) override
    {
        log.push_back("open " + printer.toStdString());
        return openAnswer;
    }
    bool Start(const QString& title) override
    {
        log.push_back("start " + title.toStdString());
        return startAnswer;
    }
    bool Write(const char* data, int size) override
    {
        chunks.push_back(size);
        bytes.append(data, size);
        // The chunk is recorded before the comparison, so the count starts at 1 and a refused
        // chunk is still in the lists. With failingWrite at 2 the second call fails; 0 never
        // matches.
        return static_cast<int>(chunks.size()) != failingWrite;
    }
    bool Finish() override
    {
        log.push_back("finish");
        return finishAnswer;
    }
    void Cancel() override { log.push_back("cancel"); }

    bool openAnswer = true;
    bool startAnswer = true;
    bool finishAnswer = true;
    int failingWrite = 0;
    std::vector<int> chunks;
    QByteArray bytes;
    std::vector<std::string> log;
};

// Each call replaces job.nc. The QFile closes when the function ends, so the bytes are on disk by
// the time the caller uses the path.
QString WriteBytes(const TempFolder& folder, const QByteArray& bytes)
{
    const QString path = folder.file(QStringLiteral("job.nc"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Byte i is (7 i + 3) modulo 256: 3, 10, 17 and so on. As 7 is odd, 256 bytes in a row hold every
// value once. The first zero stands at i = 219 (7 x 219 + 3 = 1536 = 6 x 256), so code that took
// the data for a C string would stop there.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST(RawPrintJob, AFileGoesInChunksOfUpTo10240Bytes)
{
    utRecordingMessageSink messages;
    TempFolder folder;
    const QByteArray file = Pattern(25000);
    RecordingPort port;
    ASSERT_TRUE(SpoolFileToPrinter(QStringLiteral("Letrero"), WriteBytes(folder, file), QStringLiteral("TavikA"),
                                   QStringLiteral("Dravon Tavik-A"), port));
    // 25000 = 2 x 10240 + 4520: the last chunk carries just the rest, without padding.
    EXPECT_EQ(port.chunks, (std::vector<int>{10240, 10240, 4520}));
    EXPECT_EQ(port.bytes, file);
    // A job that succeeds ends with finish and has no cancel.
    EXPECT_EQ(port.log, (std::vector<std::string>{"open TavikA", "start Letrero", "finish"}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(RawPrintJob, EveryFailedStepIsToldAndAStartedJobCancelled)
{
    struct Case {
        const char* what;
        bool open;
        bool start;
        int failingWrite;
        bool finish;
        QString message;
        // Whether cancel is the last call on the port. It is expected only once the start has
        // succeeded; before that there is no job to withdraw.
        bool cancelled;
    };
    const Case cases[] = {
        {"queue", false, true, 0, true, ResourceString(287), false},
        {"start", true, false, 0, true, dz::resources::ResourceString(44155), false},
        {"second chunk", true, true, 2, true, dz::resources::ResourceString(44157), true},
        {"document refused", true, true, 0, false, dz::resources::ResourceString(44158), true},
    };
    TempFolder folder;
    const QString path = WriteBytes(folder, Pattern(25000));
    for (const Case& c : cases) {
        // A new sink and port for each case, so the count of one message below belongs to this
        // failure alone.
        utRecordingMessageSink messages;
        RecordingPort port;
        port.openAnswer = c.open;
        port.startAnswer = c.start;
        port.failingWrite = c.failingWrite;
        port.finishAnswer = c.finish;
        EXPECT_FALSE(SpoolFileToPrinter(QStringLiteral("Job"), path, QStringLiteral("Q"), QStringLiteral("D"), port))
            << c.what;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text, c.message) << c.what;
        // The log is tested for emptiness first because back() needs an element.
        EXPECT_EQ(!port.log.empty() && port.log.back() == "cancel", c.cancelled) << c.what;
    }
    // A file that cannot be read cancels the job.
    utRecordingMessageSink messages;
    RecordingPort port;
    EXPECT_FALSE(SpoolFileToPrinter(QStringLiteral("Job"), folder.file(QStringLiteral("missing.nc")), QStringLiteral("Q"),
                                    QStringLiteral("D"), port));
    EXPECT_EQ(port.log.back(), "cancel");
    // Nothing is asked without a path, a printer or a driver.
    RecordingPort idle;
    // The printer name is empty, and the port is not even opened.
    EXPECT_FALSE(SpoolFileToPrinter(QStringLiteral("Job"), path, QString(), QStringLiteral("D"), idle));
    EXPECT_TRUE(idle.log.empty());
}

namespace {

// An installation whose "Exec" folder holds a stand-in library.
class DeviceCheckFixture : public ::testing::Test {
protected:
    // Puts a test library under the name the device check looks for. QFile::copy does not
    // overwrite, so an earlier copy is removed first; that lets one test exchange the library
    // between steps. The method returns void because ASSERT_TRUE needs it.
    void Install(const char* library, const char* as)
    {
        QDir().mkpath(folder.path() + QStringLiteral("/Exec"));
        QFile::remove(folder.path() + QStringLiteral("/Exec/") + QLatin1String(as));
        ASSERT_TRUE(QFile::copy(QString::fromLatin1(library), folder.path() + QStringLiteral("/Exec/") + QLatin1String(as)));
    }
    // The installation path is handed over with its closing slash.
    bool Check(const QString& model, bool* missing = nullptr)
    {
        return CheckDevice(model, QStringLiteral("TavikA"), folder.path() + QStringLiteral("/"), missing);
    }
    // Environment variables belong to the whole process, so a value left behind would reach the
    // tests that run later.
    void TearDown() override
    {
        qunsetenv("DZ_TEST_TAVIK_ID");
        qunsetenv("DZ_TEST_TAVIK_OPEN");
    }

    // GoogleTest builds a new fixture for each test, so libraries installed by one are not found
    // by the next.
    TempFolder folder;
    utRecordingMessageSink messages;
};

} // namespace

TEST_F(DeviceCheckFixture, TheModelChoosesTheLibraryAndTheIdentityField)
{
    Install(TEST_DEVICE_LIBRARY, "TavikASDK.so");
    Install(TEST_DEVICE_LIBRARY, "TavikBSDK.so");
    qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-A;");
    EXPECT_TRUE(Check(QStringLiteral("Tavik-A")));
    EXPECT_TRUE(Check(QStringLiteral("Tavik-A pro")));
    EXPECT_FALSE(Check(QStringLiteral("Tavik-B")));
    EXPECT_FALSE(Check(QStringLiteral("Router")));
    qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-B;");
    EXPECT_TRUE(Check(QStringLiteral("Tavik-B")));
    // A longer name is refused here, although "Tavik-A pro" passes with the identity of a Tavik-A.
    EXPECT_FALSE(Check(QStringLiteral("Tavik-B2")));
    // A device of another model or an unknown model name gives a plain false, without a message.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(DeviceModelOf(QStringLiteral("Tavik-B")).libraryFile, QStringLiteral("TavikBSDK.so"));
    // Model names are matched with their case.
    EXPECT_FALSE(DeviceModelOf(QStringLiteral("tavik-a")).IsKnown());
}

// The steps are failed in the order the check takes them: load the library, find the function,
// open the device, read its identity. Each stage clears the sink, so the count of one covers that
// stage only.
TEST_F(DeviceCheckFixture, EachFailedStepIsToldWithItsMessage)
{
    // No library.
    EXPECT_FALSE(Check(QStringLiteral("Tavik-A")));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(521, QStringLiteral("TavikASDK.so")));
    // A library without GetDeviceID.
    Install(TEST_DEVICE_LIBRARY_NO_ID, "TavikASDK.so");
    messages.Clear();
    EXPECT_FALSE(Check(QStringLiteral("Tavik-A")));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(522, QStringLiteral("GetDeviceID")));
    // The engraver does not answer: 538, reported as missing.
    Install(TEST_DEVICE_LIBRARY, "TavikASDK.so");
    qputenv("DZ_TEST_TAVIK_OPEN", "0");
    messages.Clear();
    bool missing = false;
    EXPECT_FALSE(Check(QStringLiteral("Tavik-A"), &missing));
    EXPECT_TRUE(missing);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(538));
    // No identity text: 523 naming the call.
    qunsetenv("DZ_TEST_TAVIK_OPEN");
    messages.Clear();
    EXPECT_FALSE(Check(QStringLiteral("Tavik-A"), &missing));
    // The variable is still true from the call before, so this also shows that the check sets it
    // back when the device does answer.
    EXPECT_FALSE(missing);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(523, QStringLiteral("GetDeviceID")));
    // Without a printer nothing is loaded or said.
    messages.Clear();
    EXPECT_FALSE(CheckDevice(QStringLiteral("Tavik-A"), QString(), folder.path() + QStringLiteral("/"), nullptr));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST(PostProcessorList, ReadablePostsSortedByNameFoundByFileName)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TempFolder folder;
    const QString source = QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/");
    for (const char* name : {"GCode_mm_arcs.pp", "GCode_inch.pp"})
        QFile::copy(source + QLatin1String(name), folder.file(QLatin1String(name)));
    // The upper-case extension must be found as well.
    QFile::copy(source + QStringLiteral("GCode_mm.pp"), folder.file(QStringLiteral("b_Direct.PP")));
    {
        QFile bad(folder.file(QStringLiteral("a_bad.pp")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("POST_NAME = \"Malo\"\nNONSENSE\n");
    }
    mcPostProcessorList list;
    // Beyond the end of the list to come; after loading, the selection is expected to fall back to
    // 0.
    list.SetSelectedIndex(7);
    ASSERT_TRUE(list.Load(folder.path()));
    ASSERT_EQ(list.Count(), 3);
    // Case does not count in the order: by character codes the capital G would come before b.
    EXPECT_EQ(list.Entries()[0].stem, QStringLiteral("b_Direct"));
    EXPECT_EQ(list.Entries()[1].stem, QStringLiteral("GCode_inch"));
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_FALSE(messages.Messages().empty());
    // The lookup ignores case and takes the name with or without ".pp", but it has to be the whole
    // name: "GCode" alone finds nothing.
    const mcPostPInfo* arcs = list.FindByFileName(QStringLiteral("gcode_MM_arcs"));
    ASSERT_TRUE(arcs);
    EXPECT_TRUE(arcs->arcs);
    EXPECT_TRUE(arcs->toolChange);
    EXPECT_FALSE(arcs->GoesToDevice());
    EXPECT_EQ(arcs->extension, QStringLiteral("nc"));
    EXPECT_EQ(list.FindByFileName(QStringLiteral("GCODE_INCH.pp")), &list.Entries()[1]);
    EXPECT_FALSE(list.FindByFileName(QStringLiteral("GCode")));
    EXPECT_EQ(list.IndexOfPath(arcs->path.toUpper()), 2);
    // The list is made once.
    QFile::remove(folder.file(QStringLiteral("GCode_inch.pp")));
    list.Load(folder.path());
    EXPECT_EQ(list.Count(), 3);
}

// The quotes, blanks and semicolon in the path would split it or end a command if it passed
// through a shell or the splitting of the arguments. It must arrive as one unchanged argument.
TEST(ControllerHandOver, ThePathIsTheLastArgumentWhateverItHolds)
{
    const QString path = QStringLiteral("/tmp/mi \"trabajo\"; rm -rf x.nc");
    EXPECT_EQ(ControllerArguments({QStringLiteral("/usr/bin/ctl"), QString()}, path), QStringList{path});
    // Quotes in the configured arguments hold words together and are dropped: the text gives three
    // arguments, and the path comes fourth.
    EXPECT_EQ(ControllerArguments({QStringLiteral("/usr/bin/ctl"), QStringLiteral("--cargar \"dos palabras\" -v")}, path),
              (QStringList{QStringLiteral("--cargar"), QStringLiteral("dos palabras"), QStringLiteral("-v"), path}));

    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TempFolder folder;
    QStringList started;
    const auto previous = SetProgramStarter([&started](const QString& program, const QStringList& arguments) {
        started = QStringList{program} + arguments;
        return true;
    });
    // The program must exist and be executable.
    WriteControllerCommand({QStringLiteral("/bin/sh"), QStringLiteral("-c")});
    EXPECT_TRUE(HandOverFile(path));
    EXPECT_EQ(started, (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), path}));
    WriteControllerCommand({folder.file(QStringLiteral("nada")), QString()});
    // Emptied so that the call noted before cannot pass for a new one.
    started.clear();
    EXPECT_FALSE(HandOverFile(path));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // Both names are escaped before they go into the message, so the quotes in the path appear
    // there as entities.
    EXPECT_EQ(messages.Messages()[0].text,
              dz::util::FillResourceFormat(2201, {folder.file(QStringLiteral("nada")).toHtmlEscaped(), path.toHtmlEscaped()}));
    SetProgramStarter(previous);
}
