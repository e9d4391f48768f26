// The save form over posts of a temporary installation: the checks of the
// toolpaths against the machine's post (and the list it shows), saving to a
// file the user picks, the hand-over to a controller program, the raw job
// to a private print server's queue with the engraver checked through a
// test device library, and the rotary dialog.

#include "device/tests/CupsTestEnvironment.h"
#include "forms/toolpath/ToolpathSaveForm.h"
#include "forms/toolpath/core/uiToolpathSaveCheck.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiRotaryMcDialog.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolpath.h"
#include "output/mcControllerHandOver.h"
#include "output/SimulationMaterial.h"
#include "output/mcPostProcessorList.h"
#include "output/mcSimulationSinkMaker.h"
#include "output/rlfDrawableRelief.h"
#include "output/mcToolpathFileWriter.h"
#include "machining/mcToolpathOutputData.h"
#include "resources/StringTable.h"
#include "tests/support/FileDialogsDouble.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiMessageBoxSink.h"
#include "util/widgets/uiRichTextView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::output;
using namespace dz::forms;


namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped millimetre post without its tool change section, with extra
// statements.
QByteArray PostWithout(const QByteArray& extra, bool toolChange)
{
    QByteArray post = ReadFile(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/GCode_mm.pp"));
    if (!toolChange) {
        const qsizetype from = post.indexOf("begin TOOLCHANGE");
        const qsizetype to = post.indexOf("begin", from + 5);
        post.remove(from, to - from);
    }
    return extra + post;
}

class SaveFixture : public ProjectFixture {
protected:
    SaveFixture()
    {
        const QString posts = install.path() + QStringLiteral("/DravonPostP/");
        WriteFile(posts + QStringLiteral("change.pp"), PostWithout("", true));
        WriteFile(posts + QStringLiteral("nochange.pp"), PostWithout("", false));
        WriteFile(posts + QStringLiteral("direct.pp"), PostWithout("PRINT_DIRECT = YES\n", false));
        WriteFile(posts + QStringLiteral("handover.pp"),
                  PostWithout("DIRECT_OUTPUT = \"Controlador|de prueba\"\n", false));
        ThePostProcessorList().Clear();
        ThePostProcessorList().Load(posts);
        UseMachine(QStringLiteral("Router"), "S|PP_Default_Plate=nochange.pp\n");
    }
    ~SaveFixture() override { ThePostProcessorList().Clear(); }

    void UsePost(const char* fileName) { ThePostProcessorList().SetSelectedIndex(ThePostProcessorList().IndexOfPath(install.path() + QStringLiteral("/DravonPostP/") + QLatin1String(fileName))); }

    mcToolpath* AddToolpath(const QString& name, std::unique_ptr<mcTool> tool, bool visible = true)
    {
        auto toolpath = std::make_unique<mcToolpath>(name, std::move(tool), nullptr, nullptr);
        mcToolpath* raw = toolpath.get();
        document.ToolpathManager().AddToolpath(toolpath);
        if (!visible)
            document.ToolpathManager().SetToolpathVisibleById(raw->GetId(), false, k3dRedraw::none);
        return raw;
    }
    // A carved rectangle: a toolpath with moves to write.
    mcToolpath* Carve() { return CarveRectangle(10, 10, 20, 10); }
    std::unique_ptr<ToolpathSaveForm> OpenForm()
    {
        auto form = std::make_unique<ToolpathSaveForm>(OpenDocument(), document.ToolpathManager(), install.path() + QStringLiteral("/"));
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    static void SetAllVisible(ToolpathSaveForm& form, bool on)
    {
        if (form.GetOutputVisibleToolpaths() != on)
            form.OnOutputVisibleToolpaths();
    }

    FileDialogsDouble dialogs;
};

} // namespace

TEST_F(SaveFixture, ToolpathsAreCheckedAgainstThePost)
{
    AddToolpath(QStringLiteral("Letrero"), MakeVBit(60, 12));
    mcToolpath* quick = AddToolpath(QStringLiteral("Rápido"), MakeVBit(60, 12));
    AddToolpath(QStringLiteral("Borde"), MakeEndMill(6, 3));
    auto form = OpenForm();
    mcToolpathManager& manager = document.ToolpathManager();
    QString reason;

    // Only the current toolpath: valid whatever the tools.
    SetAllVisible(*form, false);
    EXPECT_TRUE(form->ListText().contains(QStringLiteral("Borde")));
    EXPECT_FALSE(form->ListText().contains(QStringLiteral("Letrero")));

    // All visible through a post without tool changes: different tools.
    UsePost("nochange.pp");
    EXPECT_FALSE(ValidateToolpaths(manager, ThePostProcessorList(), true, &reason));
    EXPECT_EQ(reason, ResourceString(147));
    // The same tool, but one from the quick engrave form.
    manager.RemoveToolpathAt(2);
    quick->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiQuickEngraveDialog"));
    EXPECT_FALSE(ValidateToolpaths(manager, ThePostProcessorList(), true, &reason));
    EXPECT_EQ(reason, ResourceString(528));

    // A post with tool changes: A and C share number 1 with other tools.
    manager.RemoveAllToolpaths();
    AddToolpath(QStringLiteral("A<b>"), MakeEndMill(6, 1));
    AddToolpath(QStringLiteral("B"), MakeEndMill(3, 2));
    AddToolpath(QStringLiteral("C"), MakeEndMill(4, 1));
    UsePost("change.pp");
    EXPECT_FALSE(ValidateToolpaths(manager, ThePostProcessorList(), true, &reason));
    EXPECT_EQ(reason, FillPrintfFormat(ResourceString(148), {QStringLiteral("A&lt;b&gt;"), QStringLiteral("C"),
                                                             QStringLiteral("1")}));

    // Every toolpath hidden: 144 in the list, Save disabled.
    SetAllVisible(*form, true);
    manager.SetAllVisible(false, k3dRedraw::none);
    form->UpdateControls();
    EXPECT_EQ(form->ListText(), ResourceString(144));
    EXPECT_FALSE(form->Controls().IsEnabled(mcToolpathSaver::kSave));
    // Showing one refreshes the list at once; its name is escaped.
    manager.SetToolpathVisible(0, true, k3dRedraw::none);
    EXPECT_TRUE(form->ListText().startsWith(QStringLiteral("A&lt;b&gt;<br>")));
}

// The reason filled the box in a 14-point font and was cut after two lines,
// with no scroll bar; the list showed one and a half entries.
TEST_F(SaveFixture, ALongReasonIsShownWholeInTheFormsFontAndScrolls)
{
    const QString first = QStringLiteral("Perfil 1 del letrero con un nombre largo");
    const QString second = QStringLiteral("Estrella V con otro nombre largo");
    AddToolpath(first, MakeEndMill(3, 1));
    AddToolpath(second, MakeEndMill(6, 1));
    // The machine's own post, which changes tools, is the one checked.
    UseMachine(QStringLiteral("Router"), "S|PP_Default_Plate=change.pp\n");
    UsePost("change.pp");
    auto form = OpenForm();
    SetAllVisible(*form, true);
    form->resize(form->width(), form->height());
    form->show();
    const QString reason = FillPrintfFormat(ResourceString(148), {first, second, QStringLiteral("1")});
    ASSERT_EQ(form->ListText(), reason);

    uiRichTextView* list = form->ListView();
    ASSERT_NE(list, nullptr);
    QTextDocument whole;
    whole.setHtml(uiRichTextView::ShownMarkup(reason));
    EXPECT_EQ(list->toPlainText(), whole.toPlainText());
    for (const QString& part : {first, second, QStringLiteral("(1)")})
        EXPECT_TRUE(list->toPlainText().contains(part)) << part.toStdString();
    // Every character in the form's own size.
    const qreal formSize = form->font().pointSizeF();
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().font().pointSizeF(), formSize) << it.fragment().text().toStdString();
    // Wrapped to the box; what does not fit in height can be scrolled to.
    list->document()->setTextWidth(list->viewport()->width());
    EXPECT_LE(list->document()->idealWidth(), list->viewport()->width());
    const int overflow = qRound(list->document()->size().height()) - list->viewport()->height();
    EXPECT_GE(list->verticalScrollBar()->maximum(), std::max(0, overflow - 2));

    // The list of a valid save: every entry in the same size.
    document.ToolpathManager().RemoveToolpathAt(1);
    AddToolpath(second, MakeEndMill(3, 1));
    form->UpdateControls();
    EXPECT_TRUE(list->toPlainText().contains(QStringLiteral("[1] ")));
    for (QTextBlock block = list->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().font().pointSizeF(), formSize);
}

