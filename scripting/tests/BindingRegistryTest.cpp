// The binder list, binding once per state, and the base items every unit
// relies on (MessageBox, Object, POSITION, UUID).

#include "scripting/luaBinderRegistration.h"
#include "scripting/tests/BindingTestTable.h"
#include "util/MessageBoxes.h"

#include <QStringList>

namespace {

// The names are joined into one string, so a missing, extra or swapped binder fails the test and
// the failure prints the whole order.
TEST(BindingRegistry, TheBindersRunInTheReverseOfTheUnitOrder)
{
    QStringList names;
    for (const luaBinderRegistration* node = dz::scripting::BinderListHead(); node; node = node->Next())
        names.push_back(node->Name());
    // Sixteen units: with the three base classes, 41 script classes.
    EXPECT_EQ(names.join(u' '),
              QStringLiteral("luaKorvaneCadDoc luaVectorSelection luaToolpathPosData luaToolpathManager "
                             "luaToolDatabase luaTool luaSpan luaParameterList luaHTML_Dialog luaGeometry "
                             "luaExternalToolpath luaContourGroup luaContour luaCadObject luaCadLayerManager "
                             "luaCadLayer"));
    EXPECT_FALSE(dz::scripting::BindAll(nullptr));
}

// Binding succeeds once: a null interface is refused without using up that one chance, a second
// bind returns false, and Close does not make the engine bindable again.
TEST(BindingRegistry, AnEngineIsBoundAtMostOnce)
{
    KorvaneScriptInterface api;
    luaScriptEngine engine(luaScriptOrigin::kClipboardText);
    EXPECT_FALSE(engine.BindInterface(nullptr));
    EXPECT_TRUE(engine.BindInterface(&api));
    EXPECT_FALSE(engine.BindInterface(&api));
    EXPECT_FALSE(api.RegisterAPI(nullptr));
    engine.Close();
    EXPECT_FALSE(engine.BindInterface(&api));
    EXPECT_EQ(engine.RunScriptText("function Main() return true end"),
              QStringLiteral("ERROR: scripting not inititalised"));
    EXPECT_EQ(engine.RunScriptFile(QStringLiteral("/a.lua")), QStringLiteral("ERROR: script engine not initialised"));

    // An engine that was never bound gives the same file error as the closed one above.
    luaScriptEngine unbound(luaScriptOrigin::kClipboardText);
    EXPECT_EQ(unbound.RunScriptFile(QStringLiteral("/a.lua")), QStringLiteral("ERROR: script engine not initialised"));
    KorvaneScriptInterface other;
    luaScriptEngine bound(luaScriptOrigin::kMenuScript);
    // Bound first, so that the two runs get past the initialisation check and reach the checks for
    // an empty path and empty text.
    bound.BindInterface(&other);
    EXPECT_EQ(bound.RunScriptFile(QString()), QStringLiteral("ERROR: invalid script path"));
    EXPECT_EQ(bound.RunScriptText(""), QStringLiteral("ERROR: invalid Lua command"));
}

TEST(BindingRegistry, BaseItemsAnswerAsScriptsExpect)
{
    ScriptState state;
    utRecordingMessageSink sink;
    // An expected value of just "error: " matches any error, since only the beginning is compared.
    // IsSerializable gives the number 1, not a boolean.
    ExpectSnippets(state, {
        {"MessageBox('') MessageBox(nil) MessageBox() DisplayMessageBox('shown') return true", "true"},
        {"return Span(Point3D(0, 0, 0)).ClassName, ContourGroup(true).ClassName, ContourGroup(false).ClassName",
         "vdSpan, vdContourGroup, vdContourGroup"},
        {"return Span(Point3D(0, 0, 0)):IsSerializable(), ContourCarriage(0, 0):IsSerializable()", "1, 1"},
        {"return POSITION()", "error: "},
        {"return UUID()", "error: "},
        {"MessageBox({})", "error: bad argument #1 to 'MessageBox'"},
    });
    // Only DisplayMessageBox('shown') leaves a message; the empty, nil and missing texts leave
    // none. The assertion stops the test before the first message is read from an empty list.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("shown"));
}

} // namespace
