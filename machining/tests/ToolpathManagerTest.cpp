// The toolpath manager: what its monitors hear and in which order, the
// current index, names, duplicates, editing and recalculation through the
// form doubles, simulation, the material check, the stored list and the
// undo store.

#include "cad/veEntityGroup.h"
#include "resources/StringTable.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathMonitor.h"
#include "machining/mcToolpathServices.h"
#include "machining/mcToolpathUndoStore.h"
#include "scene/k3dDrawableList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/TempFolder.h"
#include "ToolpathTestSupport.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>

using namespace dz::machining;

namespace {

using Log = std::vector<std::string>;

// A null pointer gives "-", so a lookup that finds no toolpath can still be logged or compared as
// text.
std::string Name(const mcToolpath* t)
{
    return t ? t->GetName().toStdString() : std::string("-");
}

// Turns each notification into one line of text, so a test can compare a whole sequence, order
// included, with a literal Log. Constructing the monitor attaches it to the manager and destroying
// it detaches it, so its scope decides what it hears.
class RecordingMonitor : public mcToolpathMonitor {
public:
    explicit RecordingMonitor(mcToolpathManager* manager) : mcToolpathMonitor(manager) {}
    void OnToolpathAdded(mcToolpath* t) override { log.push_back("added " + Name(t)); }
    void OnToolpathRemoved(mcToolpath* t) override { log.push_back("removed " + Name(t)); }
    void OnToolpathChanged(mcToolpath* t) override { log.push_back("changed " + Name(t)); }
    void OnCurrentToolpathChanged(mcToolpath* t) override { log.push_back("current " + Name(t)); }
    void OnToolpathListChanged() override { log.push_back("list"); }
    Log log;
};

// Stands in for the application while it lives. Most calls that act on the user interface are
// logged by name, and the public flags steer the answers the manager gets. Modifications are
// counted instead of logged, so they do not disturb comparisons of the log.
class HostDouble : public mcToolpathHost {
public:
    // SetToolpathHost hands back the host it replaces, and the destructor puts that one back.
    // Hosts that overlap must therefore go in the reverse order of their creation. As previous_ is
    // declared last, the flags and the log already have their values when the host is installed.
    HostDouble() : previous_(SetToolpathHost(this)) {}
    ~HostDouble() override { SetToolpathHost(previous_); }

    bool HasDocument() const override { return document; }
    void SetDocumentModified() override { ++modified; }
    void SelectEntityGroup(const veEntityGroup&) override { log.push_back("select group"); }
    void SetSelectToolMode(int mode) override { log.push_back("select tool " + std::to_string(mode)); }
    void RefreshDrawingToolbox() override { log.push_back("refresh drawing"); }
    bool HasToolpathPreview(const GUID&) const override { return previews; }
    void RedrawView() override { log.push_back("redraw 2D"); }
    // The fixed id lets the duplication test tell the outline made here from the member it was
    // made from.
    std::optional<GUID> DuplicateToolpathOutline(const GUID& member) override
    {
        log.push_back("duplicate outline");
        return CountingGuids::Guid(0xD00);
    }
    void AddToolpathIdToOutline(const GUID&, const GUID&) override { log.push_back("outline id"); }
    bool HasMainFrame() const override { return true; }
    void ClearToolpathForms() override { log.push_back("clear forms"); }
    void ShowToolpathToolbox() override { log.push_back("show toolbox"); }
    // The form is taken by value and destroyed on return, so only its numbers stay behind in the
    // log.
    void ShowToolpathForm(std::unique_ptr<mcToolpathEditForm>, int group, int title, int image) override
    {
        log.push_back("show form " + std::to_string(group) + " " + std::to_string(title) + " " +
                      std::to_string(image));
    }
    void CloseToolpathForm() override { log.push_back("close form"); }
    void RedrawToolpathToolbox() override { log.push_back("redraw toolbox"); }
    bool ShiftAndCtrlDown() const override { return shiftCtrl; }
    // Returning false stands for a quit met while pumping, after which the caller is expected to
    // stop its further work.
    bool PumpPendingMessages() override
    {
        log.push_back("pump");
        return !quit;
    }

