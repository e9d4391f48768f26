/*
 * Makes the current engine binding ready, applies a fixed list of settings and notes the success
 * in a process-wide flag. LoadCadEngine fetches the binding once, so an engine has to be
 * registered before it runs. FreeCadEngine clears the flag and the registration together.
 */
#include "import/CadEngineStartup.h"

#include "import/CadContextMenu.h"

namespace {

bool& Loaded()
{
    static bool loaded = false;
    return loaded;
}

// The engine's settings for the whole run: the string id of the title and
// the parameters it is given.
constexpr int kTitleString = 1;
constexpr int kStartupDxfVersion = 5;
constexpr int kCharQuality = 7;

void Configure(CadEngineBinding& engine)
{
    engine.SetString(kTitleString, dz::import::kCadProductTitle);
    engine.SetParam(3, 0);
    engine.SetParam(32, 1);
    engine.SetParam(48, 1);
    engine.SetParam(46, 1);
    engine.AccelSetDefault();
    engine.SetMsgTitle(dz::import::kCadProductTitle);
    engine.SetCharQuality(kCharQuality);
    engine.SetSelShiftAdd(1);
    engine.SetUseGrips(0);
    engine.SetUnselAfterEdit(0);
    engine.ShowEmptyRect(0);
    engine.AccelSetDefault();
    dz::import::InstallCodepageCallback();
    engine.SetDxfVersion(kStartupDxfVersion);
    engine.SetFileFilter(1);
}

} // namespace

bool dz::import::LoadCadEngine(const CadEngineSetUp& setUp)
{
    CadEngineBinding& engine = CadEngine();
    // With no engine registered the base class's Open answers true, so loading succeeds and
    // IsCadEngineLoaded reports true.
    if (!engine.Open())
        return false;
    Loaded() = true;
    Configure(engine);
    // Without a registry the entity-change handler is ignored as well.
    if (setUp.registry != nullptr) {
        setUp.registry->InstallCallbacks();
        RegisterCustomEntityPrototypes(*setUp.registry);
        if (setUp.entChangeHandler != nullptr)
            setUp.registry->AddEntChangeHandler(setUp.entChangeHandler, setUp.entChangeContext, veHandlerPlace::head);
    }
    engine.MenuClear(kCadContextMenu);
    return true;
}

bool dz::import::IsCadEngineLoaded()
{
    return Loaded();
}

void dz::import::FreeCadEngine()
{
    Loaded() = false;
    // The returned previous binding is not deleted here; it stays with its owner.
    SetCadEngineBinding(nullptr);
}