// "Vista previa todas tr." hid every toolpath for good, and the save of all
// visible toolpaths then found nothing to write.
TEST_F(SaveFixture, APreviewOfEveryToolpathLeavesWhatSavingTheVisibleOnesWrites)
{
    mcSimulationSinkMaker sinks;
    mcSimulationSinkFactory* previousSinks = dz::machining::SetSimulationSinkFactory(&sinks);
    ASSERT_TRUE(Carve());
    mcToolpath* hidden = Carve();
    ASSERT_TRUE(hidden && Carve());
    document.ToolpathManager().SetToolpathVisibleById(hidden->GetId(), false, k3dRedraw::none);
    auto form = OpenForm();
    SetAllVisible(*form, true);
    const auto save = [&](const char* name) {
        const QString path = install.file(QString::fromLatin1(name));
        dialogs.answers.push_back(path);
        EXPECT_TRUE(form->OnSaveToolpaths());
        return ReadFile(path);
    };
    const QByteArray before = save("antes.nc");
    ASSERT_FALSE(before.isEmpty());

    SimulationMaterial& material = TheSimulationMaterial();
    ASSERT_TRUE(material.Create(60, 40, 300.0, 200.0, 0.0, 0.0, 0.0, document.MaterialBlock()));
    EXPECT_TRUE(material.Simulate(true, document.ToolpathManager(), nullptr));
    float lowest = 0.0f;
    for (int x = 0; x < material.Get()->GetCols(); ++x)
        for (int y = 0; y < material.Get()->GetRows(); ++y)
            lowest = std::min(lowest, material.Get()->GetHeight(x, y));
    EXPECT_LT(lowest, 0.0f) << "the toolpaths were cut into the material";
    EXPECT_EQ(save("despues.nc"), before);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(document.ToolpathManager().GetNumVisibleToolpaths(), 2);

    material.Delete();
    dz::machining::SetSimulationSinkFactory(previousSinks);
}