    bool document = true;
    bool previews = false;
    bool shiftCtrl = false;
    bool quit = false;
    int modified = 0;
    Log log;

private:
    mcToolpathHost* previous_;
};

// Writes into the log of the test by reference, so that log has to outlive the form.
class FormDouble : public mcToolpathEditForm {
public:
    explicit FormDouble(Log& log) : log_(log) {}
    void LoadFromToolpath(mcToolpath& t) override { log_.push_back("load " + Name(&t)); }

private:
    Log& log_;
};

// Records the keys asked for; a recalculation replaces the toolpath by a
// copy of its id, as the forms' calculations do.
class FormsDouble : public mcToolpathForms {
public:
    // Installs itself as the program's forms and keeps the previous ones for the destructor. The
    // log is shared with the forms created here, which puts "create" and "load" into one sequence.
    FormsDouble(mcToolpathManager& manager, Log& log)
        : manager_(manager), log_(log), previous_(SetToolpathForms(this))
    {
    }
    ~FormsDouble() override { SetToolpathForms(previous_); }

    // The key is logged as it arrives, which shows the test what the manager made of the key
    // stored in the toolpath.
    std::unique_ptr<mcToolpathEditForm> CreateEditForm(const QString& key) override
    {
        log_.push_back("create " + key.toStdString());
        return std::make_unique<FormDouble>(log_);
    }
    // Notes the call first, then may remove another toolpath, and last puts a copy in the place of
    // the one given. Through AddOrReplaceToolpath, recalculating one member of a group also drops
    // the other members.
    bool Recalculate(const QString& key, mcToolpath& toolpath, const mcToolpathPosData&, vdProgress*) override
    {
        recalculated.push_back(key.toStdString() + " " + Name(&toolpath));
        // Simulates a calculation that takes a different toolpath out of the list. The name must
        // not be that of the toolpath being calculated, because that one is still copied below.
        // Clearing the name afterwards limits the removal to one call.
        if (!removeOnFirst.isNull()) {
            for (int i = 0; i < manager_.GetCount(); ++i)
                if (manager_.GetToolpath(i)->GetName() == removeOnFirst) {
                    manager_.RemoveToolpathAt(i);
                    break;
                }
            removeOnFirst = QString();
        }
        // AddOrReplaceToolpath finds the entry to replace by its id, so the copy must carry the id
        // of the toolpath it was made from.
        std::unique_ptr<mcToolpath> copy = manager_.CopyToolpath(&toolpath);
        return copy && manager_.AddOrReplaceToolpath(copy, true);
    }

    std::vector<std::string> recalculated;
    QString removeOnFirst;

private:
    mcToolpathManager& manager_;
    Log& log_;
    mcToolpathForms* previous_;
};

// Builds a small toolpath that goes from Z 20 down to Z -4 and back up. The simulation and
// material tests rely on that depth of 4. The default group id is all zero, which leaves the
// toolpath outside of a group.
std::unique_ptr<mcToolpath> Named(const QString& name, const GUID& group = GUID{})
{
    auto t = std::make_unique<mcToolpath>(name, EndMill6(), nullptr, nullptr);
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 5, 5, 6);
    Rec(b, MovePlunge, 5, 5, 6, 5, 5, -4);
    Rec(b, MoveRetract, 5, 5, -4, 5, 5, 6);
    Point(b, MoveEnd, 0, 0, 20);
    t->SetMoveList(Bytes(b));
    t->SetGroupId(group);
    return t;
}

// AddToolpath takes its argument by reference and empties it only on success, so the helper holds
// the pointer in a parameter of its own. A failed ASSERT leaves just this helper; the calling test
// goes on.
void Add(mcToolpathManager& manager, std::unique_ptr<mcToolpath> t)
{
    ASSERT_TRUE(manager.AddToolpath(t));
}

std::vector<std::string> Names(const mcToolpathManager& manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.GetCount(); ++i)
        names.push_back(Name(manager.GetToolpath(i)));
    return names;
}

// Members are destroyed in reverse order: the monitor detaches from a living manager, then the
// previous host comes back, and the manager goes before the drawable list it points to.
struct ManagerFixture : ::testing::Test {
    k3dDrawableList drawables;
    mcToolpathManager manager{&drawables};
    HostDouble host;
    RecordingMonitor monitor{&manager};
};

} // namespace

