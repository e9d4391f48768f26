// The script's tools, position data and toolpaths on a real document and
// the program's toolpath manager: their edge cases, the tool database
// form through the document host, and the faults mended (values that are
// not numbers are refused; the preview of a toolpath never added goes with
// it).

#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcVBitTool.h"
#include "machining/vcCadToolpathPreview.h"
#include "geometry/vdContourGroup.h"
#include "project/KorvaneCadDoc.h"
#include "scripting/tests/BindingTestTable.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "util/MessageBoxes.h"

namespace {

// A 60 degree V-bit of 6 mm, default position data, and a square group.
const std::string kSetup = R"lua(
local function VBit()
  local t = Tool('V 60', Tool.VBit) t.ToolDia = 6 t.VBit_Angle = 60 t.InMM = true t.Stepdown = 1
  t.FeedRate = 20 t.PlungeRate = 10 t.RateUnits = Tool.MM_SEC t.SpindleSpeed = 18000 t.ToolNumber = 2
  return t
end
local function Squares()
  local g = ContourGroup(true)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 10) c:LineTo(0, 0)
  g:AddTail(c)
  return g
end
local function Options(depth, preview)
  local o = ExternalToolpathOptions() o.StartDepth = depth o.CreatePreview = preview
  return o
end
local manager = ToolpathManager()
)lua";

// Gives a test a document, a message sink and a script state bound to the real interface. Members
// are destroyed in reverse order, so the script state goes first, while the document its toolpaths
// and previews belong to still exists; keep it declared last.
struct ToolpathScripts : ::testing::Test {
    ScriptDocumentDouble documents;
    utRecordingMessageSink sink;
    ScriptState state;

    // The helpers in kSetup are locals of their chunk, so they must be put in front of every
    // snippet that uses them. A value meant to outlive one call has to be a Lua global.
    std::string Run(const std::string& snippet) { return state.Run(kSetup + snippet); }
    int PreviewCount()
    {
        vcCadLayer* layer = documents.Doc().GetLayerManager().GetToolpathPreviewLayer(false);
        // The layer can be null, which counts as no previews.
        return layer ? layer->Count() : 0;
    }
};

// The constructor is lenient where the setters are strict. Tool('x', 42) falls back to type 1 with
// a 90 degree angle, and so does a nil name even with Tool.VBit, but assigning ToolType 11 raises
// an error. CreateTool reports an unusable tool with false: a diameter of 0, an engraving tool, or
// a V-bit angle of 0 or 180, both ends being excluded.
TEST_F(ToolpathScripts, ToolsAnswerAsScriptsExpect)
{
    // Parameter names ignore case, so 'Largo' is found as 'largo', but the type must match: a
    // double is not reported as an int. GetInt with true as its last argument also stores the
    // default, which is why 'Falta' exists afterwards.
    ExpectSnippets(state, {
        {"local t = Tool('x', 42) local u = Tool() local v = Tool(nil, Tool.VBit) "
         "return t.ToolType, t.VBit_Angle, u.ToolType, u.VBit_Angle, v.ToolType, Tool.RadiusedFlatEngraving, Tool.FEET_MIN",
         "1, 90, 1, 90, 1, 10, 5"},
        {"local t = Tool('x', Tool.EndMill) return t:CreateTool(), t.ToolDia", "false, 0"},
        {"local t = Tool('x', Tool.Engraving) t.ToolDia = 3 return t:CreateTool()", "false"},
        {"local t = Tool('x', Tool.VBit) t.ToolDia = 3 t.VBit_Angle = 180 local a = t:CreateTool() "
         "t.VBit_Angle = 0 local b = t:CreateTool() t.VBit_Angle = 90 return a, b, t:CreateTool()",
         "false, false, true"},
        {"local t = Tool('x', Tool.BallNose) t.ToolDia = 3 t.InMM = true return t:CreateTool(), t.InMM", "true, true"},
        {"local t = Tool('x', Tool.EndMill) t:SetDouble('Largo', 25) t:SetString('Nota', 'ñ') "
         "return t:GetDouble('largo', 0, false), t:ParameterExists('Largo', ParameterList.utp_Double), "
         "t:ParameterExists('Largo', ParameterList.utp_Int), t:GetString('NOTA', '', false), t:GetInt('Falta', 4, true), "
         "t:ParameterExists('Falta', ParameterList.utp_Int)",
         "25, true, false, ñ, 4, true"},
        {"local t = Tool('x', 1) t.ToolDia = 0 / 0", "error: tool value is not a finite number"},
        {"local t = Tool('x', 1) t.VBit_Angle = 1 / 0", "error: angle is not a finite number"},
        {"local t = Tool('x', 1) t.ToolType = 11", "error: tool type is not one of the Tool type constants"},
        {"local t = Tool('x', 1) t.RateUnits = 6", "error: rate units are not one of the Tool rate constants"},
        {"local t = Tool('x', 1) t.SpindleSpeed = 0 / 0", "error: number is not a valid integer"},
    });
}