TEST_F(SaveFixture, APostWithoutDeviceOutputSavesToAFileTheUserPicks)
{
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    EXPECT_FALSE(form->DeviceCheckFailed());
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(389));
    ASSERT_TRUE(form->Controls().IsEnabled(mcToolpathSaver::kSave));
    const QString path = install.file(QStringLiteral("salida.nc"));
    dialogs.answers.push_back(path);
    EXPECT_TRUE(form->OnSaveToolpaths());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("nc"));
    EXPECT_TRUE(dialogs.requests[0].proposed.endsWith(QStringLiteral("/Letrero.nc")));
    const QByteArray written = ReadFile(path);
    EXPECT_TRUE(written.startsWith("%\r\nG90 G21 G17\r\n")) << written.left(40).toStdString();
    // Nothing but the file: no temporary left beside it.
    EXPECT_EQ(QDir(install.path()).entryList({QStringLiteral("salida*")}, QDir::Files).size(), 1);
    // A cancelled dialog writes nothing.
    EXPECT_FALSE(form->OnSaveToolpaths());
    // Nor is a file proposed in the installation (the folder last used,
    // or a sample project's own).
    host.installFolder = install.path();
    document.SetPathName(install.file(QStringLiteral("Muestra.kfx")));
    EXPECT_FALSE(form->OnSaveToolpaths());
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_TRUE(dialogs.requests[2].proposed.endsWith(QStringLiteral("/Letrero.nc")));
    EXPECT_FALSE(dialogs.requests[2].proposed.startsWith(install.path())) << dialogs.requests[2].proposed.toStdString();
}

