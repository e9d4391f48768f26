// Every shipped machine carries a job to its output, with the installation's
// own machines and post-processors (data/Machines, data/DravonPostP) and the
// simulated engraver behind each engraver's device library: the save form
// offers the posts the machine names, flat and on a cylinder; the engravers'
// jobs reach their queues of a private print server byte for byte as the
// post writes them into a file (cylinder jobs with A words); with no
// engraver attached the check says so; quick engrave sends alike; the rotary
// set-up confirms the cylinder in its dialog.

#include "device/tests/CupsTestEnvironment.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "forms/toolpath/uiRotaryMcDialog.h"
#include "geometry/geMatrix3.h"
#include "machining/mcToolpath.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "machining/mcToolpathOutputData.h"
#include "resources/StringTable.h"
#include "tests/support/FileDialogsDouble.h"
#include "util/widgets/WindowText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace dz::resources;
using namespace dz::machining;
using namespace dz::output;

namespace {

const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

// Where the simulated engraver is attached while the object lives (no
// engraver with an empty queue name).
class AttachedEngraver {
public:
    explicit AttachedEngraver(const QString& queue) { qputenv("DZ_SIMULATED_ENGRAVER", queue.toUtf8()); }
    ~AttachedEngraver() { qunsetenv("DZ_SIMULATED_ENGRAVER"); }
    AttachedEngraver(const AttachedEngraver&) = delete;
    AttachedEngraver& operator=(const AttachedEngraver&) = delete;
};

// The installation as it ships, with the simulated engraver's libraries in
// "Exec", and a private print server with one raw queue per engraver,
// described by the shipped queue descriptions (whose driver names the
// machines name).
class ShippedMachines : public ProjectFixture {
protected:
    ShippedMachines()
    {
        CopyFolder(kData + QStringLiteral("Machines"), install.path() + QStringLiteral("/Machines"));
        CopyFolder(kData + QStringLiteral("DravonPostP"), install.path() + QStringLiteral("/DravonPostP"));
        QDir().mkpath(install.path() + QStringLiteral("/Exec"));
        QFile::copy(QStringLiteral(SIMULATED_TAVIK_A), install.path() + QStringLiteral("/Exec/TavikASDK.so"));
        QFile::copy(QStringLiteral(SIMULATED_TAVIK_B), install.path() + QStringLiteral("/Exec/TavikBSDK.so"));
        // Jobs about the origin, flat or on a cylinder.
        document.MaterialBlock().SetBlock(true, 300, 200, 20, mcMaterialBlock::kCentre, gePoint2(0, 0),
                               mcMaterialBlock::kTopSurface);
        ThePostProcessorList().Clear();
        ThePostProcessorList().Load(install.path() + QStringLiteral("/DravonPostP/"));
        TheMachineCatalogue().Initialise(QStringLiteral("tools.tool_db"), mcMachineCatalogue::kAllMachines,
                                         install.path() + QStringLiteral("/"));
        for (const char* model : {"Tavik-A", "Tavik-B"})
            server.AddQueue(QString::fromLatin1(model).remove(u'-'), QString(),
                            kData + QStringLiteral("Printers/") + QLatin1String(model) + QStringLiteral(".ppd"));
    }
    ~ShippedMachines() override { ThePostProcessorList().Clear(); }