TEST_F(ManagerFixture, NotificationOrder)
{
    Add(manager, Named(QStringLiteral("A")));
    // The first toolpath becomes current without a "current" notification; monitors learn of it
    // through "added" and "list".
    EXPECT_EQ(monitor.log, (Log{"added A", "list"}));
    EXPECT_EQ(manager.GetCurrentIndex(), 0);
    EXPECT_TRUE(drawables.Contains(manager.GetToolpath(0)));
    EXPECT_EQ(host.modified, 1);

    monitor.log.clear();
    auto same = Named(QStringLiteral("again"));
    // The id alone makes this a duplicate, since the names differ.
    same->SetId(manager.GetToolpath(0)->GetId());
    EXPECT_FALSE(manager.AddToolpath(same));
    EXPECT_TRUE(same);  // the caller keeps a refused toolpath
    EXPECT_TRUE(monitor.log.empty());

    Add(manager, Named(QStringLiteral("B")));
    monitor.log.clear();
    // B was current at index 1. With A gone that index lies past the end and is brought back to 0,
    // where B now is, and the monitors are told although the toolpath is the same one.
    manager.RemoveToolpathAt(0);
    EXPECT_EQ(monitor.log, (Log{"removed A", "current B", "list"}));

    monitor.log.clear();
    Add(manager, Named(QStringLiteral("C")));
    manager.SetCurrentToolpath(1, false);
    monitor.log.clear();
    // The list is B, C with C current. The current index follows the moved toolpath from 1 to 0,
    // so no "current" notification is due. At the top there is nowhere to go, and the next call
    // returns false.
    ASSERT_TRUE(manager.MoveCurrentUp());
    EXPECT_EQ(monitor.log, (Log{"list"}));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(manager.GetCurrentIndex(), 0);
    EXPECT_FALSE(manager.MoveCurrentUp());

    monitor.log.clear();
    // The copy goes directly behind its original, ahead of B, and becomes current. It has an id of
    // its own, as two entries may not share one.
    mcToolpath* copy = manager.DuplicateToolpathAt(0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(monitor.log, (Log{"added C [1]", "list"}));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"C", "C [1]", "B"}));
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    EXPECT_NE(copy->GetId(), manager.GetToolpath(0)->GetId());

    monitor.log.clear();
    manager.SetToolpathVisible(2, false, k3dRedraw::now);
    manager.SetToolpathVisible(2, false, k3dRedraw::now);  // already hidden: nothing
    manager.RenameToolpath(manager.GetToolpath(2)->GetId(), QStringLiteral("D"));
    // With false the host is not asked to select the toolpath's vectors; the monitors are still
    // told, because the index moves from 1 to 2.
    manager.SetCurrentToolpath(2, false);
    EXPECT_EQ(monitor.log, (Log{"changed B", "changed D", "current D"}));
}

// Each round replaces a different member of the group, and the result must not depend on which.
// For position 2 the list is X, G1, G2, G3: the new toolpath takes index 3, then G1 and G2 go, and
// it ends at index 1 like in the other rounds.
TEST_F(ManagerFixture, ReplacingInAGroupOfThreeRemovesTheOthers)
{
    const GUID group = CountingGuids::Guid(0x60);
    for (int position : {0, 1, 2}) {
        SCOPED_TRACE(position);
        // Empties the list left by the round before; in the first round there is nothing to
        // remove.
        manager.RemoveAllToolpaths();
        Add(manager, Named(QStringLiteral("X")));
        std::vector<GUID> ids;
        for (const char* name : {"G1", "G2", "G3"}) {
            auto t = Named(QString::fromLatin1(name), group);
            ids.push_back(t->GetId());
            Add(manager, std::move(t));
        }
        auto replacing = Named(QStringLiteral("new"), group);
        // Taking over the id of one member is what makes this a replacement and not an addition.
        replacing->SetId(ids[static_cast<std::size_t>(position)]);
        monitor.log.clear();
        ASSERT_TRUE(manager.AddOrReplaceToolpath(replacing, true));
        EXPECT_EQ(Names(manager), (std::vector<std::string>{"X", "new"}));
        EXPECT_EQ(manager.GetCurrentIndex(), 1);
        ASSERT_EQ(monitor.log.size(), 5u);
        EXPECT_EQ(monitor.log[0], "changed new");
        // rfind with position 0 tests for a prefix. Which two members go depends on the round, so
        // their full names are not compared.
        EXPECT_EQ(monitor.log[1].rfind("removed G", 0), 0u);
        EXPECT_EQ(monitor.log[2].rfind("removed G", 0), 0u);
        EXPECT_EQ(monitor.log[3], "list");
        EXPECT_EQ(monitor.log[4], "list");
    }
}

TEST_F(ManagerFixture, CurrentIndexAfterRemovals)
{
    for (const char* name : {"A", "B", "C"})
        Add(manager, Named(QString::fromLatin1(name)));
    manager.RemoveToolpathAt(2);  // the current, last one
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    Add(manager, Named(QStringLiteral("D")));
    // The list is now A, B, D with B current. Removing A leaves the index at 1, and there D
    // follows. The manager keeps the index, not the toolpath, when an earlier entry goes.
    manager.SetCurrentToolpath(1, false);
    manager.RemoveToolpathAt(0);  // before the current: the next one is current
    EXPECT_EQ(Name(manager.GetCurrentToolpath()), "D");
    manager.RemoveToolpathAt(9);  // out of range: nothing
    EXPECT_EQ(manager.GetCount(), 2);
}

