/*
 * Lets the user pick a post-processor and puts out the toolpaths, either as a raw job to a printer
 * queue or as a file that may then be handed to a control program. CheckMachineDevice records the
 * selected machine's driver and queue in deviceDriver_ and deviceName_; GoesToPrinter and
 * CanOutput decide from these, so the check has to run again when the post changes.
 * OnSaveToolpaths picks the route, and both routes pass PrepareOutputData before WriteToolpaths.
 * UpdateOutputControls shows the same state on the form.
 */
#include "output/widgets/mcToolpathSaver.h"

#include "project/KorvaneCadDoc.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcMachineData.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "output/mcControllerHandOver.h"
#include "output/mcDeviceCheck.h"
#include "output/mcPostProcessorList.h"
#include "output/mcRawPrintJob.h"
#include "output/mcToolpathFileWriter.h"
#include "machining/mcToolpathOutputData.h"
#include "geometry/geBox3.h"
#include "output/CylinderTurn.h"
#include "util/LocaleNumberFormat.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/utPrinterList.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiFileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

using namespace dz::util;
using namespace dz::output;

namespace {

// String ids. kSaveText is both the save button's text and the title of the file dialog.
constexpr int kSendText = 388;
constexpr int kSaveText = 389;
constexpr int kSaveFailed = 2203;
// "No print queue found" after "Máquina:".
constexpr int kNoQueueFound = 3402;
constexpr int kPostCannotWind = 40000;
// "The chosen post-processor cannot be used here."
constexpr int kPostNotSupported = 44141;
// "The toolpaths reach around the cylinder more than once" (OK goes on).
constexpr int kMoreThanOneTurn = 44132;
// "Toolpath %s was calculated with the job in %s; the job is now in %s".
constexpr int kCalculatedInOtherUnits = 3480;
constexpr int kMillimetresWord = 125;
constexpr int kInchesWord = 126;
const QString kSection = QStringLiteral("Toolpaths");
const QString kVisibleKey = QStringLiteral("OutputVisibleToolpaths");

// A word for a POSIX shell: in single quotes, inside which nothing is
// special, a single quote itself closing the quotes, escaped, and opening
// them again. The no-queue message's line is pasted into a terminal as it
// stands, whatever the installation's folder is called.
QString QuoteForShell(const QString& word)
{
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

mcToolpathSaver::PortFactory& Ports()
{
    // Empty until SetPortFactory stores a factory; OutputToDevice then makes the CUPS port itself.
    static mcToolpathSaver::PortFactory factory;
    return factory;
}

} // namespace

mcToolpathSaver::PortFactory mcToolpathSaver::SetPortFactory(PortFactory factory)
{
    // The old factory goes back to the caller, who can restore it with a second call.
    PortFactory previous = std::move(Ports());
    Ports() = std::move(factory);
    return previous;
}

mcToolpathSaver::mcToolpathSaver(std::function<KorvaneCadDoc*()> openDocument, const QString& installFolder)
    : controls_(*this), openDocument_(std::move(openDocument)), installFolder_(installFolder)
{
}

mcToolpathSaver::~mcToolpathSaver() = default;

// Finds the queue for the selected machine when the post prints directly. The fields are reset
// first, so every early return leaves an empty driver, which GoesToPrinter reads as "write a
// file". After a failed check deviceDriver_ stays set while deviceName_ is emptied: the job still
// counts as a printer job, and CanOutput refuses it instead of letting it turn into a file.
void mcToolpathSaver::CheckMachineDevice()
{
    deviceName_.clear();
    deviceDriver_.clear();
    deviceCheckFailed_ = false;
    queueMissing_ = false;
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    const mcPostPInfo* post = GetSelectedPost(false);
    if (machine == nullptr || post == nullptr || !post->printDirect)
        return;
    // A machine without a printer driver writes files.
    deviceDriver_ = machine->Parameters().GetString(QStringLiteral("PrinterDriverName"), QString());
    if (deviceDriver_.isEmpty())
        return;
    const utPrinterList printers;
    const bool queued = printers.FindPrinterByDriver(deviceDriver_, deviceName_);
    // Kept apart from deviceCheckFailed_ because UpdateOutputControls shows its own text when no
    // queue exists.
    queueMissing_ = !queued;
    bool missing = false;
    if (!CheckDevice(machine->GetName(), deviceName_, installFolder_, &missing)) {
        // Names are HTML-escaped before they go into the message, so that a & or < in them is not
        // taken for markup.
        QString text = FillResourceFormat(kNoPrinterForMachine, {deviceDriver_.toHtmlEscaped()});
        // Without a queue the user is told how to make one, with the
        // installation's own queue description.
        if (!queued) {
            // The model is the driver name's last word: "Maker Series X200" gives "X200" and the
            // file "Printers/X200.ppd". No separator is put in front of "Printers/", so
            // installFolder_ has to end with one.
            const QString model = deviceDriver_.section(u' ', -1);
            const QString description = installFolder_ + QStringLiteral("Printers/") + model + QStringLiteral(".ppd");
            text += QStringLiteral("\n\n")
                    + FillResourceFormat(kHowToMakeTheQueue, {model.toHtmlEscaped(), model.toHtmlEscaped(),
                                                              QuoteForShell(description).toHtmlEscaped()});
        }
        // When CheckDevice sets `missing` the message is left out, but the device is dropped all
        // the same.
        if (!missing)
            MessageBoxText(text, MB_USERICON);
        deviceName_.clear();
        deviceCheckFailed_ = true;
    }
}

// A post that prints directly still writes a file when the machine names no printer driver. Relies
// on deviceDriver_ as CheckMachineDevice last left it.
bool mcToolpathSaver::GoesToPrinter(const mcPostPInfo& post) const
{
    return post.printDirect && !deviceDriver_.isEmpty();
}

bool mcToolpathSaver::CanOutput()
{
    const mcPostPInfo* post = GetSelectedPost(false);
    if (post == nullptr)
        return false;
    // A file can be written without a device; a printer job needs the queue name that a passed
    // check leaves.
    return !GoesToPrinter(*post) || !deviceName_.isEmpty();
}

// This implementation refuses: it shows the message and leaves data untouched. PrepareOutputData
// passes the false on, and no output is made.
bool mcToolpathSaver::SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data)
{
    MessageBoxById(kPostNotSupported, MB_OK);
    return false;
}