    void Select(const QString& machine)
    {
        const mcMachineData* data = TheMachineCatalogue().FindMachineByName(machine);
        ASSERT_TRUE(data) << machine.toStdString();
        TheMachineCatalogue().SelectMachine(data);
    }
    // A cylinder of the diameter about X (Y wound), Z zero on its surface,
    // fixed as the material form makes it.
    void MakeCylinder(double diameter)
    {
        document.MaterialBlock().SetBlock(true, 100, diameter * 3.141592653589793, 20, mcMaterialBlock::kCentre, gePoint2(0, 0),
                               mcMaterialBlock::kTopSurface);
        document.SetWrapParameters(
            {.diameter = diameter, .zOnSurface = true, .axisIsX = false, .userCanChange = false});
    }
    // A rectangle about the origin carved by Kerfex.
    // Half as high as the V-bit is wide: the carving stays within its cone.
    mcToolpath* Carve() { return CarveRectangle(-20, -5, 40, 10); }
    std::unique_ptr<ToolpathSaveForm> OpenSaveForm()
    {
        auto form = std::make_unique<ToolpathSaveForm>(OpenDocument(), document.ToolpathManager(), install.path() + QStringLiteral("/"));
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    std::string Said() const
    {
        std::string said;
        for (const auto& message : messages.Messages())
            said += message.text.toStdString() + "\n";
        return said;
    }
    // The bytes the post writes into a file for the toolpath, on the
    // document's cylinder when it has one.
    QByteArray Expected(const char* post, mcToolpath* toolpath)
    {
        const mcPostPInfo* entry = ThePostProcessorList().FindByFileName(QString::fromLatin1(post));
        EXPECT_TRUE(entry);
        if (entry == nullptr)
            return {};
        mcToolpathOutputData data;
        double diameter = 0.0;
        bool onSurface = true, axisX = false, changeable = false;
        if (document.GetWrapParameters(&diameter, &onSurface, &axisX, &changeable))
            data.wrapDiameter = diameter;
        const QString path = install.file(QStringLiteral("expected.nc"));
        EXPECT_TRUE(WriteToolpathsFile(path, *entry, {toolpath}, document.MaterialBlock(), data));
        return ReadAll(path);
    }

    PrivateCupsServer server;
    FileDialogsDouble dialogs;
};

} // namespace

TEST_F(ShippedMachines, TheSaveFormOffersThePostsEachMachineNames)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    const struct {
        const char* machine;
        bool cylinder;
        const char* queue;  // where the engraver is attached, if anywhere
        const char* post;
    } cases[] = {
        {"Router G-code mm", false, "", "GCode_mm_arcs"},
        {"Router G-code mm", true, "", "GCode_mm_rotary_Y"},
        {"Tavik-A", false, "TavikA", "Tavik-A"},
        {"Tavik-B", false, "TavikB", "Tavik-B"},
        {"Tavik-B", true, "TavikB", "Tavik-B_Rotary"},
    };
    ASSERT_TRUE(Carve());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.cylinder ? " cylinder" : " plate"));
        Select(QString::fromLatin1(c.machine));
        if (c.cylinder)
            MakeCylinder(40);
        else
            document.ClearWrapParameters();
        AttachedEngraver engraver(QString::fromLatin1(c.queue));
        messages.Clear();
        auto form = OpenSaveForm();
        EXPECT_FALSE(form->DeviceCheckFailed()) << Said();
        EXPECT_TRUE(form->IsPostFixed());
        const auto* combo = qobject_cast<QComboBox*>(form->Controls().Find(mcToolpathSaver::kPost));
        ASSERT_TRUE(combo);
        const mcPostPInfo* post = ThePostProcessorList().FindByFileName(QString::fromLatin1(c.post));
        ASSERT_TRUE(post);
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentText(), post->name);
        const bool engraverJob = c.queue[0] != '\0';
        EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(engraverJob ? 388 : 389));
        EXPECT_EQ(form->DeviceName(), QString::fromLatin1(c.queue));
        EXPECT_TRUE(form->Controls().IsEnabled(mcToolpathSaver::kSave));
        EXPECT_TRUE(messages.Messages().empty()) << Said();
    }
}

// Flat on both engravers and on Tavik-B's cylinder: the queue receives what
// the post writes into a file; the cylinder job winds Y into A.
TEST_F(ShippedMachines, EngraverJobsReachTheirQueueAsThePostWritesThem)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    const struct {
        const char* machine;
        bool cylinder;
        const char* queue;
        const char* post;
    } cases[] = {
        {"Tavik-A", false, "TavikA", "Tavik-A"},
        {"Tavik-B", false, "TavikB", "Tavik-B"},
        {"Tavik-B", true, "TavikB", "Tavik-B_Rotary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.cylinder ? " cylinder" : " plate"));
        document.ToolpathManager().RemoveAllToolpaths();
        Select(QString::fromLatin1(c.machine));
        if (c.cylinder)
            MakeCylinder(40);
        else
            document.ClearWrapParameters();
        mcToolpath* toolpath = Carve();
        ASSERT_TRUE(toolpath);
        AttachedEngraver engraver(QString::fromLatin1(c.queue));
        messages.Clear();
        auto form = OpenSaveForm();
        ASSERT_FALSE(form->DeviceCheckFailed()) << Said();
        ASSERT_TRUE(form->OnSaveToolpaths()) << Said();
        QString error;
        const QByteArray received = server.ReceiveJob(20000, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(dialogs.requests.empty()) << "an engraver's job asks for no file";
        const QByteArray expected = Expected(c.post, toolpath);
        EXPECT_EQ(received, expected);
        EXPECT_EQ(expected.contains(" A"), c.cylinder);
        EXPECT_TRUE(received.startsWith("%\r\nG90 G21")) << received.left(20).toStdString();
    }
}

TEST_F(ShippedMachines, WithNoEngraverAttachedTheCheckSaysSoOnceAndNoFormIsShown)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    ASSERT_TRUE(Carve());
    for (const char* machine : {"Tavik-A", "Tavik-B"}) {
        SCOPED_TRACE(machine);
        Select(QString::fromLatin1(machine));
        AttachedEngraver none{QString()};
        messages.Clear();
        ToolpathSaveForm form(OpenDocument(), document.ToolpathManager(), install.path() + QStringLiteral("/"));
        EXPECT_TRUE(form.DeviceCheckFailed());
        ASSERT_EQ(messages.Messages().size(), 1u) << Said();
        EXPECT_EQ(messages.Messages()[0].text, ResourceString(538));
    }
}

