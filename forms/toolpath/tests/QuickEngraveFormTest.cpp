// The quick engrave form: Send with another toolpath current refused with
// message 498, a wrapped project on a machine without a rotary axis told
// once and flattened, the simulation floor of nose-cone engraving and of a
// diamond drag, the pass spin stopping at 1 and 100, the 3D view's move
// switches off while the form is open, and Send right after opening
// calculating first and writing the machine's file; on an engraver whose
// post prints direct, Send spools the job to the engraver's queue of a
// private print server, byte for byte the file the post writes; Send after
// a changed depth sends the new depth and leaves the other toolpaths shown;
// a text in a single-line font engraved along every stroke.

#include "resources/StringTable.h"
#include "device/tests/CupsTestEnvironment.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcToolpath.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcPocketParameterData.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "machining/mcToolpathOutputData.h"
#include "tests/support/FileDialogsDouble.h"
#include "tests/support/UserLocaleScope.h"
#include "util/GuidFunctions.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtKorvaneFontList.h"

#include <algorithm>

#include <QLineEdit>
#include <QRegularExpression>
#include <QAbstractButton>
#include <QTest>

using namespace dz::output;

using namespace dz::resources;

namespace {

// Runs quick engraving from the typed settings to the file or print job that is sent to the
// machine. The fixtures write a shipped post processor into the test installation, load the shared
// post list from there and choose a machine whose settings name that post, before a form is
// opened. The form then calculates a toolpath and sends it through the post. File names are
// answered in advance through a double of the file dialogs; the raw job tests use a queue on a
// private print server instead.
QByteArray ShippedPost()
{
    QFile file(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/GCode_mm.pp"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The post list outlives a test, so it is emptied both before loading and in the destructor, and
// no test sees the posts of another.
class QuickEngraveFixture : public ProjectFixture {
protected:
    QuickEngraveFixture()
    {
        WriteFile(install.path() + QStringLiteral("/DravonPostP/quick.pp"), ShippedPost());
        ThePostProcessorList().Clear();
        ThePostProcessorList().Load(install.path() + QStringLiteral("/DravonPostP/"));
        // The post is named by the file name just written, so the two have to agree. Leaving
        // rotary support off is what the wrapped project test depends on.
        UseMachine(QStringLiteral("Router"), "S|PP_QuickEngrave_Plate=quick.pp\nB|SupportsRotary=0\n");
    }
    ~QuickEngraveFixture() override { ThePostProcessorList().Clear(); }
    // The folder is passed with its closing slash, as it is to the post list above.
    std::unique_ptr<uiQuickEngraveDialog> OpenForm()
    {
        auto form = std::make_unique<uiQuickEngraveDialog>(OpenDocument(), install.path() + QStringLiteral("/"));
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    // Sends single keys over the selected old text, so the form sees the value arrive as it would
    // from a user.
    static void Type(const uiFormControls& controls, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(controls.Find(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Answers are queued here before the click that opens a dialog, and requests tells whether one
    // was opened at all.
    FileDialogsDouble dialogs;
};

} // namespace

// Calculate is never pressed, so the toolpath found after the click can only come from Send
// itself.
TEST_F(QuickEngraveFixture, SendRightAfterOpeningCalculatesFirstAndWritesTheFile)
{
    AddRectangle(10, 10, 30, 10);
    auto form = OpenForm();
    form->SetTool(MakeEndMill(3));
    Type(form->Controls(), uiQuickEngraveDialog::kDepth, QStringLiteral("0.2"));
    const QString path = install.file(QStringLiteral("grabado.nc"));
    // Queued before the click, because the file dialog is asked and answered while the click is
    // handled.
    dialogs.answers.push_back(path);
    ASSERT_TRUE(form->Controls().IsEnabled(uiQuickEngraveDialog::kSave)) << "no printer named: files are written";
    QTest::mouseClick(form->Controls().FindButton(uiQuickEngraveDialog::kSave), Qt::LeftButton);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    mcToolpath* made = document.ToolpathManager().GetToolpath(0);
    EXPECT_EQ(made->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiQuickEngraveDialog"));
    EXPECT_EQ(made->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("Profile On"));
    // The default is false, so this passes only if the value was stored as true.
    EXPECT_TRUE(made->GetBool(QStringLiteral("DoOutline"), false));
    EXPECT_EQ(form->Record().ToolpathId, made->GetId());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(form->LastSavedFile(), path);
}

// The deepest Z a machine file cuts to.
double DeepestZ(const QString& path)
{
    // A file that cannot be opened gives 0.0, which no caller expecting a negative depth can take
    // for success.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    // Matches numbers with a decimal point, so Z-1.500 gives -1.5, while a Z without a point is
    // passed over. Static, so the pattern is built once.
    static const QRegularExpression z(QStringLiteral("Z(-?[0-9]+\\.[0-9]+)"));
    // Starting at 0 means that heights above zero never count; a file that stays above it gives 0.
    double deepest = 0.0;
    for (auto it = z.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext();)
        deepest = std::min(deepest, it.next().captured(1).toDouble());
    return deepest;
}

// A shop typed one depth, sent, typed another and sent again: the second
// job went out at the first depth. What is sent is what the form shows,
// typed with a comma; the calculation shows the engraving alone, the other
// toolpaths hidden but kept.
TEST_F(QuickEngraveFixture, SendAfterAChangedDepthSendsTheNewDepthWithTheOtherToolpathsHidden)
{
    // Has to be in force before the depths are typed, because it makes the comma the decimal sign.
    const UserLocaleScope spanish(UserLocaleScope::Spanish());
    auto other = std::make_unique<mcToolpath>(QStringLiteral("Perfil"), MakeEndMill(6), nullptr, nullptr);
    // Taken before the manager gets the toolpath, so that its visibility can still be read later.
    mcToolpath* kept = other.get();
    document.ToolpathManager().AddToolpath(other);
    // Visible at first, so that finding it hidden at the end is the work of the calculation.
    ASSERT_TRUE(kept->IsVisible());
    AddRectangle(10, 10, 30, 10);
    auto form = OpenForm();
    form->SetTool(MakeEndMill(3));
    // Types a depth, queues a file name, clicks Save and returns the deepest Z of what was
    // written. Each call uses a new name, so an older file cannot be read by mistake.
    const auto send = [&](const char* depth, const char* file) {
        Type(form->Controls(), uiQuickEngraveDialog::kDepth, QString::fromLatin1(depth));
        const QString path = install.file(QString::fromLatin1(file));
        dialogs.answers.push_back(path);
        QTest::mouseClick(form->Controls().FindButton(uiQuickEngraveDialog::kSave), Qt::LeftButton);
        EXPECT_EQ(form->LastSavedFile(), path);
        return DeepestZ(path);
    };
    EXPECT_DOUBLE_EQ(send("1,5", "primero.nc"), -1.5);
    // If the first toolpath were sent again, the deepest Z would still be -1.5.
    EXPECT_DOUBLE_EQ(send("0,3", "segundo.nc"), -0.3);
    // Unchanged, the job is sent as it was calculated.
    const mcToolpath* calculated = document.ToolpathManager().GetCurrentToolpath();
    EXPECT_DOUBLE_EQ(send("0,3", "tercero.nc"), -0.3);
    // The same pointer shows that an unchanged depth sends the existing toolpath and does not make
    // an equal one.
    EXPECT_EQ(document.ToolpathManager().GetCurrentToolpath(), calculated);
    // Three sends leave two toolpaths, the profile and one engraving, because the changed depth
    // replaced the first engraving.
    EXPECT_EQ(document.ToolpathManager().GetCount(), 2);
    EXPECT_FALSE(kept->IsVisible());
    EXPECT_TRUE(document.ToolpathManager().GetCurrentToolpath()->IsVisible());
    // Calling front on an empty list does no harm here: the text after the check is evaluated only
    // when the check fails.
    EXPECT_TRUE(messages.Messages().empty()) << messages.Messages().front().text.toStdString();
}

// A text in a shipped single-line font is engraved along every stroke, the
// loops of its round letters too: one plunge per stroke.
TEST_F(QuickEngraveFixture, ASingleLineTextIsEngravedAlongEveryStroke)
{
    // Fills the shared font list from the shipped fonts, which has to happen before the text block
    // is made.
    txtKorvaneFontList::Instance().ScanFolder(QStringLiteral(DZ_SOURCE_DIR "/data/Fonts"), false);
    txtAutoLayout layout;
    layout.useTtfFont = false;
    layout.fontName = QStringLiteral("Sencilla");
    layout.height = 20.0;
    layout.anchor = gePoint2{20.0, 60.0};
    std::unique_ptr<txtBlock> text = layout.CreateTextBlock(QStringLiteral("Korvane 2026"));
    // Emptied again as soon as the block exists, for the sake of other tests. The outlines are
    // taken after this, so the block has to hold what it needs of the font.
    txtKorvaneFontList::Instance().Clear();
    ASSERT_NE(text, nullptr);
    vdContourGroupList characters;
    ASSERT_TRUE(text->GetCharacterContours(characters));
    // Adds up the contours of the characters, each one a stroke of the font.
    int strokes = 0;
    for (const auto& character : characters)
        strokes += character->Count();
    // Taken before the move: the layer then owns the block, and the selection still needs a plain
    // pointer to it.
    vcCadObject* placed = text.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(text));
    document.GetSelection().Add(placed);
    mcPocketParameterData record;
    record.CutDepth = 0.2;
    const auto tool = MakeEndMill(1);
    mcToolpath* made =
        uiQuickEngraveCalculation::CalculateToolpath(&document, UnattendedFeedback(), true, record, mcToolpathPosData(), tool.get(), nullptr, false);
    ASSERT_NE(made, nullptr);
    // Collects the moves that the toolpath would send to a machine, so they can be counted without
    // writing a file.
    RecordingSink sink;
    made->Output(&sink, true);
    const auto plunges = std::count_if(sink.moves.begin(), sink.moves.end(), [](const RecordingSink::Move& m) {
        return m.move.kind == mcToolpathMove::Plunge;
    });
    // Holds while a stroke is cut in a single pass, as at this depth of 0.2; a depth needing
    // several passes would plunge more than once for a stroke.
    EXPECT_EQ(plunges, strokes);
}

// The engraving is calculated first, so Send has something of its own to send, and then a second
// toolpath is added and becomes the current one.
TEST_F(QuickEngraveFixture, SendWithAnotherToolpathCurrentIsRefused)
{
    AddRectangle(10, 10, 30, 10);
    auto form = OpenForm();
    form->SetTool(MakeEndMill(3));
    form->OnCalculate();
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    auto other = std::make_unique<mcToolpath>(QStringLiteral("Otra"), MakeEndMill(3), nullptr, nullptr);
    document.ToolpathManager().AddToolpath(other);
    messages.Clear();
    form->OnSend();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("ERROR: La trayectoria de herramienta seleccionada no es de Grabado rápido"));
    // The refusal comes before any file name is asked for.
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(QuickEngraveFixture, AWrappedProjectOnAPlateMachineIsToldOnceAndFlattened)
{
    AddRectangle(10, 10, 30, 10);
    // The machine chosen by the fixture has no rotary axis, which is what puts it at odds with
    // this wrapping.
    document.SetWrapParameters({.diameter = 40.0, .zOnSurface = true, .axisIsX = true, .userCanChange = true});
    auto form = OpenForm();
    form->SetTool(MakeEndMill(3));
    dialogs.answers.push_back(install.file(QStringLiteral("plano.nc")));
    form->OnSend();
    int notices = 0;
    for (const auto& m : messages.Messages())
        notices += m.text == ResourceString(44142) ? 1 : 0;
    EXPECT_EQ(notices, 1);
    // The document itself is no longer wrapped; the change is not limited to the file that is
    // sent.
    EXPECT_FALSE(document.IsWrapped());
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("plano.nc"))));
}

TEST_F(QuickEngraveFixture, TheSimulationFloorOfNoseConesAndDiamondDrags)
{
    AddRectangle(10, 10, 30, 10);
    mcPocketParameterData record;
    record.CutDepth = 0.2;
    record.DoEngraving = true;
    record.UseNoseCone = true;
    record.NoseConeDepth = 0.5;
    const auto tool = MakeEndMill(3);
    mcToolpath* made = uiQuickEngraveCalculation::CalculateToolpath(&document, UnattendedFeedback(), true, record, mcToolpathPosData(),
                                                                    tool.get(), nullptr, false);
    ASSERT_NE(made, nullptr);
    // The floor follows the nose cone's depth of 0.5 and not the cut depth of 0.2.
    EXPECT_EQ(made->GetDouble(QStringLiteral("_SimulationMinZ"), 0.0), -0.5);
    // Without nose cones an end mill needs no floor.
    record.UseNoseCone = false;
    made = uiQuickEngraveCalculation::CalculateToolpath(&document, UnattendedFeedback(), true, record, mcToolpathPosData(), tool.get(), nullptr,
                                                        false);
    ASSERT_NE(made, nullptr);
    // Asks whether the value exists, because reading it with a default of 0.0 could not tell a
    // missing value from a stored zero.
    EXPECT_FALSE(made->Has(QStringLiteral("_SimulationMinZ"), utp_Double));
    // A diamond drag whose half line width lies beyond its profile: 0.1 mm.
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 2.0;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SetName(QByteArray("Diamante"));
    // Passed by address as a local, like the end mill above, so it has to live through the call.
    const mcDiamondDragTool drag(50.0, 90.0, data);
    made = uiQuickEngraveCalculation::CalculateToolpath(&document, UnattendedFeedback(), true, record, mcToolpathPosData(), &drag, nullptr,
                                                        false);
    ASSERT_NE(made, nullptr);
    // The tool decides the floor here: it is -0.1 although the record still asks for a depth of
    // 0.2.
    EXPECT_EQ(made->GetDouble(QStringLiteral("_SimulationMinZ"), 0.0), -0.1);
}

TEST_F(QuickEngraveFixture, ThePassSpinStopsAt1And100AndTheMoveSwitchesComeBack)
{
    // Switched on beforehand, so that the form has something to switch off and to bring back.
    views.drawn[32906] = true;
    {
        // The inner scope matters: the switches come back when the form is destroyed, and the
        // checks after it rely on that.
        auto form = OpenForm();
        EXPECT_FALSE(views.IsMoveKindDrawn(32906));
        EXPECT_FALSE(views.IsMoveKindDrawn(32907));
        EXPECT_FALSE(views.IsMoveKindDrawn(32908));
        form->SetTool(MakeEndMill(3));
        // The passes belong to the nose cone, so it is ticked before their number is typed.
        QTest::mouseClick(form->Controls().FindButton(uiQuickEngraveDialog::kUseNoseCone), Qt::LeftButton);
        Type(form->Controls(), uiQuickEngraveDialog::kPasses, QStringLiteral("100"));
        // One step up from 100 stays at 100, and one step down from 1 stays at 1 further below.
        form->OnPassesSpin(true);
        EXPECT_EQ(form->Controls().Integer(uiQuickEngraveDialog::kPasses), 100);
        Type(form->Controls(), uiQuickEngraveDialog::kPasses, QStringLiteral("1"));
        form->OnPassesSpin(false);
        EXPECT_EQ(form->Controls().Integer(uiQuickEngraveDialog::kPasses), 1);
        Type(form->Controls(), uiQuickEngraveDialog::kPasses, QStringLiteral("0"));
        // A typed 0 does not go through the spin limits. It is UpdateControls that brings it up to
        // 1 on its way into the record.
        form->UpdateControls();
        EXPECT_EQ(form->Record().NumNoseConePasses, 1);
    }
    EXPECT_TRUE(views.IsMoveKindDrawn(32906));
    EXPECT_TRUE(views.IsMoveKindDrawn(32907));
}

namespace {

// An engraver "Tavik-A" whose quick engrave post prints direct through the
// queue of its driver, checked through the test device library.
class QuickEngraveRawJobFixture : public QuickEngraveFixture {
protected:
    // Runs after the base fixture has loaded its post and chosen its machine, so the list is
    // loaded again to take in the new post and the machine is replaced.
    QuickEngraveRawJobFixture()
    {
        // The same post as the base fixture writes, with one line in front that makes it print
        // direct.
        WriteFile(install.path() + QStringLiteral("/DravonPostP/direct.pp"), "PRINT_DIRECT = YES\n" + ShippedPost());
        ThePostProcessorList().Clear();
        ThePostProcessorList().Load(install.path() + QStringLiteral("/DravonPostP/"));
        QDir().mkpath(install.path() + QStringLiteral("/Exec"));
        QFile::copy(QStringLiteral(TEST_DEVICE_LIBRARY), install.path() + QStringLiteral("/Exec/TavikASDK.so"));
        UseMachine(QStringLiteral("Tavik-A"),
                   "S|PrinterDriverName=Dravon Tavik-A\nS|PP_QuickEngrave_Plate=direct.pp\nB|SupportsRotary=0\n");
        // Belongs to the whole process, so it is set before a form is opened and removed in the
        // destructor to keep it from later tests.
        qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-A;CMD:RAW;");
    }
    ~QuickEngraveRawJobFixture() override { qunsetenv("DZ_TEST_TAVIK_ID"); }

    // Each test gets a server of its own and starts it itself, after adding the queues it wants.
    PrivateCupsServer server;
};

} // namespace

TEST_F(QuickEngraveRawJobFixture, SendSpoolsTheJobToTheEngraversQueue)
{
    // Added before the server is started.
    server.AddQueue(QStringLiteral("TavikA"), QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    // Has to exist before the form is opened, since the form looks for the engraver's queue while
    // opening, and has to last until the job is received.
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    AddRectangle(10, 10, 30, 10);
    auto form = OpenForm();
    ASSERT_FALSE(form->DeviceCheckFailed())
        << (messages.Messages().empty() ? "" : messages.Messages()[0].text.toStdString());
    EXPECT_EQ(form->DeviceName(), QStringLiteral("TavikA"));
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kDevice), QStringLiteral("TavikA"));
    form->SetTool(MakeEndMill(3));
    Type(form->Controls(), uiQuickEngraveDialog::kDepth, QStringLiteral("0.2"));
    ASSERT_TRUE(form->Controls().IsEnabled(uiQuickEngraveDialog::kSave));
    QTest::mouseClick(form->Controls().FindButton(uiQuickEngraveDialog::kSave), Qt::LeftButton);
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    QString error;
    // A text in error is the sign that no job arrived, so it is checked before the bytes are used.
    const QByteArray received = server.ReceiveJob(20000, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(dialogs.requests.empty()) << "no file is asked for";
    const QString path = install.file(QStringLiteral("expected.nc"));
    mcToolpathOutputData data;
    // Writes the same toolpath with the same post and material straight to a file, giving the
    // bytes that the queue should have received.
    ASSERT_TRUE(WriteToolpathsFile(path, *ThePostProcessorList().FindByFileName(QStringLiteral("direct.pp")),
                                   {document.ToolpathManager().GetToolpath(0)}, document.MaterialBlock(), data));
    QFile expected(path);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(received, expected.readAll());
}

// With no queue for the engraver's driver the form said "Máquina:" and
// nothing after it: it says that no queue was found.
TEST_F(QuickEngraveRawJobFixture, WithoutTheEngraversQueueTheMachineLineSaysNoneWasFound)
{
    // No queue is added this time: the server runs but has none for the driver to match.
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    auto form = OpenForm();
    EXPECT_TRUE(form->DeviceCheckFailed());
    // The form is never shown, so isVisible would be false whatever the label's state. isVisibleTo
    // tells whether the label would appear along with the form.
    EXPECT_TRUE(form->Controls().Find(mcToolpathSaver::kDeviceLabel)->isVisibleTo(form.get()));
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kDevice), ResourceString(3402));
}
