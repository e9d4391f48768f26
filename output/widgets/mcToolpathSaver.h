#pragma once
// The panel base of the forms that send toolpaths out (the save form and
// the quick engrave form): the post-processor the selected machine names,
// the output device, and Save, which writes the toolpaths through the
// post-processor. Where the output goes follows the post-processor:
// - "PRINT_DIRECT": a temporary file spooled as one raw print job to the
//   printer queue whose driver is the machine's "PrinterDriverName"; the
//   engraver behind the queue is checked through its device library when
//   the panel is made;
// - "DIRECT_OUTPUT": a file the user picks, handed to the controller program
//   set with "..." (settings "Toolpaths" / "ControllerProgram",
//   "ControllerArguments");
// - neither: a file the user picks (suffix "FILE_EXTENSION").
//
// CONTRACT
// - The device check runs only for a post that prints direct on a machine
//   that names a printer driver; when it fails the panel's
//   DeviceCheckFailed() is set (the save command then shows no form).
//   Without a print queue for the driver the device text says that none
//   was found.
// - Every file is written through a temporary file and renamed when whole;
//   a failed spool shows string 286 and reports no success.
// - The subclasses choose the post (GetSelectedPost); with interactive off
//   the choice shows nothing and changes nothing.

#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcRawJobPort;
class mcToolpath;
class mcToolpathOutputData;
struct mcPostPInfo;

class DZ_EXPORT mcToolpathSaver : public utTaskPanelDlg {
public:
    enum Control : int {
        kPostCaption = 1506, kPost = 1505, kDeviceOutput = 1507, kDeviceLabel = 1508, kDevice = 1509,
        kChooseDevice = 1510, kSave = 1063,
    };
    static constexpr int kSpoolFailed = 286;
    static constexpr int kNoPrinterForMachine = 532;
    // How to make the engraver's print queue, said after 532 when there is
    // none: the model twice, then the queue description's path quoted for
    // the shell.
    static constexpr int kHowToMakeTheQueue = 539;

    // The raw jobs' print server port (tests install their own).
    using PortFactory = std::function<std::unique_ptr<mcRawJobPort>()>;
    static PortFactory SetPortFactory(PortFactory factory);

    // Checks the machine's engraver when its post prints direct.
    // openDocument: answers the project whose toolpaths are sent out (null:
    // none open).
    mcToolpathSaver(std::function<KorvaneCadDoc*()> openDocument, const QString& installFolder);
    ~mcToolpathSaver() override;

    bool DeviceCheckFailed() const { return deviceCheckFailed_; }
    const QString& DeviceName() const { return deviceName_; }
    const QString& DeviceDriver() const { return deviceDriver_; }

    // ---- What the subclasses decide -----------------------------------------
    virtual bool GetOutputVisibleToolpaths() const { return false; }
    virtual bool CanOutput();
    // The rotary wrap for a post that wraps X or Y; false abandons the save.
    virtual bool SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data);
    virtual const mcPostPInfo* GetSelectedPost(bool interactive);
    virtual bool IsPostFixed() const { return false; }

    // ---- Output -------------------------------------------------------------
    // Save (command 1063): true when the toolpaths were written and sent.
    bool OnSaveToolpaths();
    // The toolpaths written into the file through the post; false when
    // nothing could be written.
    bool WriteToolpaths(const QString& path, const mcPostPInfo& post, mcToolpathOutputData& data,
                        QString* reason = nullptr);
    bool OutputToDevice(const mcPostPInfo& post);
    bool OutputToFile(const mcPostPInfo& post);
    // The "..." button of a post with a direct output: the controller program.
    void OnChooseController();

    void FillPostList();
    void UpdateOutputControls();
    const uiFormControls& Controls() const { return controls_; }
    // The file last written by Save (empty before).
    const QString& LastSavedFile() const { return lastSaved_; }

    // Whether the post's output goes to the machine's printer queue.
    bool GoesToPrinter(const mcPostPInfo& post) const;

protected:
    bool OnInitDialog() override;
    // The device check of the machine's engraver; the subclasses run it once
    // they are made (it asks GetSelectedPost).
    void CheckMachineDevice();
    // Builds the panel's controls from the given top; returns the height.
    int BuildSaverControls(int top);
    uiFormControls& SaverControls() { return controls_; }
    KorvaneCadDoc* Document() const { return openDocument_ ? openDocument_() : nullptr; }
    const std::function<KorvaneCadDoc*()>& DocumentSource() const { return openDocument_; }
    std::vector<mcToolpath*> OutputToolpaths() const;

private:
    bool PrepareOutputData(const mcPostPInfo& post, mcToolpathOutputData& data);
    // Whether the output toolpaths stay within one turn of the cylinder
    // (their extent along the wound axis); when not, the user is asked and
    // Cancel writes nothing.
    bool ConfirmOneTurn(bool wrapX, double diameter);

    uiFormControls controls_;
    std::function<KorvaneCadDoc*()> openDocument_;
    QString installFolder_;
    QString deviceName_;
    QString deviceDriver_;
    bool deviceCheckFailed_ = false;
    // The machine names a printer driver but no print queue has it: the
    // device text says so.
    bool queueMissing_ = false;
    QString lastSaved_;
};