TEST_F(ShippedMachines, QuickEngraveSendsToTheEngraverAndWritesTheRoutersFile)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    AddRectangle(-15, -5, 30, 10);
    const struct {
        const char* machine;
        const char* queue;
        const char* post;
    } cases[] = {{"Tavik-A", "TavikA", "Tavik-A"}, {"Tavik-B", "TavikB", "Tavik-B"},
                 {"Router G-code mm", "", "GCode_mm_arcs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        document.ToolpathManager().RemoveAllToolpaths();
        Select(QString::fromLatin1(c.machine));
        AttachedEngraver engraver(QString::fromLatin1(c.queue));
        messages.Clear();
        uiQuickEngraveDialog form(OpenDocument(), install.path() + QStringLiteral("/"));
        ASSERT_TRUE(form.Create(nullptr));
        ASSERT_FALSE(form.DeviceCheckFailed()) << Said();
        form.SetTool(MakeEndMill(3));
        auto* depth = static_cast<QLineEdit*>(form.Controls().Find(uiQuickEngraveDialog::kDepth));
        depth->selectAll();
        QTest::keyClicks(depth, QStringLiteral("0.2"));
        const QString file = install.file(QStringLiteral("grabado.nc"));
        const bool engraverJob = c.queue[0] != '\0';
        if (!engraverJob)
            dialogs.answers.push_back(file);
        form.OnSend();
        ASSERT_EQ(document.ToolpathManager().GetCount(), 1) << Said();
        const QByteArray expected = Expected(c.post, document.ToolpathManager().GetToolpath(0));
        ASSERT_FALSE(expected.isEmpty());
        if (engraverJob) {
            QString error;
            EXPECT_EQ(server.ReceiveJob(20000, &error), expected) << error.toStdString();
        } else {
            EXPECT_EQ(ReadAll(file), expected);
        }
        EXPECT_TRUE(messages.Messages().empty()) << Said();
    }
}

// A toolpath holding a point that is no number (moved by an amount that is
// none) would have its coordinates written as 0: the save names it, the
// router's older file keeps its bytes and the engraver's queue gets no job.
TEST_F(ShippedMachines, AToolpathWithAPointThatIsNoNumberIsNamedAndNothingGoesOut)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    mcToolpath* toolpath = Carve();
    ASSERT_TRUE(toolpath);
    toolpath->SetName(QStringLiteral("Letrero <1>"));
    toolpath->Transform(dz::geometry::TranslationMatrix2D(geVector2{std::nan(""), 0.0}));
    const QString named = QStringLiteral("«Letrero &lt;1&gt;»");
    const QString file = install.file(QStringLiteral("letrero.nc"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    for (const char* machine : {"Router G-code mm", "Tavik-A"}) {
        SCOPED_TRACE(machine);
        Select(QString::fromLatin1(machine));
        const bool engraver = std::string(machine) == "Tavik-A";
        AttachedEngraver attached(engraver ? QStringLiteral("TavikA") : QString());
        messages.Clear();
        auto form = OpenSaveForm();
        ASSERT_FALSE(form->DeviceCheckFailed()) << Said();
        if (!engraver)
            dialogs.answers.push_back(file);
        EXPECT_FALSE(form->OnSaveToolpaths());
        ASSERT_EQ(messages.Messages().size(), 1u) << Said();
        EXPECT_TRUE(messages.Messages()[0].text.contains(named)) << Said();
        EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("no es un número finito"))) << Said();
        if (engraver) {
            QString error;
            EXPECT_TRUE(server.ReceiveJob(2000, &error).isEmpty()) << "no job reaches the queue";
        }
    }
    EXPECT_EQ(ReadAll(file), QByteArray("old contents"));
}