// EnsureHomeZIsSafe lifts the home height to the safe gap: with a gap of 3 a home Z of 1 becomes
// 3, while X stays 1. It also replaces a gap of -1 by 5. Until it is called, the low values stand
// as set.
TEST_F(ToolpathScripts, PositionDataAndOptions)
{
    // 1e300 is finite yet refused, so the home position has a size limit besides the check for
    // NaN.
    ExpectSnippets(state, {
        {"local p = ToolpathPosData() return p.InMM, p.SafeZGap, p.HomeX, p.HomeY, p.HomeZ, p.HomeA, p.SafeZ",
         "true, 6, 0, 0, 20, 0, 6"},
        {"local p = ToolpathPosData() p.SafeZGap = 3 p:SetHomePosition(1, 2, 1) local low = p.HomeZ p:EnsureHomeZIsSafe() "
         "return p.SafeZGap, low, p.HomeZ, p.HomeX",
         "3, 1, 3, 1"},
        {"local p = ToolpathPosData() p.SafeZGap = -1 p:EnsureHomeZIsSafe() return p.SafeZGap", "5"},
        {"local p = ToolpathPosData() p:SetHomePosition(0, 0 / 0, 0)", "error: home position is not a finite number"},
        {"local p = ToolpathPosData() p:SetHomePosition(0, 1e300, 0)", "error: home position is too large"},
        {"local p = ToolpathPosData() p.SafeZGap = 0 / 0", "error: safe Z gap is not a finite number"},
        {"local o = ExternalToolpathOptions() local d, p = o.StartDepth, o.CreatePreview o.StartDepth = 2 "
         "return d, p, o.StartDepth",
         "0, false, 2"},
        {"ExternalToolpathOptions().StartDepth = 0 / 0", "error: start depth is not a finite number"},
    });
}