TEST_F(ManagerFixture, MakeUniqueName)
{
    Add(manager, Named(QStringLiteral("Perfil [1]")));
    Add(manager, Named(QStringLiteral("Perfil [3]")));
    // The search strips a number in brackets, counts on from it and takes the first free name.
    // "Perfil" tries [1], which is taken, and gets [2]. "Perfil [9]" gets [10] though nothing in
    // the list is called so. "[x]" is no number and "[3]" has no name in front, so both count as
    // plain names. For "perfil [2]" the next number, 3, is taken by "Perfil [3]", which leaves 4.
    const struct {
        const char* name;
        const char* unique;
    } cases[] = {
        {"Perfil", "Perfil [2]"},
        {"Perfil [1]", "Perfil [2]"},
        {"Perfil [9]", "Perfil [10]"},
        {"Perfil[3]", "Perfil [4]"},
        {"Perfil [x]", "Perfil [x] [1]"},
        {"[3]", "[3] [1]"},
        {"perfil [2]", "perfil [4]"},  // names compare without case
    };
    for (const auto& c : cases) {
        // The toolpath is not in the list, so its own name cannot count as taken.
        mcToolpath t(QString::fromLatin1(c.name), nullptr, nullptr, nullptr);
        manager.MakeUniqueName(&t);
        EXPECT_EQ(t.GetName().toStdString(), c.unique) << c.name;
    }
    // With the numbers 1 to 100 all in use, the search gives up and leaves the name as it was,
    // without a number.
    for (int i = 1; i <= 100; ++i)
        Add(manager, Named(QStringLiteral("Full [%1]").arg(i)));
    mcToolpath full(QStringLiteral("Full"), nullptr, nullptr, nullptr);
    manager.MakeUniqueName(&full);
    EXPECT_EQ(full.GetName(), QStringLiteral("Full"));
}

// Copying one member copies its whole group. The members stand at 0 and 2 with X between them,
// while the copies stand together at 3 and 4. The returned pointer is the first copy, which is
// also the current one.
TEST_F(ManagerFixture, DuplicatingAGroupAndAnImportedToolpath)
{
    const GUID group = CountingGuids::Guid(0x70);
    Add(manager, Named(QStringLiteral("G1"), group));
    Add(manager, Named(QStringLiteral("X")));
    Add(manager, Named(QStringLiteral("G2"), group));
    mcToolpath* first =
        manager.DuplicateToolpath(manager.GetToolpath(0)->GetId(), {.atEnd = false, .uniqueNames = false});
    ASSERT_TRUE(first);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"G1", "X", "G2", "G1", "G2"}));
    EXPECT_EQ(manager.GetCurrentIndex(), 3);
    EXPECT_TRUE(first->HasGroupId());
    // The copies share a new group id. With the old id, replacing one of the originals would sweep
    // the copies away too.
    EXPECT_NE(first->GetGroupId(), group);
    EXPECT_EQ(manager.GetToolpath(4)->GetGroupId(), first->GetGroupId());

    auto imported = Named(QStringLiteral("I"));
    // This string marks the toolpath as imported, for which the outline in its entity group has to
    // be duplicated with it. Otherwise copy and original would share one outline.
    imported->SetString(QStringLiteral("ImportedToolpath"), QStringLiteral("x.k3m"));
    auto members = std::make_unique<veEntityGroup>();
    members->AddGuid(CountingGuids::Guid(0xC00));
    imported->SetEntityGroup(std::move(members));
    Add(manager, std::move(imported));
    host.log.clear();
    mcToolpath* copy = manager.DuplicateToolpath(manager.GetToolpath(5)->GetId(), {.atEnd = true, .uniqueNames = true});
    ASSERT_TRUE(copy);
    // The outline is duplicated first, because the id of the copied toolpath is then added to the
    // new outline. The copy's group names 0xD00, the id from the host double, in place of 0xC00.
    EXPECT_EQ(host.log, (Log{"duplicate outline", "outline id"}));
    ASSERT_TRUE(copy->GetEntityGroup());
    EXPECT_EQ(copy->GetEntityGroup()->GetGuid(0), CountingGuids::Guid(0xD00));
    EXPECT_EQ(Name(copy), "I [1]");
}