// This implementation ignores `interactive`. The result may be null, and callers test for it.
const mcPostPInfo* mcToolpathSaver::GetSelectedPost(bool interactive)
{
    return ThePostProcessorList().Selected();
}

// Built anew on each call from the document and the visible-only setting. It is empty without a
// document, and also when the setting leaves no toolpath over, so both output routes test it
// before using front().
std::vector<mcToolpath*> mcToolpathSaver::OutputToolpaths() const
{
    const KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return {};
    return OutputToolpathList(document->ToolpathManager(), GetOutputVisibleToolpaths());
}

// ---- Controls ------------------------------------------------------------------------

int mcToolpathSaver::BuildSaverControls(int top)
{
    controls_.BoldLabel(kPostCaption, QStringLiteral("Postprocesador"), QRect(8, top, 236, 18));
    auto* combo = new QComboBox(this);
    combo->setGeometry(8, top + 20, 236, 24);
    SetControlId(combo, kPost);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // FillPostList does not set off a device check. With a fixed post the box holds a single entry
    // whose index is not an index into the list, so the choice is ignored.
    QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
        if (IsPostFixed())
            return;
        ThePostProcessorList().SetSelectedIndex(index);
        // The engraver was checked for the post the form opened with: a post
        // chosen now that prints directly needs its own check, or the job
        // would go to a file instead of the machine.
        CheckMachineDevice();
        controls_.SetText(kDevice, deviceName_);
        UpdateOutputControls();
    });
    // Made hidden, and UpdateOutputControls keeps it hidden.
    controls_.Check(kDeviceOutput, QStringLiteral("Salida directa a la máquina"), QRect(8, top + 48, 236, 20))->hide();
    controls_.Label(kDeviceLabel, QStringLiteral("Máquina:"), QRect(8, top + 72, 62, 20));
    // A long text (no queue found) takes a second line rather than
    // widening the form.
    controls_.Label(kDevice, QString(), QRect(72, top + 72, 144, 20))->setWordWrap(true);
    QPushButton* choose = controls_.Button(kChooseDevice, QStringLiteral("..."), QRect(218, top + 70, 26, 24));
    choose->hide();
    QObject::connect(choose, &QPushButton::clicked, this, [this] { OnChooseController(); });
    QPushButton* save = controls_.Button(kSave, QStringLiteral("Guardar trayectorias en un archivo"),
                                         QRect(8, top + 100, 236, 28));
    QObject::connect(save, &QPushButton::clicked, this, [this] { OnSaveToolpaths(); });
    // The height taken up: the save button ends at top + 128, and 4 pixels are left below it.
    return 132;
}