// Building never raises an error for a missing part: the toolpath comes back with Error() true and
// the manager then refuses it. An empty name, a nil argument, an empty group and an engraving tool
// are tried one at a time, so that a single missing check would show.
TEST_F(ToolpathScripts, ExternalToolpathsAreBuiltAddedOnceAndMarkedAsScriptToolpaths)
{
    // In the last row Error() turns from false to true once the toolpath is added, since the
    // script's object has given it up; a second add therefore returns false. The script's group
    // still counts 1, so adding does not empty it.
    ExpectSnippets(state, {
        {kSetup + "local e = ExternalToolpath('E', VBit(), ToolpathPosData(), Options(0, false), ContourGroup(true)) "
                  "return e:Error(), manager:AddExternalToolpath(e), manager:AddExternalToolpath(nil)",
         "true, false, false"},
        {kSetup + "local p, o, g = ToolpathPosData(), Options(0, false), Squares() "
                  "return ExternalToolpath('', VBit(), p, o, g):Error(), ExternalToolpath(nil, VBit(), p, o, g):Error(), "
                  "ExternalToolpath('E', nil, p, o, g):Error(), ExternalToolpath('E', VBit(), nil, o, g):Error(), "
                  "ExternalToolpath('E', VBit(), p, nil, g):Error(), ExternalToolpath('E', VBit(), p, o, nil):Error(), "
                  "ExternalToolpath('E', Tool('Grabar', Tool.Engraving), p, o, g):Error()",
         "true, true, true, true, true, true, true"},
        {kSetup + "local p = ToolpathPosData() p.SafeZGap = 3 local g = Squares() "
                  "local e = ExternalToolpath('Cuadro', VBit(), p, Options(-1.5, false), g) "
                  "return e:Error(), manager:AddExternalToolpath(e), e:Error(), manager:AddExternalToolpath(e), g.Count",
         "false, true, true, false, 1"},
    });
    mcToolpathManager& manager = documents.Doc().ToolpathManager();
    // The table tried four adds and one succeeded, so a single entry is expected. The assertion
    // ends the test here otherwise, before GetToolpath(0) is dereferenced.
    ASSERT_EQ(manager.GetCount(), 1);
    mcToolpath& toolpath = *manager.GetToolpath(0);
    EXPECT_EQ(toolpath.GetName(), QStringLiteral("Cuadro"));
    EXPECT_EQ(toolpath.GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("uiImportedToolpathForm"));
    EXPECT_EQ(toolpath.GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("luaExternalToolpath"));
    EXPECT_EQ(toolpath.GetDouble(QStringLiteral("StartDepth"), 0.0), -1.5);
    EXPECT_TRUE(toolpath.GetBool(QStringLiteral("InMM"), false));
    EXPECT_EQ(toolpath.GetPosData().SafeZGap, 3.0);
    // The script set only SafeZGap; the start gap has to follow it.
    EXPECT_EQ(toolpath.GetPosData().StartZGap, 3.0);
    ASSERT_NE(toolpath.GetTool(), nullptr);
    EXPECT_EQ(toolpath.GetTool()->GetType(), mcToolType::VBit);
    EXPECT_DOUBLE_EQ(toolpath.GetTool()->GetAngle(), 60.0);
    // Cut 1.5 below the top along the square.
    EXPECT_DOUBLE_EQ(toolpath.GetStatistics().minZ, -1.5);
    // One lap of the 10 by 10 square is 4 times 10. The tool's stepdown of 1 does not split the
    // 1.5 depth into two laps, which would give 80.
    EXPECT_DOUBLE_EQ(toolpath.GetStatistics().feedLength, 40.0);
    EXPECT_EQ(PreviewCount(), 0);
}

// A script's contours are the drawing's: under an output direction its
// toolpath is cut turned, as every other, and its preview lies over the
// contours as drawn.
TEST_F(ToolpathScripts, UnderAnOutputDirectionAScriptsToolpathIsTurnedAndItsPreviewIsNot)
{
    // The direction is set before the script runs, so it is in force when the toolpath is built
    // and added. The square from 0 to 10 is then expected from -10 to 0 on both axes, as a half
    // turn about the origin puts it.
    documents.Doc().SetInt(QStringLiteral("OutputDirection"), 1);
    EXPECT_EQ(Run("local e = ExternalToolpath('Cuadro', VBit(), ToolpathPosData(), Options(-1, true), Squares()) "
                  "return manager:AddExternalToolpath(e)"),
              "true");
    mcToolpathManager& manager = documents.Doc().ToolpathManager();
    ASSERT_EQ(manager.GetCount(), 1);
    const geBox2 cut = manager.GetToolpath(0)->GetCutBox2D();
    EXPECT_NEAR(cut.minX, -10, 1e-4);
    EXPECT_NEAR(cut.maxX, 0, 1e-4);
    EXPECT_NEAR(cut.minY, -10, 1e-4);
    EXPECT_NEAR(cut.maxY, 0, 1e-4);
    // The preview is looked up by the toolpath's id, which ties the two together. Its box is
    // compared exactly, since the drawn coordinates should pass through untouched.
    const vcCadToolpathPreview* preview = documents.Doc().FindToolpathPreview(manager.GetToolpath(0)->GetId());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Paths()->BoundingBox2D(), geBox2(0, 0, 10, 10));
}

