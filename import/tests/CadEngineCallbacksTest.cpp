// The registry's handler lists and the callbacks it installs with the
// drawing engine, raised through a recording engine: window events through
// the handlers and the selected custom entity, the context menu, and the
// custom-entity questions answered by the prototypes.

#include "import/CadContextMenu.h"
#include "import/veContour.h"
#include "import/veCustomEntityRegistry.h"
#include "import/veCustomRectangle.h"
#include "import/tests/RecordingCadEngine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pointer from CreateFromPoints is used unchecked, so callers must pass points that make a
// contour; the lists in these tests have two or three.
QByteArray ContourBlock(const std::vector<gePoint2>& points)
{
    return veContourData::CreateFromPoints(points)->StoredBytes();
}

// Starts from the prototype's own default block, so everything outside the overwritten fields
// stays as the type itself writes it. The x and y given are the rectangle's centre, not a corner:
// 5, 6, 4, 2 is later drawn from 3,5 to 7,7.
QByteArray RectangleBlock(double x, double y, double width, double height)
{
    veCustomRectangle prototype(11001, QStringLiteral("Rectangle"), QStringLiteral("RC"), 0);
    QByteArray block = prototype.PrototypeData();
    const double fields[5] = {x, y, 0.0, width, height};
    // The five doubles fill bytes 24 to 63, so the prototype's block must be at least 64 bytes
    // long. The order in the array is the stored order, with the 0.0 between y and width.
    std::memcpy(block.data() + 24, fields, sizeof fields);
    return block;
}

// A handler that records its context's calls and answers as told.
struct Probe {
    int calls = 0;
    bool answer = true;
};

// The context is cast without a check, so this handler may be registered only with the address of
// a Probe that outlives its registration.
bool ProbeHandler(void* context, const veCadEvent&)
{
    auto* probe = static_cast<Probe*>(context);
    ++probe->calls;
    return probe->answer;
}

// Serves as a second function address, so that a test can register two different handlers with one
// and the same context.
bool OtherHandler(void*, const veCadEvent&)
{
    return true;
}

// The engine is declared before the registry, so it is there when the callbacks are installed and
// is destroyed after the registry.
struct EngineFixture : ::testing::Test {
    RecordingCadEngine engine;
    veCustomEntityRegistry registry;

    void SetUp() override
    {
        registry.InstallCallbacks();
        dz::import::RegisterCustomEntityPrototypes(registry);
        // Installing records calls of its own. Dropping them lets a test compare the whole call
        // list with what its own event caused.
        engine.calls.clear();
    }
};

TEST(CustomEntityHandlers, SameHandlerIsRefusedOnlyWithTheSameContextAndHeadComesFirst)
{
    veCustomEntityRegistry registry;
    Probe a, b;
    EXPECT_TRUE(registry.AddMouseMoveHandler(&ProbeHandler, &a));
    EXPECT_FALSE(registry.AddMouseMoveHandler(&ProbeHandler, &a));
    EXPECT_TRUE(registry.AddMouseMoveHandler(&ProbeHandler, &b));
    // The function differs although the context is already in the list, so it is accepted. Placed
    // at the head, it gives the order OtherHandler with a, ProbeHandler with a, ProbeHandler with
    // b.
    EXPECT_TRUE(registry.AddMouseMoveHandler(&OtherHandler, &a, veHandlerPlace::head));
    const auto& list = registry.Handlers(veHandlerList::mouseMove);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].handler, &OtherHandler);
    EXPECT_EQ(list[1].context, &a);
    EXPECT_EQ(list[2].context, &b);
    // The four named forms fill their own lists.
    EXPECT_TRUE(registry.AddPaintHandler(&ProbeHandler, &a));
    EXPECT_TRUE(registry.AddEntSelectHandler(&ProbeHandler, &a));
    EXPECT_TRUE(registry.AddEntChangeHandler(&ProbeHandler, &a));
    for (veHandlerList l : {veHandlerList::paint, veHandlerList::entSelect, veHandlerList::entChange})
        EXPECT_EQ(registry.Handlers(l).size(), 1u);
    EXPECT_TRUE(registry.Handlers(veHandlerList::mouseDown).empty());
    // Removal goes by context alone and through the lists: both mouse-move entries with a go,
    // whichever their function, the one with b stays, and the paint list is emptied.
    registry.RemoveHandlers(&a);
    ASSERT_EQ(registry.Handlers(veHandlerList::mouseMove).size(), 1u);
    EXPECT_TRUE(registry.Handlers(veHandlerList::paint).empty());
}