bool mcToolpathSaver::OnInitDialog()
{
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // The list comes first, because for a fixed post it also moves the list's selection, which
    // UpdateOutputControls then reads. No device check runs here; the form shows what an earlier
    // CheckMachineDevice found.
    FillPostList();
    controls_.SetText(kDevice, deviceName_);
    UpdateOutputControls();
    return true;
}

void mcToolpathSaver::FillPostList()
{
    auto* combo = qobject_cast<QComboBox*>(controls_.Find(kPost));
    if (combo == nullptr)
        return;
    // Emptied first so that filling again does not double the entries.
    combo->clear();
    mcPostProcessorList& list = ThePostProcessorList();
    if (!IsPostFixed()) {
        // Entries are added in list order without skipping any, so an index in the box is also an
        // index in the list. The activated handler depends on this.
        for (const mcPostPInfo& entry : list.Entries())
            combo->addItem(entry.name);
        combo->setCurrentIndex(list.SelectedIndex());
        return;
    }
    if (const mcPostPInfo* post = GetSelectedPost(false)) {
        combo->addItem(post->name);
        combo->setCurrentIndex(0);
        // The box shows the fixed post at 0, so its place in the list is looked up by path.
        list.SetSelectedIndex(list.IndexOfPath(post->path));
    }
}

// Brings the form into line with the selected post. Three cases arise: a printer job shows the
// queue, or the no-queue text; a direct-output post that is no printer job shows its own text and
// the button for choosing a program; any other post hides the device row and offers to save a
// file. The printer case wins when a post has both flags and the machine names a driver.
void mcToolpathSaver::UpdateOutputControls()
{
    const mcPostPInfo* post = GetSelectedPost(false);
    controls_.Show(kDeviceOutput, false);
    controls_.Show(kChooseDevice, post != nullptr && post->directOutput && !GoesToPrinter(*post));
    const bool toDevice = post != nullptr && (GoesToPrinter(*post) || post->directOutput);
    controls_.SetText(kSave, dz::resources::ResourceString(toDevice ? kSendText : kSaveText));
    controls_.Show(kDeviceLabel, toDevice);
    controls_.Show(kDevice, toDevice);
    controls_.Enable(kDeviceLabel, toDevice);
    controls_.Enable(kDevice, toDevice);
    // Only the part before the first bar is shown: "Control|x" gives "Control".
    if (post != nullptr && !GoesToPrinter(*post) && post->directOutput)
        controls_.SetText(kDevice, post->directOutputText.section(u'|', 0, 0));
    else if (post != nullptr && GoesToPrinter(*post) && queueMissing_)
        controls_.SetText(kDevice, dz::resources::ResourceString(kNoQueueFound));
    else
        controls_.SetText(kDevice, deviceName_);
    controls_.Enable(kSave, CanOutput());
}

// ---- Output ----------------------------------------------------------------------------

bool mcToolpathSaver::OnSaveToolpaths()
{
    // Tested again here, so the rule also holds for a call that does not come from the enabled
    // button.
    if (!CanOutput())
        return false;
    // The chosen post and the visible-only setting are stored before any output, so they are
    // remembered even when the user cancels or the output fails.
    ThePostProcessorList().SaveSelectedIndex();
    WriteProfileBool(kSection, kVisibleKey, GetOutputVisibleToolpaths());
    const mcPostPInfo* post = GetSelectedPost(true);
    const KorvaneCadDoc* document = Document();
    // This counts all toolpaths of the document. That none of them is left for output is found
    // later, in OutputToDevice and OutputToFile.
    if (post == nullptr || document == nullptr || document->ToolpathManager().GetCount() == 0)
        return false;
    if (GoesToPrinter(*post))
        return OutputToDevice(*post);
    return OutputToFile(*post);
}