TEST_F(SaveFixture, RefreshesChooseThePostSilentlyAndOnlySaveSaysWhatIsWrong)
{
    // A wrapped project on a machine without a rotary axis.
    document.SetWrapParameters({.diameter = 40.0, .zOnSurface = true, .axisIsX = true, .userCanChange = true});
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    form->UpdateControls();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(document.IsWrapped());
    // Save tells it once and writes through the plate post.
    dialogs.answers.push_back(install.file(QStringLiteral("plano.nc")));
    EXPECT_TRUE(form->OnSaveToolpaths());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(44142));
    EXPECT_FALSE(document.IsWrapped());
}

// A cylinder job through a post that cannot wind would come out flat: it
// is refused with the post and the machine named, before any file is
// asked for, whether the machine names the post or the user picked it.
TEST_F(SaveFixture, ACylinderJobThroughAPostThatCannotWindIsRefused)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named by the machine" : "picked");
        UseMachine(QStringLiteral("Tavik-B"),
                   named ? "B|SupportsRotary=1\nS|PP_Default_Rotary=nochange.pp\n" : "B|SupportsRotary=1\n");
        UsePost("nochange.pp");
        document.SetWrapParameters({.diameter = 40.0, .zOnSurface = true, .axisIsX = false, .userCanChange = false});
        document.ToolpathManager().RemoveAllToolpaths();
        ASSERT_TRUE(Carve());
        auto form = OpenForm();
        EXPECT_EQ(form->IsPostFixed(), named);
        messages.Clear();
        dialogs.answers.push_back(install.file(QStringLiteral("cilindro.nc")));
        EXPECT_FALSE(form->OnSaveToolpaths());
        ASSERT_EQ(messages.Messages().size(), 1u);
        const mcPostPInfo* post = ThePostProcessorList().FindByFileName(QStringLiteral("nochange.pp"));
        EXPECT_EQ(messages.Messages()[0].text, FillResourceFormat(40000, {post->name.toHtmlEscaped(), QStringLiteral("Tavik-B")}));
        EXPECT_TRUE(dialogs.requests.empty());
        EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("cilindro.nc"))));
        EXPECT_TRUE(document.IsWrapped()) << "the project keeps its cylinder";
        dialogs.answers.clear();
    }
}

TEST_F(SaveFixture, AMachineThatNamesNoPostOffersEveryPost)
{
    UseMachine(QStringLiteral("Router"), "B|SupportsRotary=0\n");
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    EXPECT_FALSE(form->IsPostFixed());
    auto* combo = static_cast<QComboBox*>(form->Controls().Find(mcToolpathSaver::kPost));
    ASSERT_EQ(combo->count(), 4);
    const int handover = ThePostProcessorList().IndexOfPath(install.path() + QStringLiteral("/DravonPostP/handover.pp"));
    ASSERT_GE(handover, 0);
    combo->setCurrentIndex(handover);
    emit combo->activated(handover);
    EXPECT_EQ(ThePostProcessorList().SelectedIndex(), handover);
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(388));
    // The choice is kept for the next run when Save runs.
    WriteControllerCommand({QStringLiteral("/bin/true"), QString()});
    dialogs.answers.push_back(install.file(QStringLiteral("elegido.nc")));
    EXPECT_TRUE(form->OnSaveToolpaths());
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("Toolpaths"), QStringLiteral("DefaultPP_Index"), -1), handover);
}

TEST_F(SaveFixture, AControllerGetsThePathAsItsOneArgument)
{
    UseMachine(QStringLiteral("Router"), "S|PP_Default_Plate=handover.pp\n");
    ASSERT_TRUE(Carve());
    const QString log = install.file(QStringLiteral("arguments.txt"));
    WriteControllerCommand({QStringLiteral(RECORD_ARGUMENTS), QString()});
    qputenv("DZ_RECORD_ARGUMENTS", log.toLocal8Bit());
    auto form = OpenForm();
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(388));
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kDevice), QStringLiteral("Controlador"));
    const QString path = install.file(QStringLiteral("mi \"trabajo\"; rm x.nc"));
    dialogs.answers.push_back(path);
    ASSERT_TRUE(form->OnSaveToolpaths());
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(log) && timer.elapsed() < 10000)
        QThread::msleep(20);
    QThread::msleep(100);
    EXPECT_EQ(ReadFile(log), path.toLocal8Bit() + "\n");
    qunsetenv("DZ_RECORD_ARGUMENTS");

    // A missing program: a clear message, and the file stays saved.
    WriteControllerCommand({install.file(QStringLiteral("no-such-program")), QString()});
    const QString second = install.file(QStringLiteral("segundo.nc"));
    dialogs.answers.push_back(second);
    messages.Clear();
    EXPECT_FALSE(form->OnSaveToolpaths());
    EXPECT_TRUE(QFile::exists(second));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              FillResourceFormat(2201, {install.file(QStringLiteral("no-such-program")).toHtmlEscaped(),
                                        second.toHtmlEscaped()}));
}