TEST(CustomEntityHandlers, InstallingSetsTheParametersThenEveryCallbackInOrder)
{
    RecordingCadEngine engine;
    veCustomEntityRegistry registry;
    registry.InstallCallbacks();
    EXPECT_TRUE(registry.IsInstalled());
    // The whole sequence is compared, so an added, dropped or reordered call fails here. A new
    // callback in InstallCallbacks needs its place in this list.
    EXPECT_EQ(engine.calls,
              QStringList({"SetParam(3,0)", "SetParam(32,1)", "AccelSetDefault", "OnEventMouseMove",
                           "OnEventMouseDown", "OnEventMouseUp", "OnEventKeyDown", "OnEventMouseDblClk",
                           "OnEventPaint", "OnEventEntSelect", "OnEventEntChange", "OnEventCmdFinish",
                           "OnEventCEntGetName", "OnEventCEntGetProps", "OnEventCEntPutProp", "OnEventCEntGetExts",
                           "OnEventCEntNumGrips", "OnEventCEntGetGrip", "OnEventCEntMoveGrip", "OnEventCEntMove",
                           "OnEventCEntRotate", "OnEventCEntScale", "OnEventCEntMirror", "OnEventCEntDisplay"}));
}

TEST_F(EngineFixture, AMouseMoveHandlerAnsweringFalseStopsBeforeTheWindowGetsTheFocus)
{
    Probe stopper{0, false}, after;
    registry.AddMouseMoveHandler(&ProbeHandler, &stopper);
    registry.AddMouseMoveHandler(&ProbeHandler, &after);
    // The first handler's false ends the event: the answer is 0, the second handler is not
    // reached, and neither the focus nor the cursor is touched.
    EXPECT_EQ(engine.mouseMove(1, 0, 0, 10, 10, 1.0, 2.0, 0.0), 0);
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_EQ(after.calls, 0);
    EXPECT_TRUE(engine.calls.isEmpty());

    stopper.answer = true;
    engine.mouseMove(1, 0, 0, 10, 10, 1.0, 2.0, 0.0);
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(engine.calls, QStringList({"WndSetFocus(7)", "SetSystemCursor(32512)", "SetShowSysCursor(1)"}));
    // A button held: the focus only.
    engine.calls.clear();
    engine.mouseMove(1, 1, 0, 10, 10, 1.0, 2.0, 0.0);
    EXPECT_EQ(engine.calls, QStringList({"WndSetFocus(7)"}));
}

TEST_F(EngineFixture, ARightClickOnNothingRebuildsTheContextMenu)
{
    // The second argument holds the button bits, 0x2 for the right one and 0x1 for the left. No
    // entity lies at the point, so the menu is cleared and filled again, and the closing
    // SetReturnInt(0) reports the click as not handled.
    EXPECT_EQ(engine.mouseDown(1, 0x2, 0, 5, 5, 0.0, 0.0, 0.0), 1);
    const QStringList menu = {"MenuClear(3)",   "MenuAdd(3,Alcance del zoom,102)", "MenuAdd(3,Ventana de zoom,106)",
                              "MenuAdd(3,-,0)", "MenuAdd(3,Deshacer,301)",         "MenuAdd(3,Rehacer,302)",
                              "SetReturnInt(0)"};
    EXPECT_EQ(engine.calls, menu);

    // The engine's own format on the clipboard puts "Pegar" first.
    const auto previous = dz::import::SetEngineClipboardQuery([] { return true; });
    engine.calls.clear();
    engine.mouseDown(1, 0x2, 0, 5, 5, 0.0, 0.0, 0.0);
    // The earlier query is put back before the checks, because a failed ASSERT leaves the test at
    // once and the replaced query would then stay in force for later tests.
    dz::import::SetEngineClipboardQuery(previous);
    ASSERT_GE(engine.calls.size(), 3);
    EXPECT_EQ(engine.calls.mid(0, 3), QStringList({"MenuClear(3)", "MenuAdd(3,Pegar,305)", "MenuAdd(3,-,0)"}));

    // A left click leaves the menu alone.
    engine.calls.clear();
    engine.mouseDown(1, 0x1, 0, 5, 5, 0.0, 0.0, 0.0);
    EXPECT_EQ(engine.calls, QStringList({"SetReturnInt(0)"}));
}