// Runs the checks shared by both routes and shows the message itself, so a caller only has to stop
// on false. Units come first, then winding: a post that wraps needs its rotary data, and one that
// does not wrap must not get a cylinder job.
bool mcToolpathSaver::PrepareOutputData(const mcPostPInfo& post, mcToolpathOutputData& data)
{
    const bool metric = IsMetricUnits();
    if (const mcToolpath* other = FirstCalculatedInOtherUnits(OutputToolpaths(), metric)) {
        const auto units = [](bool millimetres) {
            return dz::resources::ResourceString(millimetres ? kMillimetresWord : kInchesWord);
        };
        MessageBoxText(FillResourceFormat(kCalculatedInOtherUnits,
                                          {other->GetName().toHtmlEscaped(), units(!metric), units(metric)}),
                       MB_OK);
        return false;
    }
    if (post.wrapX || post.wrapY)
        return SetUpRotaryOutput(post.wrapX, data) && ConfirmOneTurn(post.wrapX, data.wrapDiameter);
    // A cylinder job through a post that cannot wind would come out as a
    // flat job, its lengths around the cylinder written as straight moves.
    KorvaneCadDoc* document = Document();
    if (document != nullptr && document->IsWrapped()) {
        const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
        MessageBoxText(FillResourceFormat(kPostCannotWind, {post.name.toHtmlEscaped(),
                                                            machine != nullptr ? machine->GetName().toHtmlEscaped()
                                                                               : QString()}),
                       MB_OK);
        return false;
    }
    return true;
}