namespace {

// A toolpath whose stored form cannot be written.
class UnwritableToolpath : public mcToolpath {
public:
    using mcToolpath::mcToolpath;
    void Serialize(CArchive& ar) override
    {
        // Duplicating goes through the stored form, so refusing to store makes the copy of this
        // toolpath fail. Loading behaves as in the base class.
        if (ar.IsStoring())
            throw StringException("cannot be written");
        mcToolpath::Serialize(ar);
    }
};

} // namespace

// A duplicate that fails part way leaves no copy in the list.
TEST_F(ManagerFixture, FailedDuplicateRemovesTheCopiesItInserted)
{
    const GUID group = CountingGuids::Guid(0x80);
    Add(manager, Named(QStringLiteral("G1"), group));
    auto bad = std::make_unique<UnwritableToolpath>(QStringLiteral("G2"), nullptr, nullptr, nullptr);
    bad->SetGroupId(group);
    // AddToolpath binds to a unique_ptr of the base class, so ownership moves into one before the
    // call.
    std::unique_ptr<mcToolpath> held = std::move(bad);
    ASSERT_TRUE(manager.AddToolpath(held));
    monitor.log.clear();
    const int modifiedBefore = host.modified;
    EXPECT_EQ(manager.DuplicateToolpath(manager.GetToolpath(0)->GetId(), {.atEnd = false, .uniqueNames = true}),
              nullptr);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(monitor.log, (Log{"added G1 [1]", "removed G1 [1]"}));
    EXPECT_EQ(host.modified, modifiedBefore);
    EXPECT_EQ(drawables.Count(), 2);
}

// The EditingDialog string of a toolpath is the key that decides which form is created. The cases
// cover a plain key, one that has to be translated, the override by keyboard and an unknown key.
TEST_F(ManagerFixture, EditingThroughTheFormOfTheKey)
{
    Log formLog;
    FormsDouble forms(manager, formLog);
    Add(manager, Named(QStringLiteral("P")));
    mcToolpath* t = manager.GetToolpath(0);
    t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiProfileMachineForm"));
    host.log.clear();
    manager.EditToolpath(0);
    EXPECT_EQ(formLog, (Log{"create uiProfileMachineForm", "load P"}));
    EXPECT_EQ(host.log, (Log{"clear forms", "show toolbox", "show form 276 348 276"}));

    formLog.clear();
    t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("Machine2dDialog"));
    // Machine2dDialog alone does not settle the form; OperationType 0 leads to the profile form.
    // The translated key is written back into the toolpath, so the next call finds it directly.
    t->SetInt(QStringLiteral("OperationType"), 0);
    manager.EditToolpath(0);
    EXPECT_EQ(t->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiProfileMachineForm"));

    formLog.clear();
    // With Shift and Ctrl held, the form for imported toolpaths opens whatever the key says.
    host.shiftCtrl = true;
    manager.EditToolpath(0);
    EXPECT_EQ(formLog.front(), "create uiImportedToolpathForm");
    host.shiftCtrl = false;

    utRecordingMessageSink messages;
    // An unknown key ends in one message to the user.
    t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("Nada"));
    manager.EditToolpath(0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Unknown toolpath type (Error:134)"));
}

// Recalculating G1 replaces it and thereby removes G2 and G3, so the group must be calculated once
// and the manager must not go on to members that are gone. The lists of names hold one name per
// line.
TEST_F(ManagerFixture, RecalculatingAllOncePerGroupByGuid)
{
    ScopedTestProfile profile;
    Log formLog;
    FormsDouble forms(manager, formLog);
    const GUID group = CountingGuids::Guid(0x90);
    for (const char* name : {"G1", "G2", "G3"}) {
        auto t = Named(QString::fromLatin1(name), group);
        t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("KerfexFlatToolpathDialog"));
        Add(manager, std::move(t));
    }
    auto single = Named(QStringLiteral("S"));
    single->SetString(QStringLiteral("EditingDialog"), QStringLiteral("Machine2dDialog"));
    Add(manager, std::move(single));
    QString done;
    QString failed;
    EXPECT_TRUE(manager.RecalculateAllToolpaths(done, failed));
    EXPECT_EQ(forms.recalculated,
              (std::vector<std::string>{"KerfexFlatToolpathDialog G1", "uiPocketMachineForm S"}));
    EXPECT_EQ(done, QStringLiteral("G1\nS\n"));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"G1", "S"}));

    // A toolpath that an earlier calculation removed is listed as failed.
    forms.recalculated.clear();
    // The list is G1, S. Calculating G1 removes S, so S has to be looked up again before its turn;
    // not found, it is reported and the whole call returns false.
    forms.removeOnFirst = QStringLiteral("S");
    done.clear();
    EXPECT_FALSE(manager.RecalculateAllToolpaths(done, failed));
    EXPECT_EQ(forms.recalculated.size(), 1u);
    EXPECT_EQ(failed, QStringLiteral("S\n"));
}