// The cylinder is confirmed in the rotary dialog when the project lets the
// user change it, and taken as it stands when the material form fixed it.
// Toolpaths longer round the cylinder than its circumference would cut
// their far end over their start: writing them asks first.
TEST_F(ShippedMachines, ToolpathsReachingRoundTheCylinderMoreThanOnceAreAskedAbout)
{
    Select(QStringLiteral("Router G-code mm"));
    ASSERT_TRUE(Carve());
    const struct {
        const char* what;
        double diameter;
        int answer;  // 0: not asked
        bool written;
    } cases[] = {
        {"one turn holds them", 40.0, 0, true},
        {"cancelled", 2.0, IDCANCEL, false},
        {"confirmed", 2.0, IDOK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCylinder(c.diameter);
        messages.Clear();
        if (c.answer != 0)
            messages.QueueAnswer(c.answer);
        auto form = OpenSaveForm();
        const QString file = install.file(QStringLiteral("%1.nc").arg(QString::fromLatin1(c.what).replace(u' ', u'_')));
        dialogs.answers.push_back(file);
        form->OnSaveToolpaths();
        EXPECT_EQ(QFile::exists(file), c.written);
        const bool asked = std::any_of(messages.Messages().begin(), messages.Messages().end(), [](const auto& m) {
            return m.text.contains(QStringLiteral("más de una vuelta"));
        });
        EXPECT_EQ(asked, c.answer != 0) << Said();
        dialogs.answers.clear();
    }
}

TEST_F(ShippedMachines, TheRotarySetUpConfirmsTheCylinderInItsDialog)
{
    Select(QStringLiteral("Tavik-B"));
    const struct {
        const char* what;
        bool changeable;
        const char* typed;  // null: Cancel
        bool onAxis;
        bool result;
        double diameter;
        double zOffset;
    } cases[] = {
        {"fixed", false, nullptr, false, true, 40.0, 0.0},
        {"confirmed", true, "40", false, true, 40.0, 0.0},
        {"changed, zero on the axis", true, "42.5", true, true, 42.5, 21.25},
        {"cancelled", true, nullptr, false, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCylinder(40);
        document.SetWrapParameters(
            {.diameter = 40, .zOnSurface = true, .axisIsX = false, .userCanChange = c.changeable});
        int dialogs = 0;
        QString axisShown;
        bool wrapYPicture = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<uiRotaryMcDialog*>(widget);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                ++dialogs;
                axisShown = dialog->Controls().Text(uiRotaryMcDialog::kAxis);
                wrapYPicture = dialog->ImageState(uiRotaryMcDialog::kPictureWrapY) == 1;
                if (c.typed == nullptr) {
                    dialog->OnCancel();
                    continue;
                }
                dz::util::SetWindowText(dialog->Controls().Find(uiRotaryMcDialog::kDiameter), QString::fromLatin1(c.typed));
                if (c.onAxis)
                    dialog->Controls().FindButton(uiRotaryMcDialog::kOnAxis)->click();
                dialog->OnOK();
            }
        });
        mcToolpathOutputData data;
        EXPECT_EQ(ToolpathSaveForm::SetUpRotary(&document, false, data), c.result);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs, c.changeable ? 1 : 0);
        if (c.changeable) {
            EXPECT_EQ(axisShown, ResourceString(525));
            EXPECT_TRUE(wrapYPicture);
        }
        if (!c.result)
            continue;
        EXPECT_DOUBLE_EQ(data.wrapDiameter, c.diameter);
        EXPECT_DOUBLE_EQ(data.wrapZOffset, c.zOffset);
        double stored = 0.0;
        bool onSurface = true, axisX = true, changeable = false;
        ASSERT_TRUE(document.GetWrapParameters(&stored, &onSurface, &axisX, &changeable));
        EXPECT_DOUBLE_EQ(stored, c.diameter);
        EXPECT_EQ(onSurface, !c.onAxis);
        EXPECT_FALSE(axisX);
    }
}