// Compares the length of all output toolpaths around the cylinder with its circumference and asks
// the user when it is longer. With wrapX the X extent is the one that winds. On a diameter of 50
// mm the circumference is about 157 mm, so toolpaths 200 mm wide in X reach around more than once.
bool mcToolpathSaver::ConfirmOneTurn(bool wrapX, double diameter)
{
    geBox3 box;
    for (mcToolpath* toolpath : OutputToolpaths()) {
        // The box is computed afresh before it is read, so an outdated one is not merged.
        toolpath->ComputeBoundingBox();
        box.Merge(toolpath->GetBoundingBox());
    }
    // Without a valid box or a positive diameter there is nothing to compare, and the output goes
    // on unasked. Written as a negated test so that a NaN diameter ends here too.
    if (box.IsInvalid() || !(diameter > 0.0))
        return true;
    const double extent = wrapX ? box.maxX - box.minX : box.maxY - box.minY;
    const bool metric = IsMetricUnits();
    if (dz::output::FitsOneTurn(extent, diameter, metric))
        return true;
    const auto length = [metric](double value) {
        return ToUserNumber(FormatLength(value)) + u' ' + dz::resources::ResourceString(metric ? 125 : 126);
    };
    // Only OK goes on; any other answer stops the output.
    return MessageBoxText(FillResourceFormat(kMoreThanOneTurn, {length(extent), length(diameter),
                                                                length(dz::output::Circumference(diameter))}),
                          MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

bool mcToolpathSaver::WriteToolpaths(const QString& path, const mcPostPInfo& post, mcToolpathOutputData& data,
                                     QString* reason)
{
    // Expects data that has passed PrepareOutputData. The toolpaths are collected again, and the
    // material comes from the document's toolpath manager.
    return WriteToolpathsFile(path, post, OutputToolpaths(), dz::project::ToolpathManagerOf(Document()).Material(), data,
                              reason);
}

bool mcToolpathSaver::OutputToDevice(const mcPostPInfo& post)
{
    const std::vector<mcToolpath*> toolpaths = OutputToolpaths();
    if (deviceName_.isEmpty() || toolpaths.empty())
        return false;
    // Opening creates the file under a unique name, with the X's replaced. Closing it keeps the
    // file, so it can be written by path; it is deleted when `file` goes out of scope, which is
    // after the spooling below.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/TPSXXXXXX"));
    if (!file.open())
        return false;
    const QString path = file.fileName();
    file.close();
    mcToolpathOutputData data;
    if (!PrepareOutputData(post, data))
        return false;
    QString reason;
    if (!WriteToolpaths(path, post, data, &reason)) {
        // Nothing reaches the machine; the user hears why.
        if (!reason.isEmpty())
            MessageBoxText(reason.toHtmlEscaped(), MB_OK);
        return false;
    }
    // Ports()() fetches the factory and then calls it. A factory that returns null is reported as
    // a spooling failure. The job carries the name of the first toolpath.
    std::unique_ptr<mcRawJobPort> port = Ports() ? Ports()() : MakeCupsRawJobPort();
    if (!port || !SpoolFileToPrinter(toolpaths.front()->GetName(), path, deviceName_, deviceDriver_, *port)) {
        MessageBoxById(kSpoolFailed, MB_OK);
        return false;
    }
    return true;
}

bool mcToolpathSaver::OutputToFile(const mcPostPInfo& post)
{
    const std::vector<mcToolpath*> toolpaths = OutputToolpaths();
    if (toolpaths.empty())
        return false;
    // The cylinder first: a job that cannot be written asks for no file.
    mcToolpathOutputData data;
    if (!PrepareOutputData(post, data))
        return false;
    uiFileDialogRequest request;
    request.title = dz::resources::ResourceString(kSaveText);
    // Both values are filled in by one arg call, so a percent sign in the post's name is not taken
    // for a place marker. A post "Mill" with extension "nc" gives "Mill (*.nc)|*.nc||".
    request.filter = QStringLiteral("%1 (*.%2)|*.%2||").arg(post.name, post.extension);
    request.defaultSuffix = post.extension;
    // The folder of the last save comes first, then the document's own folder, then the default
    // one for a document without a path.
    QString folder = GetProfileStringValue(kSection, QStringLiteral("OutputFolder"), QString());
    if (folder.isEmpty()) {
        const KorvaneCadDoc* document = Document();
        folder = document != nullptr && !document->GetPathName().isEmpty()
                     ? QFileInfo(document->GetPathName()).absolutePath()
                     : DefaultSaveFolder();
    }
    request.proposed = folder + QStringLiteral("/") + toolpaths.front()->GetName() + QStringLiteral(".") + post.extension;
    // The installation is never written into: a sample's toolpaths are
    // proposed where the program's saves start.
    const KorvaneCadDoc* document = Document();
    // Only the folder is exchanged; the proposed file name stays.
    if (document != nullptr && document->IsInstalledPath(request.proposed))
        request.proposed = QDir(DefaultSaveFolder()).filePath(QFileInfo(request.proposed).fileName());
    const QString path = FileDialogs().SaveFileName(request);
    if (path.isEmpty())
        return false;
    QString reason;
    if (!WriteToolpaths(path, post, data, &reason)) {
        // The path is always named, and the writer's reason is added on its own line when there is
        // one.
        QString text = FillResourceFormat(kSaveFailed, {path.toHtmlEscaped()});
        if (!reason.isEmpty())
            text += QStringLiteral("\n") + reason.toHtmlEscaped();
        MessageBoxText(text, MB_OK);
        return false;
    }
    // Recorded only after a successful write. If the hand-over below fails, the file and both
    // records stay, and false then refers to the hand-over alone.
    lastSaved_ = path;
    WriteProfileStringValue(kSection, QStringLiteral("OutputFolder"), QFileInfo(path).absolutePath());
    if (post.directOutput)
        return HandOverFile(path);
    return true;
}

void mcToolpathSaver::OnChooseController()
{
    mcControllerCommand command = ReadControllerCommand();
    uiFileDialogRequest request;
    request.title = QStringLiteral("Programa de control");
    request.filter = QStringLiteral("Programas (*)|*||");
    request.proposed = command.program;
    const QString program = FileDialogs().OpenFileName(request);
    // Cancelling the file dialog leaves the stored command as it was.
    if (program.isEmpty())
        return;
    command.program = program;
    bool ok = false;
    const QString arguments = QInputDialog::getText(this, QStringLiteral("Programa de control"),
                                                    QStringLiteral("Argumentos (la ruta del archivo va al final):"),
                                                    QLineEdit::Normal, command.arguments, &ok);
    // Cancelling the second dialog keeps the old arguments, but the newly chosen program is still
    // stored. Without this test the empty text of a cancelled dialog would wipe them.
    if (ok)
        command.arguments = arguments;
    WriteControllerCommand(command);
}