// An imported toolpath and an unknown key each give their own message. A null toolpath is refused
// without one, hence two messages for three calls.
TEST_F(ManagerFixture, RecalculatingKeysWithoutACalculation)
{
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    Add(manager, Named(QStringLiteral("I")));
    mcToolpath* t = manager.GetToolpath(0);
    t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiImportedToolpathForm"));
    EXPECT_FALSE(manager.RecalculateToolpath(t, nullptr));
    t->SetString(QStringLiteral("EditingDialog"), QStringLiteral("?x"));
    EXPECT_FALSE(manager.RecalculateToolpath(t, nullptr));
    EXPECT_FALSE(manager.RecalculateToolpath(nullptr, nullptr));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, dz::resources::ResourceString(44153));
    EXPECT_EQ(messages.Messages()[1].text, QStringLiteral("Unknown toolpath type (Error:1035)"));
}

namespace {

// Keeps the lowest end height of the moves it is given. The value lives in the factory, because
// the sink belongs to the simulation and cannot be asked once that is over.
class LowestZSink : public RecordingSink {
public:
    explicit LowestZSink(double& lowest) : lowest_(lowest) {}
    bool OutputMove(const mcToolpathMove& move, bool firstRapid) override
    {
        lowest_ = std::min(lowest_, move.endZ);
        return RecordingSink::OutputMove(move, firstRapid);
    }

private:
    double& lowest_;
};

// Installs itself for the length of a test. The sinks it makes share one lowest value, so a test
// sets it back to 1e9 before the next simulation.
class SinkFactory : public mcSimulationSinkFactory {
public:
    SinkFactory() : previous_(SetSimulationSinkFactory(this)) {}
    ~SinkFactory() override { SetSimulationSinkFactory(previous_); }
    std::unique_ptr<mcToolpathOutput> Create(mcToolpath&, rlfRelief*, k3dGraphicsView*) override
    {
        return std::make_unique<LowestZSink>(lowest);
    }
    double lowest = 1e9;

private:
    mcSimulationSinkFactory* previous_;
};

} // namespace

TEST_F(ManagerFixture, SimulationMinZSimulatesAClampedCopy)
{
    SinkFactory factory;
    Add(manager, Named(QStringLiteral("A")));
    ASSERT_TRUE(manager.SimulateToolpath(0, nullptr, nullptr));
    EXPECT_EQ(factory.lowest, -4.0);
    // The moves are cut off at -2 for the simulation, so the lowest Z seen rises from -4 to -2.
    // The statistics checked below show that this happened on a copy.
    manager.GetToolpath(0)->SetDouble(QStringLiteral("_SimulationMinZ"), -2.0);
    factory.lowest = 1e9;
    ASSERT_TRUE(manager.SimulateAllToolpaths(nullptr, nullptr));
    EXPECT_EQ(factory.lowest, -2.0);
    EXPECT_EQ(manager.GetToolpath(0)->GetStatistics().minZ, -4.0);  // the toolpath is unchanged
    EXPECT_FALSE(manager.SimulateToolpath(3, nullptr, nullptr));
}

// The first toolpath cuts 4 deep into material 3 thick and must be reported with both figures. Its
// name holds markup characters, which must reach the message as text.
TEST_F(ManagerFixture, MaterialCheckListsDeepToolpathsWithTheirNamesEscaped)
{
    TestMaterial material(3);  // top 0, bottom -3
    // The check reads the material of the list's own document.
    mcToolpathManager list(material.Block(), &drawables);
    utRecordingMessageSink messages;
    list.CheckMaterialDepth(false);
    EXPECT_TRUE(messages.Messages().empty());  // no toolpaths
    Add(list, Named(QStringLiteral("<b>Perfil</b> & co")));
    Add(list, Named(QStringLiteral("Shallow")));
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, 5, 5, -1);
    Point(b, MoveEnd, 0, 0, 20);
    // Replaces the moves from Named, which go to -4, by a list that stops at -1, well above the
    // bottom at -3.
    list.GetToolpath(1)->SetMoveList(Bytes(b));
    list.CheckMaterialDepth(false);
    ASSERT_EQ(messages.Messages().size(), 1u);
    const QString text = messages.Messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("&lt;b&gt;Perfil&lt;/b&gt; &amp; co: profundidad de corte 4.0 mm")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Shallow")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.0 mm")));

    messages.Clear();
    // With true the same toolpath is reported, and the text then speaks of calculating it again.
    list.CheckMaterialDepth(true);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("calcularse de nuevo")));
}