// Without an open project there is no list to take a script's toolpath:
// it is refused, not put where no project will ever save it.
TEST(ToolpathScriptsWithoutProject, AnExternalToolpathIsRefused)
{
    // The fixture's document comes with a project, so this test makes its own with false. Error()
    // is still false here: the toolpath itself is built well, and only adding it fails.
    ScriptDocumentDouble documents{false};
    ScriptState state;
    EXPECT_EQ(state.Run(kSetup + "local e = ExternalToolpath('Cuadro', VBit(), ToolpathPosData(), Options(-1, false), "
                                 "Squares()) return e:Error(), manager:AddExternalToolpath(e)"),
              "false, false");
}

// A preview asked for stands in the drawing while the toolpath lives; a
// toolpath the script lets go without adding it takes its preview along.
TEST_F(ToolpathScripts, ThePreviewOfAToolpathNeverAddedGoesWithIt)
{
    // The variable is a global on purpose: a local would be out of reach when the chunk ends, and
    // the preview could vanish before it is counted.
    EXPECT_EQ(Run("loose = ExternalToolpath('Suelto', VBit(), ToolpathPosData(), Options(1, true), Squares()) "
                  "return loose:Error()"),
              "false");
    EXPECT_EQ(PreviewCount(), 1);
    // Collecting explicitly makes the moment of release certain. Lua runs an object's finalizer in
    // one cycle and frees its memory in a later one, hence two calls.
    EXPECT_EQ(state.Run("loose = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(PreviewCount(), 0);
    EXPECT_EQ(Run("kept = ExternalToolpath('Guardado', VBit(), ToolpathPosData(), Options(1, true), Squares()) "
                  "return manager:AddExternalToolpath(kept)"),
              "true");
    // The same release after a successful add must leave the preview alone, because the toolpath
    // now lives in the manager and no longer in the script's object.
    EXPECT_EQ(state.Run("kept = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(PreviewCount(), 1);
    EXPECT_EQ(documents.Doc().ToolpathManager().GetCount(), 1);
}

TEST_F(ToolpathScripts, TheToolDatabaseOffersItsKindsAndGivesACopyOfTheChosenTool)
{
    // With no tool chosen SelectTool gives nil, which a script must check for. The kinds offered
    // are recorded even so, and their order counts in the comparison below.
    EXPECT_EQ(state.Run("return ToolDatabase():SelectTool()"), "nil");
    const std::vector<int> kinds = {1, 2, 3, 0, 4, 5, 8};
    EXPECT_EQ(documents.offeredKinds, kinds);

    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 8.0;
    data.FeedRate = 15.0;
    auto vbit = std::make_unique<mcVBitTool>(45.0, data);
    // The id is read before the move, after which the pointer is empty.
    const GUID id = vbit->GetId();
    documents.chosenTool = std::move(vbit);
    EXPECT_EQ(state.Run("local t = ToolDatabase():SelectTool() "
                        "return t.ToolType, t.ToolDia, t.VBit_Angle, t.FeedRate, t.InMM"),
              "3, 8, 45, 15, true");
    auto endMill = std::make_unique<mcEndMillTool>(data, 0.0, false);
    const GUID endMillId = endMill->GetId();
    documents.chosenTool = std::move(endMill);
    // An end mill has no V angle, so the script sees the default of 90. The tool then travels from
    // the form through Lua into a toolpath, the route on which its id could be lost.
    EXPECT_EQ(state.Run(kSetup + "local t = ToolDatabase():SelectTool() local e = ExternalToolpath('Fresa', t, "
                                 "ToolpathPosData(), Options(2, false), Squares()) "
                                 "return t.ToolType, t.VBit_Angle, manager:AddExternalToolpath(e)"),
              "1, 90, true");
    ASSERT_EQ(documents.Doc().ToolpathManager().GetCount(), 1);
    // The chosen tool went into the toolpath as it was, its id included.
    EXPECT_EQ(documents.Doc().ToolpathManager().GetToolpath(0)->GetTool()->GetType(), mcToolType::EndMill);
    EXPECT_EQ(documents.Doc().ToolpathManager().GetToolpath(0)->GetTool()->GetId(), endMillId);
    // Two separate tools must have different ids, or the equality above would prove nothing.
    EXPECT_NE(endMillId, id);
}

} // namespace