namespace {

// An installation with the test device library as the first engraver's,
// answering the identity set here, and a machine "Tavik-A" whose post
// prints direct through the queue of the engraver's driver.
class RawJobFixture : public SaveFixture {
protected:
    RawJobFixture()
    {
        QDir().mkpath(install.path() + QStringLiteral("/Exec"));
        QFile::copy(QStringLiteral(TEST_DEVICE_LIBRARY), install.path() + QStringLiteral("/Exec/TavikASDK.so"));
        UseMachine(QStringLiteral("Tavik-A"), "S|PrinterDriverName=Dravon Tavik-A\nS|PP_Default_Plate=direct.pp\n");
        qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-A;CMD:RAW;");
    }
    ~RawJobFixture() override { qunsetenv("DZ_TEST_TAVIK_ID"); }

    PrivateCupsServer server;
};

} // namespace

TEST_F(RawJobFixture, TheFileReachesTheEngraversQueueUnchanged)
{
    server.AddQueue(QStringLiteral("TavikA"), QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    mcToolpath* toolpath = Carve();
    ASSERT_TRUE(toolpath);
    auto form = OpenForm();
    ASSERT_FALSE(form->DeviceCheckFailed()) << (messages.Messages().empty() ? "" : messages.Messages()[0].text.toStdString());
    EXPECT_EQ(form->DeviceName(), QStringLiteral("TavikA"));
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(388));
    ASSERT_TRUE(form->OnSaveToolpaths()) << (messages.Messages().empty() ? "" : messages.Messages().back().text.toStdString());
    QString error;
    const QByteArray received = server.ReceiveJob(20000, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // What the same post writes into a file.
    const QString path = install.file(QStringLiteral("expected.nc"));
    mcToolpathOutputData data;
    ASSERT_TRUE(WriteToolpathsFile(path, *ThePostProcessorList().FindByFileName(QStringLiteral("direct.pp")),
                                   {toolpath}, document.MaterialBlock(), data));
    EXPECT_EQ(received, ReadFile(path));
    // No temporary spool file is left.
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("TPS*")}, QDir::Files).isEmpty());
}

TEST_F(RawJobFixture, AServerGoneBeforeSaveIsReportedAndNotASuccess)
{
    server.AddQueue(QStringLiteral("TavikA"), QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    ASSERT_FALSE(form->DeviceCheckFailed());
    server.Stop();
    messages.Clear();
    EXPECT_FALSE(form->OnSaveToolpaths());
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, ResourceString(286));
}

TEST_F(RawJobFixture, AnotherEngraverOnTheQueueFailsTheCheck)
{
    server.AddQueue(QStringLiteral("TavikA"), QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-B;CMD:RAW;");
    auto form = std::make_unique<ToolpathSaveForm>(OpenDocument(), document.ToolpathManager(), install.path() + QStringLiteral("/"));
    EXPECT_TRUE(form->DeviceCheckFailed());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, FillResourceFormat(532, {QStringLiteral("Dravon Tavik-A")}));
    EXPECT_TRUE(form->DeviceName().isEmpty());
}