TEST_F(ManagerFixture, HidingAllPumpsAndStopsAtAQuit)
{
    Add(manager, Named(QStringLiteral("A")));
    Add(manager, Named(QStringLiteral("B")));
    EXPECT_EQ(manager.GetNumVisibleToolpaths(), 2);
    // A quit does not undo the hiding: both toolpaths end up hidden and the monitors hear "list"
    // once.
    host.quit = true;
    host.log.clear();
    monitor.log.clear();
    manager.HideAllToolpaths();
    EXPECT_EQ(manager.GetNumVisibleToolpaths(), 0);
    EXPECT_EQ(host.log, (Log{"pump"}));  // no 2D redraw after the quit
    EXPECT_EQ(monitor.log, (Log{"list"}));
    host.log.clear();
    manager.HideAllToolpaths();  // nothing visible: nothing done
    EXPECT_TRUE(host.log.empty());

    host.quit = false;
    // With previews present, showing redraws the 2D view without pumping, while hiding pumps
    // before its redraw. The log is not cleared in between, so the last comparison starts with the
    // entry from showing.
    host.previews = true;
    manager.SetAllVisible(true, k3dRedraw::now);
    EXPECT_EQ(host.log, (Log{"redraw 2D"}));
    manager.HideAllToolpaths();
    EXPECT_EQ(host.log, (Log{"redraw 2D", "pump", "redraw 2D"}));
}

// Toolpath 0 is current already, yet the call still selects its vectors; an empty entity group is
// enough for that. Without a document none of the host's steps run.
TEST_F(ManagerFixture, SettingTheCurrentToolpathSelectsItsVectors)
{
    auto t = Named(QStringLiteral("A"));
    t->SetEntityGroup(std::make_unique<veEntityGroup>());
    Add(manager, std::move(t));
    host.log.clear();
    manager.SetCurrentToolpath(0, true);
    EXPECT_EQ(host.log, (Log{"select group", "select tool 0", "refresh drawing", "redraw toolbox"}));
    host.document = false;
    host.log.clear();
    manager.SetCurrentToolpath(0, true);
    EXPECT_TRUE(host.log.empty());
}

namespace {

// Builds the stored list by hand: version, count, the toolpaths and the current index at the end.
// The loading tests change just these outer values.
QByteArray ListRecord(std::int32_t current)
{
    // Two plain toolpaths, the second by class index.
    ByteBuilder b;
    b.i32(1).i32(2);
    for (int i = 0; i < 2; ++i) {
        if (i == 0)
            b.newClass("mcToolpath");
        else
            b.u16(0x8001);
        b.i32(4);
        GuidBytes(b, CountingGuids::Guid(0x500 + static_cast<std::uint32_t>(i)));
        b.shortString(i == 0 ? "Uno" : "Dos").u16(0);
        b.i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
        b.u8(0).i32(0).u8(0).i32(1).i32(0);
        GuidBytes(b, GUID{});
        b.u8(1);
    }
    b.i32(current);
    return b;
}

void LoadInto(mcToolpathManager& manager, const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    manager.Serialize(ar);
}

} // namespace

