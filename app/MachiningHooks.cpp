/*
 * Connects the toolpath model to the program's shell. The constructor puts a ShellHost and an undo
 * store into the model's global places and remembers what was there; Unregister puts the earlier
 * ones back, whether Shutdown or the destructor gets to it first. A choice in the machines menu
 * goes through the router to SelectMachine. InitMachineCatalogue has to fill the catalogue before
 * RegisterCommands, which takes the size of the command range from it.
 */
#include "app/MachiningHooks.h"

#include "app/ApplicationCommands.h"
#include "app/KorvaneApp.h"
#include "util/widgets/KorvaneAppToolbox.h"
#include "app/MainFrame.h"
#include "project/KorvaneCadDoc.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathServices.h"
#include "machining/mcToolpathUndoStore.h"
#include "util/MessageBoxes.h"
#include "util/widgets/PumpPendingMessages.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

using namespace dz::machining;
using namespace dz::project;

namespace {

const QString kToolDatabaseFile = QStringLiteral("tools.tool_db");

// The engravers whose printer driver the program knows.
struct Engraver {
    const char* machine;
    const char* driver;
};
constexpr Engraver kEngravers[] = {{"Tavik-A", "Dravon Tavik-A"}, {"Tavik-B", "Dravon Tavik-B"}};

} // namespace

// The shell's answers to the toolpath model: the frame's toolpath tool box,
// the modified flag of the open project, the keyboard and the busy pump.
class MachiningHooks::ShellHost : public mcToolpathHost {
public:
    explicit ShellHost(KorvaneApp& app) : app_(app) {}

    bool HasDocument() const override { return app_.HasCadDocument(); }
    void SetDocumentModified() override { app_.SetDocumentModified(); }
    bool HasMainFrame() const override { return app_.GetMainFrame() != nullptr; }
    void ClearToolpathForms() override
    {
        if (KorvaneAppToolbox* toolbox = Toolbox())
            toolbox->ClearForms();
    }
    void ShowToolpathToolbox() override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->ShowToolpathToolbox({.listPanel = true, .commands = true});
    }
    void ShowToolpathForm(std::unique_ptr<mcToolpathEditForm> form, int group, int titleId, int imageId) override
    {
        KorvaneAppToolbox* toolbox = Toolbox();
        auto* dialog = dynamic_cast<utTaskPanelDlg*>(form.get());
        if (!toolbox || !dialog)
            return;
        // Ownership moves to another pointer type, and is released only now that the cast has
        // succeeded: a form refused above is still deleted by its unique_ptr.
        form.release();
        toolbox->ShowForm(std::unique_ptr<utTaskPanelDlg>(dialog), group, titleId, imageId);
    }
    void CloseToolpathForm() override
    {
        if (KorvaneAppToolbox* toolbox = Toolbox())
            toolbox->CloseForm();
    }
    void RedrawToolpathToolbox() override
    {
        if (MainFrame* frame = app_.GetMainFrame())
            frame->RedrawToolpathToolbox();
    }
    bool ShiftAndCtrlDown() const override
    {
        // Asks the window system for the keys held at this moment; keyboardModifiers() would give
        // those of the last event delivered, which may be stale during a long calculation.
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
    }
    bool PumpPendingMessages() override { return dz::util::PumpPendingMessages(); }

private:
    KorvaneAppToolbox* Toolbox() const
    {
        // Null stands both for a missing frame and for a tool box not made yet, so callers need a
        // single test.
        MainFrame* frame = app_.GetMainFrame();
        return frame ? frame->ToolpathToolbox() : nullptr;
    }

    KorvaneApp& app_;
};

// The undo store gets a function instead of a manager: the current document is looked up when the
// function is called, so the store follows a change of project.
MachiningHooks::MachiningHooks(KorvaneApp& app)
    : app_(app), host_(std::make_unique<ShellHost>(app)),
      store_(std::make_unique<mcToolpathUndoStore>(
          mcToolpathUndoStore::ManagerSource([]() -> mcToolpathManager& { return ToolpathManagerOf(GetCadDocument()); })))
{
    previousHost_ = SetToolpathHost(host_.get());
    previousStore_ = dz::cad::SetToolpathStore(store_.get());
    registered_ = true;
}

MachiningHooks::~MachiningHooks()
{
    Unregister();
}