namespace {

// The words a shell makes of a line pasted into it, "sudo" standing in for
// itself; empty when the shell refuses the line.
QStringList ShellWordsOfSudoLine(const QString& line)
{
    QProcess shell;
    shell.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                                         QStringLiteral("sudo() { printf '%s\\0' \"$@\"; }\n") + line});
    if (!shell.waitForFinished(10000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return {};
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
    words.removeLast();
    return words;
}

// The message's line as the user sees it in the box, to copy.
QString ShownLineStartingWith(const QString& message, const QString& start)
{
    QTextDocument shown;
    shown.setHtml(uiMessageBoxSink::RichText(message));
    QString text = shown.toPlainText();
    text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

} // namespace

// A Tavik-A without its print queue: after the printer not found, the
// message gives the line that makes the queue, for this model, with the
// installation's queue description by its full path. Pasted into a shell
// as it stands, the path is one word, whatever the installation's folder is
// called.
TEST_F(RawJobFixture, WithoutAQueueTheMessageGivesTheLineThatMakesIt)
{
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    struct Case {
        QString installation;
        bool staged;  // the build's staged installation, which holds the description
    };
    const Case cases[] = {{QStringLiteral(DZ_STAGE_DIR "/"), true},
                          {install.path() + QStringLiteral("/Dravon Zentaro/"), false},
                          {install.path() + QStringLiteral("/l'atelier d'Ana/"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installation.toStdString());
        messages.Clear();
        auto form = std::make_unique<ToolpathSaveForm>(OpenDocument(), document.ToolpathManager(), c.installation);
        EXPECT_TRUE(form->DeviceCheckFailed());
        ASSERT_EQ(messages.Messages().size(), 1u);
        const QString& text = messages.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(FillResourceFormat(532, {QStringLiteral("Dravon Tavik-A")}) + QStringLiteral("\n\n")));
        EXPECT_FALSE(text.contains(QStringLiteral("README")));
        const QString line = ShownLineStartingWith(text, QStringLiteral("sudo lpadmin "));
        const QStringList words = ShellWordsOfSudoLine(line);
        const QStringList expected = {QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Tavik-A"),
                                      QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("dirección"),
                                      QStringLiteral("-P"), c.installation + QStringLiteral("Printers/Tavik-A.ppd")};
        // One word a line, so that a failure shows where the shell split.
        EXPECT_EQ(words.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << line.toStdString();
        if (c.staged && !words.isEmpty())
            EXPECT_TRUE(QFileInfo(words.last()).isFile()) << words.last().toStdString();
    }
}

// The form opened with a post that writes files; choosing the engraver's
// direct post in its list checks the engraver then, so the job reaches the
// queue (or the missing engraver is said) instead of a file.
TEST_F(RawJobFixture, ChoosingADirectPostInTheListChecksTheEngraver)
{
    server.AddQueue(QStringLiteral("TavikA"), QString(), QStringLiteral(DZ_SOURCE_DIR "/data/Printers/Tavik-A.ppd"));
    DZ_START_CUPS_OR_SKIP(server);
    device::test::DefaultCupsServer defaultServer(server.SocketPath());
    UseMachine(QStringLiteral("Tavik-A"), "S|PrinterDriverName=Dravon Tavik-A\n");
    UsePost("nochange.pp");
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    EXPECT_TRUE(form->DeviceName().isEmpty());
    auto* combo = qobject_cast<QComboBox*>(form->Controls().Find(mcToolpathSaver::kPost));
    ASSERT_NE(combo, nullptr);
    // The list holds the posts in the list's order (their names are alike).
    const int direct =
        ThePostProcessorList().IndexOfPath(install.path() + QStringLiteral("/DravonPostP/direct.pp"));
    ASSERT_GE(direct, 0);
    ASSERT_LT(direct, combo->count());
    combo->setCurrentIndex(direct);
    emit combo->activated(direct);
    EXPECT_EQ(form->DeviceName(), QStringLiteral("TavikA"));
    EXPECT_EQ(form->Controls().Text(mcToolpathSaver::kSave), ResourceString(388));

    // With the engraver gone the choice is refused with its message.
    qputenv("DZ_TEST_TAVIK_ID", "MFG:Dravon;MDL:Tavik-B;CMD:RAW;");
    messages.Clear();
    emit combo->activated(direct);
    EXPECT_TRUE(form->DeviceCheckFailed());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, FillResourceFormat(532, {QStringLiteral("Dravon Tavik-A")}));
    EXPECT_FALSE(form->OnSaveToolpaths());
}

TEST_F(SaveFixture, AMachineWithoutAPrinterDriverWritesFilesWithoutACheck)
{
    UseMachine(QStringLiteral("Router"), "S|PP_Default_Plate=direct.pp\n");
    ASSERT_TRUE(Carve());
    auto form = OpenForm();
    EXPECT_FALSE(form->DeviceCheckFailed());
    EXPECT_TRUE(messages.Messages().empty());
    dialogs.answers.push_back(install.file(QStringLiteral("router.nc")));
    EXPECT_TRUE(form->OnSaveToolpaths());
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("router.nc"))));
}

