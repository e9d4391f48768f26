// The drawing engine's start and end: the set-up calls in their order,
// an engine that cannot be made ready, and the calls after its release.

#include "import/CadEngineStartup.h"
#include "import/veCustomEntity.h"
#include "import/tests/RecordingCadEngine.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// This handler and the next do the same; they are two functions so that their addresses tell in
// the handler list which entry came first.
bool IgnoreChange(void*, const veCadEvent&)
{
    return true;
}

bool OtherChange(void*, const veCadEvent&)
{
    return true;
}

TEST(CadEngineStartup, LoadingConfiguresTheEngineInOrder)
{
    RecordingCadEngine engine;
    veCustomEntityRegistry registry;
    int application = 0;
    // Registered before loading, so that the application's handler has an entry to be placed ahead
    // of.
    registry.AddEntChangeHandler(&OtherChange, nullptr);
    ASSERT_TRUE(LoadCadEngine({&registry, &IgnoreChange, &application}));
    EXPECT_TRUE(IsCadEngineLoaded());

    // The repeated SetParam and AccelSetDefault calls are expected: the start-up makes them
    // itself, and the registry makes them again when it installs its callbacks.
    const QStringList before = {"SetString(1,Kerfex Pro)", "SetParam(3,0)", "SetParam(32,1)", "SetParam(48,1)",
                                "SetParam(46,1)", "AccelSetDefault", "SetMsgTitle(Kerfex Pro)", "SetCharQuality(7)",
                                "SetSelShiftAdd(1)", "SetUseGrips(0)", "SetUnselAfterEdit(0)", "ShowEmptyRect(0)",
                                "AccelSetDefault", "OnEventSelCodepage", "SetDxfVersion(5)", "SetFileFilter(1)",
                                // the registry's callbacks
                                "SetParam(3,0)", "SetParam(32,1)", "AccelSetDefault", "OnEventMouseMove"};
    ASSERT_GT(engine.calls.size(), before.size());
    EXPECT_EQ(engine.calls.mid(0, before.size()), before);
    EXPECT_EQ(engine.calls.back(), QStringLiteral("MenuClear(3)"));
    // The registry's last callback comes next to last, so the menu is cleared only after all of
    // them are installed.
    EXPECT_EQ(engine.calls[engine.calls.size() - 2], QStringLiteral("OnEventCEntDisplay"));
    EXPECT_TRUE(registry.IsInstalled());

    // The five prototypes, and the application's handler at the head.
    EXPECT_EQ(registry.Count(), 5);
    for (int type : {11001, 11002, 11003, 11004, 11005})
        EXPECT_TRUE(registry.FindEntity(type)) << type;
    const auto& changes = registry.Handlers(veHandlerList::entChange);
    // The size is asserted first because the entries are then read by index. The entry at 1 is the
    // one registered before loading.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].handler, &IgnoreChange);
    EXPECT_EQ(changes[0].context, &application);
    // The loaded state belongs to the process, not to this engine object, so it is released before
    // the engine goes out of scope.
    FreeCadEngine();
}

TEST(CadEngineStartup, AnEngineThatCannotBeMadeReadyIsNotConfigured)
{
    RecordingCadEngine engine;
    engine.opens = false;
    veCustomEntityRegistry registry;
    EXPECT_FALSE(LoadCadEngine({&registry, &IgnoreChange, nullptr}));
    // A failed load must leave no trace: no call to the engine, no prototype in the registry and
    // no callback installed.
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_FALSE(registry.IsInstalled());
}

TEST(CadEngineStartup, AfterTheReleaseEveryCallAnswersZero)
{
    RecordingCadEngine engine;
    // Gives the engine a size of 24 to report, so that the 0 after the release can only come from
    // the missing engine.
    engine.customData[5] = QByteArray(24, '\1');
    veCustomEntityRegistry registry;
    // Loading also works without a change handler of the application.
    ASSERT_TRUE(LoadCadEngine({&registry, nullptr, nullptr}));
    EXPECT_EQ(CadEngine().CustomGetSize(5), 24);
    FreeCadEngine();
    // A second release is allowed and changes nothing.
    FreeCadEngine();
    EXPECT_FALSE(IsCadEngineLoaded());
    EXPECT_EQ(GetCadEngineBinding(), nullptr);
    EXPECT_EQ(CadEngine().CustomGetSize(5), 0);
    EXPECT_EQ(CadEngine().CmdUserInput(1), kCadInputNone);
    // The recording engine still exists, so its call count shows whether anything gets through.
    // Both ways of calling are tried, the free function and the CadEngine() object.
    const int before = static_cast<int>(engine.calls.size());
    CadSetAutoSelRect(1);
    CadEngine().SetParam(3, 0);
    EXPECT_EQ(engine.calls.size(), before);
    // The engine's registration is the test's to restore.
    SetCadEngineBinding(&engine);
}

} // namespace