TEST_F(EngineFixture, ARightClickOnAContourEntityIsTakenAsHandled)
{
    engine.Add(40, 11001, RectangleBlock(0, 0, 2, 2));
    engine.Add(41, 11002, ContourBlock({{0, 0}, {10, 0}}));
    // Both entities lie under the click, the rectangle first, so the search has to go on past an
    // entity that declines. Once the contour takes the click, no menu call is made.
    engine.atPoint = {40, 41};
    engine.mouseDown(1, 0x2, 0, 5, 5, 0.0, 0.0, 0.0);
    // The rectangle does not take the click; the contour does.
    EXPECT_EQ(engine.calls, QStringList({"SetReturnInt(1)"}));
}

TEST_F(EngineFixture, EntityChangeHandlersAllRunWhateverTheyAnswer)
{
    // Both answer false, which would stop a mouse move at the first handler; here the second must
    // still be called.
    Probe first{0, false}, second{0, false};
    registry.AddEntChangeHandler(&ProbeHandler, &first);
    registry.AddEntChangeHandler(&ProbeHandler, &second);
    engine.entChange(1, 9, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(EngineFixture, QuestionsAboutAnEntityOfNoKnownTypeGetTheDefaultAnswers)
{
    // The block is a well-formed contour, but no prototype is registered for type 11006, so the
    // type alone leads to the default answers.
    engine.Add(50, 11006, ContourBlock({{0, 0}, {1, 1}}));
    engine.getName(1, 50);
    EXPECT_EQ(engine.calls, QStringList({"SetReturnStr(UNKNOWN CUSTOM ENTITY)"}));
    gePoint3 lo, hi;
    engine.getExts(1, 50, &lo, &hi);
    EXPECT_EQ(lo, gePoint3(0, 0, 0));
    EXPECT_EQ(hi, gePoint3(1, 1, 1));
    // Starting at -1 shows that the callback really writes the 0.
    int grips = -1;
    engine.numGrips(1, 50, &grips);
    EXPECT_EQ(grips, 0);
}

TEST_F(EngineFixture, TheRectanglesQuestionsAreAnsweredFromItsLoadedData)
{
    engine.Add(60, 11001, RectangleBlock(5, 6, 4, 2));
    engine.getName(1, 60);
    EXPECT_EQ(engine.calls, QStringList({"SetReturnStr(Rectangle)"}));
    int grips = 0;
    engine.numGrips(1, 60, &grips);
    EXPECT_EQ(grips, 5);

    engine.calls.clear();
    engine.display(1, 60);
    // Width 4 and height 2 about the centre 5,6 give x from 3 to 7 and y from 5 to 7. The first
    // corner is added again at the end to close the outline.
    EXPECT_EQ(engine.calls, QStringList({"DrawAddVertex(3,5,0)", "DrawAddVertex(7,5,0)", "DrawAddVertex(7,7,0)",
                                         "DrawAddVertex(3,7,0)", "DrawAddVertex(3,5,0)", "DrawPolyline"}));

    // The filled state is the engine's, read and written on the entity.
    engine.filled[60] = 1;
    engine.calls.clear();
    engine.getProps(1, 60);
    // Stops the test before the indexes 4 and 7 below could run past the list.
    ASSERT_EQ(engine.calls.size(), 8);
    EXPECT_EQ(engine.calls[0], QStringLiteral("AddCustProp(0,Geometry,Bezier,4)"));
    EXPECT_EQ(engine.calls[4], QStringLiteral("AddCustProp(4,Width,4.00000,1)"));
    EXPECT_EQ(engine.calls[7], QStringLiteral("AddCustProp(7,Filled,1,2)"));
    engine.calls.clear();
    engine.putProp(1, 60, 7, "0");
    engine.putProp(1, 60, 4, "2.5");
    // Property 7 is passed on to the engine's entity, while property 4 gives only the SetCustProp
    // echo, formatted with five decimals.
    EXPECT_EQ(engine.calls, QStringList({"EntityPutFilled(60,0)", "SetCustProp(7,0)", "SetCustProp(4,2.50000)"}));

    // A move changes the prototype's copy, not the engine's entity.
    engine.move(1, 60, 1.0, 1.0, 0.0);
    gePoint3 lo, hi;
    engine.getExts(1, 60, &lo, &hi);
    // The extents question loads the entity's block again, so the stored 5,6 comes back; had the
    // move by 1,1 reached the entity, this would be 6,7.
    EXPECT_EQ(lo, gePoint3(5, 6, 0));
}

TEST_F(EngineFixture, EngineDataOfTheSameSizeReusesTheHeldBlockAndAnotherSizeReplacesIt)
{
    // One prototype object serves the entities of its type in turn, so each LoadData below
    // replaces what the one before left in it.
    veCustomEntity* contour = registry.FindEntity(11002);
    ASSERT_TRUE(contour);
    engine.Add(70, 11002, ContourBlock({{0, 0}, {1, 0}, {1, 1}}));
    engine.Add(71, 11002, ContourBlock({{5, 5}, {6, 5}, {6, 6}}));
    engine.Add(72, 11002, ContourBlock({{0, 0}, {1, 0}}));
    ASSERT_TRUE(contour->LoadData(1, 70));
    const char* held = contour->Data().constData();
    ASSERT_TRUE(contour->LoadData(1, 71));
    // Entities 70 and 71 have three points each, so their blocks are equally long and the buffer
    // keeps its address while its content becomes that of 71. The held pointer is only compared,
    // not read, and is not used after the load of 72, whose two points make a shorter block.
    EXPECT_EQ(contour->Data().constData(), held);
    EXPECT_EQ(contour->Data(), engine.customData[71]);
    ASSERT_TRUE(contour->LoadData(1, 72));
    EXPECT_EQ(contour->Data(), engine.customData[72]);

    // A block whose size field lies, or none at all, leaves no data.
    QByteArray lying = engine.customData[70];
    const std::int32_t wrong = lying.size() - 8;
    // The block's first four bytes hold its size; here they say 8 less than the true length.
    // Writing through data() detaches the copy, so the engine's block 70 is unchanged.
    std::memcpy(lying.data(), &wrong, 4);
    engine.Add(73, 11002, lying);
    EXPECT_FALSE(contour->LoadData(1, 73));
    // The failed load also drops the block of entity 72 that was held until now, so no stale data
    // can answer for entity 73.
    EXPECT_FALSE(contour->HasData());
    EXPECT_FALSE(contour->LoadData(1, 999));
}

TEST_F(EngineFixture, TheCodePageQuestionIsAnsweredOne)
{
    // This callback is not among those the registry installs, so it has to be set separately.
    dz::import::InstallCodepageCallback();
    ASSERT_TRUE(engine.codepage);
    engine.calls.clear();
    engine.codepage(1, 1252);
    EXPECT_EQ(engine.calls, QStringList({"SetReturnInt(1)"}));
}

TEST(CustomEntityHandlers, ADestroyedRegistryIsNoLongerServed)
{
    RecordingCadEngine engine;
    Probe probe;
    {
        veCustomEntityRegistry registry;
        registry.AddMouseMoveHandler(&ProbeHandler, &probe);
        registry.InstallCallbacks();
        EXPECT_EQ(dz::import::InstalledCustomEntityRegistry(), &registry);
    }
    // The registry's end clears the installed pointer, but the engine still holds the callbacks.
    // The mouse move below therefore reaches a callback with no registry behind it, which must
    // return without calling the probe.
    EXPECT_EQ(dz::import::InstalledCustomEntityRegistry(), nullptr);
    engine.mouseMove(1, 0, 0, 0, 0, 0.0, 0.0, 0.0);
    EXPECT_EQ(probe.calls, 0);
}

} // namespace