// A diameter of 0, -5 or one too small for the job greyed OK without a
// word: OK stays on, and pressed it names the diameter, its text and, for
// one too small, the least that takes the job (rounded up, so that it is
// taken).
TEST(RotaryDialog, OkNeedsACylinderThatTakesTheWrappedLength)
{
    utRecordingMessageSink sink;
    struct Case {
        const char* diameter;
        bool ok;
        const char* said;  // nothing: OK takes it
        const char* text;
    };
    const Case cases[] = {{"31.83", true, nullptr, "El modelo se alinea 360.0 grados en el cilindro"},
                          {"31.513", true, nullptr, "El modelo se alinea 363.6 grados en el cilindro"},
                          {"31.5", false, "tiene que ser como mínimo 31.513: «31.5»", ""},
                          {"-5", false, "tiene que ser mayor que cero: «-5»", ""},
                          // A cylinder whose surface lies beyond the drawing's
                          // reach, where the project could not store it.
                          {"2000001", true, "llegaría a más de 1000000 unidades del origen", nullptr},
                          {"", false, "está vacío", ""},
                          {"abc", false, "no es un número: «abc»", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        uiRotaryMcDialog dialog({.diameter = 31.83, .wrappedLength = 100.0});
        ASSERT_TRUE(dialog.Create(nullptr));
        SetWindowText(dialog.Controls().Find(uiRotaryMcDialog::kDiameter), QString::fromLatin1(c.diameter));
        EXPECT_EQ(dialog.UpdateControls(), c.ok);
        EXPECT_TRUE(dialog.Controls().IsEnabled(uiRotaryMcDialog::IDOK));
        if (c.text != nullptr)
            EXPECT_EQ(dialog.Controls().Text(uiRotaryMcDialog::kAngleText), QString::fromUtf8(c.text));
        sink.Clear();
        dialog.OnOK();
        if (c.said == nullptr) {
            EXPECT_TRUE(sink.Messages().empty());
            EXPECT_DOUBLE_EQ(dialog.Diameter(), QString::fromLatin1(c.diameter).toDouble());
            continue;
        }
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("«Diámetro del cilindro (d)»")));
        EXPECT_TRUE(sink.Messages()[0].text.contains(QString::fromUtf8(c.said))) << sink.Messages()[0].text.toStdString();
        EXPECT_DOUBLE_EQ(dialog.Diameter(), 31.83);
    }
    uiRotaryMcDialog dialog({.wrapX = false, .diameter = 40.0, .wrappedLength = 100.0, .zOnSurface = false});
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(dialog.Controls().Text(uiRotaryMcDialog::kAxis), ResourceString(525));
    EXPECT_TRUE(dialog.Controls().IsChecked(uiRotaryMcDialog::kOnAxis));
    EXPECT_EQ(dialog.Controls().Text(uiRotaryMcDialog::kDiameter), QStringLiteral("40.0"));
    // The picture of the wound axis follows it; the others always show.
    for (const bool wrapX : {true, false}) {
        uiRotaryMcDialog shown({.wrapX = wrapX, .diameter = 40.0, .wrappedLength = 100.0});
        ASSERT_TRUE(shown.Create(nullptr));
        const auto visible = [&shown](int id) { return shown.ImageState(id) == 1; };
        EXPECT_EQ(visible(uiRotaryMcDialog::kPictureWrapX), wrapX);
        EXPECT_EQ(visible(uiRotaryMcDialog::kPictureWrapY), !wrapX);
        for (int id : {uiRotaryMcDialog::kPictureDiameter, uiRotaryMcDialog::kPictureZOnSurface,
                       uiRotaryMcDialog::kPictureZOnAxis})
            EXPECT_TRUE(visible(id)) << id;
    }
}