TEST_F(ManagerFixture, StoredListIsByteExactAndLoadsWhole)
{
    LoadInto(manager, ListRecord(1));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Uno", "Dos"}));
    // Dos is current once it has been added, which agrees with the stored index 1, so there is no
    // "current" notification.
    EXPECT_EQ(monitor.log, (Log{"added Uno", "list", "added Dos", "list"}));
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    CMemFile out;
    {
        // The archive's scope ends before the bytes are read, so that nothing it still holds is
        // missing from the file.
        CArchive ar(out, CArchive::store);
        manager.Serialize(ar);
    }
    EXPECT_EQ(HexDump(out.Data()), HexDump(ListRecord(1)));

    // A stored current other than the last one added is told to the
    // monitors (a list panel filled while adding selects the last row).
    mcToolpathManager first(&drawables);
    RecordingMonitor watching(&first);
    LoadInto(first, ListRecord(0));
    EXPECT_EQ(first.GetCurrentIndex(), 0);
    EXPECT_EQ(watching.log, (Log{"added Uno", "list", "added Dos", "list", "current Uno"}));

    // A stored current beyond the list is brought into it.
    mcToolpathManager other(&drawables);
    LoadInto(other, ListRecord(7));
    EXPECT_EQ(other.GetCurrentIndex(), 1);

    // An empty list keeps the current as stored.
    mcToolpathManager empty(&drawables);
    LoadInto(empty, ByteBuilder().i32(1).i32(0).i32(5));
    EXPECT_EQ(empty.GetCurrentIndex(), 5);

    // A stream that breaks after the first toolpath adds nothing.
    mcToolpathManager broken(&drawables);
    const QByteArray whole = ListRecord(0);
    // Cutting 20 bytes removes the current index, the byte before it and 15 of the 16 bytes of the
    // last id. The first toolpath is complete, but it must not reach the list, so loading has to
    // finish before anything is added.
    EXPECT_ANY_THROW(LoadInto(broken, whole.left(whole.size() - 20)));
    EXPECT_EQ(broken.GetCount(), 0);

    QByteArray newer = whole;
    // The first byte is the low byte of the version, which goes from 1 to 2. FAIL returns from the
    // test if the load does not throw.
    newer[0] = 2;
    try {
        LoadInto(broken, newer);
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcToolpathManager::Serialize - wrong version"));
    }
}

// Taking a toolpath removes it from the manager and returns its stored bytes; restoring adds it
// again under the same id. An unknown id gives an empty optional, and bytes that cannot be read
// give false instead of an exception.
TEST_F(ManagerFixture, UndoStoreTakesAndRestoresByGuid)
{
    mcToolpathUndoStore store(manager);
    Add(manager, Named(QStringLiteral("A")));
    const GUID id = manager.GetToolpath(0)->GetId();
    EXPECT_FALSE(store.TakeToolpath(CountingGuids::Guid(1)));
    std::optional<QByteArray> bytes = store.TakeToolpath(id);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(manager.GetCount(), 0);
    ASSERT_TRUE(store.RestoreToolpath(*bytes));
    EXPECT_EQ(manager.GetToolpath(0)->GetId(), id);
    EXPECT_FALSE(store.RestoreToolpath(*bytes));  // the id is listed already
    EXPECT_FALSE(store.RestoreToolpath(QByteArray("junk")));
}

TEST_F(ManagerFixture, RemovingAllClosesTheFormAndMonitorsDetach)
{
    Add(manager, Named(QStringLiteral("A")));
    Add(manager, Named(QStringLiteral("B")));
    monitor.log.clear();
    host.log.clear();
    const int modified = host.modified;
    manager.RemoveAllToolpaths();
    // Removal runs from the end, and one "list" closes it. The document is not marked as modified
    // by this call.
    EXPECT_EQ(monitor.log, (Log{"removed B", "removed A", "list"}));
    EXPECT_EQ(host.log, (Log{"close form"}));
    EXPECT_EQ(host.modified, modified);
    EXPECT_EQ(drawables.Count(), 0);

    {
        RecordingMonitor transient(&manager);
        EXPECT_EQ(manager.GetMonitorCount(), 2);
    }
    EXPECT_EQ(manager.GetMonitorCount(), 1);
    // Here the manager goes before its monitor. It has to clear the monitor's pointer, or the
    // monitor's destructor would detach from a dead manager.
    auto gone = std::make_unique<mcToolpathManager>(&drawables);
    RecordingMonitor orphan(gone.get());
    gone.reset();
    EXPECT_EQ(orphan.GetManager(), nullptr);
}

// The program-wide list and manager may go in either order at exit.
TEST(ManagerAndDrawables, EitherMayBeDestroyedFirst)
{
    {
        auto drawables = std::make_unique<k3dDrawableList>();
        auto manager = std::make_unique<mcToolpathManager>(drawables.get());
        Add(*manager, Named(QStringLiteral("A")));
        drawables.reset();
        // The list has let go of the toolpath on its own destruction, so destroying the manager
        // afterwards does not reach back into it.
        EXPECT_EQ(manager->GetToolpath(0)->GetOwner(), nullptr);
        manager.reset();
    }
    {
        auto drawables = std::make_unique<k3dDrawableList>();
        auto manager = std::make_unique<mcToolpathManager>(drawables.get());
        Add(*manager, Named(QStringLiteral("A")));
        manager.reset();
        // In the other order the toolpaths take themselves off the list, which must not keep
        // pointers to them.
        EXPECT_EQ(drawables->Count(), 0);
    }
}