void MachiningHooks::Unregister()
{
    if (!registered_)
        return;
    // Cleared at once, so that the destructor after a Shutdown does not restore the previous host
    // and store a second time.
    registered_ = false;
    machineCommands_ = CommandRouter::Registration();
    // Done while store_ and host_ still exist, in the reverse order of the constructor; the
    // globals would otherwise point to destroyed objects.
    dz::cad::SetToolpathStore(previousStore_);
    SetToolpathHost(previousHost_);
}

void MachiningHooks::InitMachineCatalogue(const QString& installFolder)
{
    mcMachineCatalogue& catalogue = TheMachineCatalogue();
    catalogue.Initialise(kToolDatabaseFile, mcMachineCatalogue::kAllMachines, installFolder);
    // The lookup needs the loaded catalogue, and an engraver that is not in it is passed over.
    for (const Engraver& engraver : kEngravers)
        if (mcMachineData* machine = catalogue.FindMachineByName(QString::fromLatin1(engraver.machine)))
            machine->SetString(QStringLiteral("PrinterDriverName"), QString::fromLatin1(engraver.driver));
}

void MachiningHooks::RegisterCommands(CommandRouter& router)
{
    // Kept for the menu's actions, which do nothing while it is null.
    router_ = &router;
    const int last = kFirstMachineCommand + TheMachineCatalogue().GetMachineCount();
    machineCommands_ = router.AddRange(
        CommandRouter::Layer::Application, kFirstMachineCommand, last, [this](int id) { SelectMachine(id); },
        [](int id, CommandUpdate& update) {
            const mcMachineCatalogue& catalogue = TheMachineCatalogue();
            const mcMachineData* machine = catalogue.GetMachineByCommandId(kFirstMachineCommand, id);
            update.Enable(machine != nullptr);
            // The null test comes first, or an id without a machine would compare equal to an
            // absent selection and be checked.
            update.SetCheck(machine != nullptr && machine == catalogue.GetSelectedMachine());
        });
}

int MachiningHooks::MachineCount() const
{
    return TheMachineCatalogue().GetMachineCount();
}

void MachiningHooks::BuildMachinesMenu(QMenu& menu, int firstId)
{
    for (const auto& [id, name] : TheMachineCatalogue().AddMachinesToMenu(firstId)) {
        QAction* action = menu.addAction(name);
        action->setCheckable(true);
        // Written id = id because C++17 does not let a lambda capture a structured binding
        // directly.
        QObject::connect(action, &QAction::triggered, &menu, [this, id = id] {
            if (router_)
                router_->Execute(id);
        });
        // The state is fetched as the menu opens. A checkable action flips its own mark when
        // clicked, so this also sets the mark back to what the catalogue really has selected.
        QObject::connect(&menu, &QMenu::aboutToShow, action, [this, action, id = id] {
            if (!router_)
                return;
            const CommandUpdate state = router_->Query(id);
            action->setEnabled(state.Enabled());
            action->setChecked(state.Checked().value_or(false));
        });
    }
}

void MachiningHooks::SelectMachine(int commandId)
{
    mcMachineCatalogue& catalogue = TheMachineCatalogue();
    mcMachineData* machine = catalogue.GetMachineByCommandId(kFirstMachineCommand, commandId);
    if (!machine) {
        dz::util::MessageBoxText(QStringLiteral("Machine not found!"));
        return;
    }
    // Read before the selection changes, as the catalogue gives the new machine afterwards.
    const mcMachineData* previous = catalogue.GetSelectedMachine();
    catalogue.SelectMachine(machine);
    // A first selection, or the same machine again, has nothing to compare and ends here.
    if (!previous || previous == machine)
        return;
    const QString rotary = QStringLiteral("SupportsRotary");
    const QString wrapY = QStringLiteral("WrapYAxis");
    const bool oldRotary = previous->Parameters().GetBool(rotary, false);
    const bool newRotary = machine->Parameters().GetBool(rotary, false);
    // The wrap axis counts only between two rotary machines. Going from WrapYAxis true to false is
    // a change when both support rotary and none when neither does; going from rotary to flat is a
    // change whatever the axis.
    const bool changed = oldRotary != newRotary
                         || (oldRotary && newRotary
                             && previous->Parameters().GetBool(wrapY, true) != machine->Parameters().GetBool(wrapY, true));
    if (changed)
        FollowMachineRotaryChange(app_, newRotary);
}

void MachiningHooks::Shutdown()
{
    Unregister();
}
