// Fuzz target: a script run from pasted clipboard text. The input runs as
// the text of a clipboard script against the whole script API, with a small
// memory budget, an instruction limit and a deadline on the geometry
// computations it starts, so that every input ends within the second.
// Nothing may crash, leak, hang or ask for a huge block; script errors and
// refusals are normal.
//
// Each input works on a fresh project document (a 300 x 200 mm job) inside
// the run scope that makes a run one undo step: a kept run that changed the
// project is undone and redone once, a cancelled one (the deadline) puts the
// project back. The tool database form answers with a V-bit, and an HTML
// form answers OK with changed values when its page name has an even
// length, Cancel otherwise.
//
// Seeds: the snippets of the binding and run tests gathered by theme, the
// hostile ones (escapes, a binary chunk, a looping __gc, endless loops under
// pcall and in coroutines, library calls that run long, runaway memory,
// strings and recursion, bad numbers), the error cases, and every shipped
// script of data/Scripts. Each seed must run within 100 ms of an empty
// input, so the hostile ones reach their limit quickly: memory in large
// blocks, strings refused in one step past the largest block, recursion
// through metamethods and protected calls (a plain Lua recursion fills
// Lua's whole stack first, which the run tests cover), offsets that keep
// arcs on straight sides only (arcs turn into many sites).

#include "scripting/ScriptRunScope.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcVBitTool.h"
#include "scripting/luaApplicationInterface.h"
#include "scripting/luaHTML_Dialog.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "util/MessageBoxes.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/vdProgress.h"

#include <QDirIterator>
#include <QFile>

#include <chrono>

using namespace dz::util;
using namespace dz::voronoi;

namespace {

// Limits that end every input well within the fuzzer's second: Lua's own
// memory, one block, instructions, and the wall time of the geometry
// computations a script starts.
constexpr std::size_t kMemoryBudget = std::size_t{32} << 20;
// Largest single allocation, 8 MiB or 8,388,608 bytes, a quarter of the whole budget. It stops a
// script from taking the budget in one request: the strings seed doubles s to 2^20 bytes and then
// asks for 16 copies, which is 16 MiB in one block and twice this limit, although it would still
// fit under 32 MiB.
constexpr std::size_t kLargestBlock = std::size_t{8} << 20;
// Bounds loops written in Lua, whose length the clock alone would make vary from machine to
// machine. In the loops seed an error caught by pcall would merely start the next round, so
// reaching this limit has to end the whole run and not just the innermost call.
constexpr std::uint64_t kInstructionLimit = 2'000'000;
// Covers what the instruction limit cannot see: a long geometry computation in C++ executes no Lua
// instructions while it works. The time is counted from the construction of DeadlineProgress, not
// from the first computation.
constexpr auto kDeadline = std::chrono::milliseconds(300);

// Counts boxes instead of keeping them: an input may show millions.
class CountingSink : public utMessageSink {
public:
    // SetMessageSink hands back the sink it replaces, so installing this one and remembering the
    // old one is a single step. The counter is declared before previous_ and is therefore already
    // zero when the first box can arrive.
    CountingSink() : previous_(SetMessageSink(this)) {}
    // Puts the earlier sink back, so sinks must be destroyed in the reverse order of their
    // construction. Otherwise a sink that is already gone could be installed again.
    ~CountingSink() override { SetMessageSink(previous_); }
    // Neither text is looked at; the answer depends on the box type alone, so the same input gets
    // the same answers each time.
    int Show(const QString&, unsigned type, const QString&) override
    {
        ++shown;
        // Answers at once in place of a user, since a box that waited for a click would hang the
        // fuzzer.
        return DefaultMessageResult(type);
    }
    long shown = 0;

private:
    // Borrowed for the destructor to reinstall, and not deleted here. It has to outlive this
    // object.
    utMessageSink* previous_;
};

// The run's bar: answers Cancel once the deadline has passed, to the script
// and to the Voronoi engine alike.
class DeadlineProgress : public vdProgress {
public:
    // Starts the clock: end_ is fixed here and does not move afterwards, so whatever happens
    // between this construction and the run counts against the 300 ms.
    DeadlineProgress() : end_(std::chrono::steady_clock::now() + kDeadline)
    {
        // Registers the bare address of this object, so the object must stay where it is until the
        // callback is cleared. The deadline is already set by the initialiser above, so a call
        // that comes at once finds a valid end_.
        SetVoronoiProgressCallback(&Answer, this, kVoronoiProgressInterval);
    }
    // Clears the registration even when Close has done so already. Without this, a run that did
    // not reach Close would leave the engine holding a pointer to a destroyed bar, which the next
    // input could call.
    ~DeadlineProgress() override { ClearVoronoiProgressCallback(); }
    // The position passed in is ignored, because only elapsed time decides. A computation that
    // reports 99 percent after 301 ms is still told to stop.
    bool SetProgress(int) override { return Step(); }
    // True means carry on, the opposite sense of IsCancelled. Keep the negation when changing
    // either one.
    bool Step() override { return !IsCancelled(); }
    // Worked out afresh on each call, with no flag stored. As the steady clock does not go back
    // and end_ stays fixed, the answer turns from false to true once and then stays true. The
    // comparison is strict, so exactly 300 ms still counts as in time.
    bool IsCancelled() override { return std::chrono::steady_clock::now() > end_; }
    bool SetStatusText(const QString&, bool) override { return true; }
    // Stops the Voronoi engine from asking, but does not stop the clock: IsCancelled and Step go
    // on answering by the deadline after the bar is closed.
    void Close() override { ClearVoronoiProgressCallback(); }

private:
    // Static because the engine takes a plain function and a context pointer. The pointer is the
    // one registered in the constructor, so the cast back is valid only for a DeadlineProgress.
    // Returns 0 to stop the computation and 1 to continue, again the reverse of IsCancelled; the
    // second argument is not needed.
    static int Answer(void* self, int) { return static_cast<DeadlineProgress*>(self)->IsCancelled() ? 0 : 1; }
    // Steady time and not wall-clock time, so that a change of the system clock during a run
    // neither cancels it early nor lets it run on.
    std::chrono::steady_clock::time_point end_;
};

// Answers scripts' HTML forms without a window.
class FormAnswers : public luaHTML_DialogHost {
public:
    // Swaps itself in as the host and keeps the one it replaced, in the same way as CountingSink.
    // From here until the destructor, forms are answered without waiting for anyone.
    FormAnswers() : previous_(dz::scripting::SetHTML_DialogHost(this)) {}
    ~FormAnswers() override { dz::scripting::SetHTML_DialogHost(previous_); }
    // Returns true for OK and false for Cancel. The changes are made in the dialog itself, through
    // references to its fields, so that a script reading the fields after showing the form finds
    // the new values.
    bool Show(luaHTML_Dialog& dialog) override
    {
        // The parity of the page's length picks the answer, so an input can reach both outcomes
        // and still repeats exactly. The name 'forma.html' has 10 characters and is accepted; one
        // character more would cancel. The test comes before the loops, so a cancelled form keeps
        // its fields untouched.
        if (dialog.Page().size() % 2 != 0)
            return false;
        // Appends to the present text instead of replacing it, so 'uno' becomes 'unox' and an
        // empty field becomes 'x'. The value read back thus always differs from the one the script
        // put in.
        for (auto& field : dialog.texts)
            field.value += QStringLiteral("x");
        for (auto& field : dialog.numbers)
            field.value += 1.0;
        // Halves instead of adding, which cannot overflow whatever number the script put in.
        // Division drops the fraction, so 3 becomes 1, while 0 stays 0.
        for (auto& field : dialog.integers)
            field.value = field.value / 2;
        for (auto& field : dialog.checkBoxes)
            field.value = !field.value;
        // Moves on by one, 2 becoming 3, without asking how many buttons the group has. A script
        // may therefore read back an index that it did not provide for.
        for (auto& field : dialog.radioGroups)
            field.value = field.value + 1;
        // Reached only after all five kinds of field have been changed, so OK goes together with
        // the new values.
        return true;
    }

private:
    luaHTML_DialogHost* previous_;
};

// The seed snippets, each a clipboard script.
struct SnippetSeed {
    // Becomes the seed's name with "seed-" in front, so it should be unique within the table.
    const char* name;
    // Turned into a QByteArray from a bare pointer, which reads up to the first zero byte, so the
    // text must not contain a real one. The \0 in the binary-chunk seed is a backslash and a digit
    // here, because raw literals leave escapes alone; Lua makes the zero byte out of it.
    const char* text;
};

// Each text opens with the marker comment directly after the opening bracket, so that it is the
// script's first line with no blank line before it, and each defines Main. The lua delimiter lets
// a script contain a closing bracket followed by a quote without ending the literal. Many scripts
// return a check of their own results, but the fuzz target does not look at it: here they serve as
// starting points for mutation.
const SnippetSeed kSnippets[] = {
    {"document-layers",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local doc = CadDocument()
  local layers = doc.LayerManager
  local a = layers:GetLayerWithName('A') a.Name = 'Capa A' a:SetColour(1, 0.5, 0 / 0) a.Colour = 255
  a.Visible = false a.Locked = true a.Visible = true a.Locked = false
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0)
  local o = CreateCadContour(c) a:AddObject(o) doc.Selection:Add(o, true, false)
  local pos = layers:GetHeadPosition() local n = 0
  while pos do local l l, pos = layers:GetNext(pos) n = n + l.Count end
  local stale = a:GetHeadPosition() a:AddObject(CreateCadContour(c))
  local ok = pcall(a.GetNext, a, stale)
  local gone = layers:RemoveLayer(a)
  local back = layers:AddLayer(gone, 1)
  local out = layers:GetLayerWithName('Capa A'):RemoveAt(layers:GetLayerWithName('capa a'):GetHeadPosition())
  local preview = layers:GetAt(layers:GetHeadPosition())
  return n == 1 and not ok and back and layers:RemoveLayer(preview) == nil and out ~= nil
end
)lua"},
    {"drawing-objects",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local doc = CadDocument()
  local a, b = doc.LayerManager:GetLayerWithName('A'), doc.LayerManager:GetLayerWithName('B')
  local g = ContourGroup(true) g:AddTail(CreateCircle(0, 0, 5, 0.01, 0)) g:AddTail(CreateCircle(20, 0, 5, 0.01, 0))
  local group = CreateCadGroup(g) a:AddObject(group)
  local one = CreateCadContour((g:GetNext(g:GetHeadPosition()))) a:AddObject(one)
  local copy = one:Clone() copy:Transform(TranslationMatrix2D(Vector2D(5, 5))) pcall(copy.Transform, copy, Matrix2D())
  pcall(function() copy.Id = one.Id end) b:AddObject(copy) one:SetLayer(b)
  local m = CadMarker('aquí', Point2D(3, 4), 5) m:SetColour(0 / 0, 1, 2) m.Text = nil m.Position = Point2D(1, 1)
  pcall(CadMarker, 'x', Point2D(0 / 0, 0), 1) b:AddObject(m)
  one:SetInt('Pasadas', 2) one:SetString('Nota', 'x') one.IsVisible = false one.IsLocked = true
  local read = one:GetContour() pcall(read.LineTo, read, 1, 1)
  local copies = ContourGroup(true) one:AddContourCopy(copies, 0.01, nil)
  return CastCadObjectToCadObjectGroup(group) ~= nil and CastCadObjectToCadPolyline(one) == nil
    and CastCadObjectToTxtBlock(m) == nil and copies.Count == 1
end
)lua"},
    {"html-dialog",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  for _, page in ipairs({'forma.html', 'f.html'}) do
    local d = HTML_Dialog(page, 300, 200)
    d:AddLabelField('t', '<b>Título</b>') d:AddTextField('n', 'uno') d:AddTextField('n', 'dos')
    d:AddDoubleField('r', 2.5) d:AddIntegerField('c', 3) d:AddCheckBox('m', true) d:AddRadioGroup('d', 2)
    d:ShowDialog()
    local s = d:GetTextField('n') .. d:GetDoubleField('r') .. d:GetIntegerField('c') .. tostring(d:GetCheckBox('m'))
      .. d:GetRadioIndex('d') .. d:GetTextField('<i>no</i>') .. d:GetRadioIndex(nil)
  end
  return pcall(HTML_Dialog, 'x', 0 / 0, 1) == false
end
)lua"},
    {"new-document",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local doc = CadDocument()
  local made = CreateNewDocument('Otro', Box2D(Point2D(-50, -50), Point2D(50, 50)), 10, true, false)
  local bad = CreateNewDocument('x', Box2D(Point2D(0 / 0, 0), Point2D(1, 1)), 1, true, true)
  local s = doc.Name .. doc.Width .. doc.Height .. doc.MinX .. doc.MinY .. tostring(doc.InMM) .. tostring(doc.InInches)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:ArcTo(Point2D(10, 0), 1) c:LineTo(0, 0)
  local o = CreateCadContour(c) doc.LayerManager:GetLayerWithName('A'):AddObject(o) doc.Selection:Add(o, true, false)
  local lines = CreateCopyOfSelectedContours(true, true, 0)
  doc:Refresh2DView() doc:DisplayToolpathPreviewForm()
  return not made and not bad and lines ~= nil and doc.Exists
end
)lua"},
    {"object-lists",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local doc = CadDocument()
  local layer = doc.LayerManager:GetLayerWithName('A')
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0)
  local own, borrow = CadObjectList(true), CadObjectList(false)
  local placed = CreateCadContour(c) layer:AddObject(placed)
  own:AddTail(CreateCadContour(c)) pcall(own.AddTail, own, placed)
  borrow:AddTail(placed) borrow:AddHead(CreateCadContour(c)) collectgarbage()
  borrow:Transform(TranslationMatrix2D(Vector2D(1, 0))) pcall(borrow.Transform, borrow, Matrix2D())
  local sel = doc.Selection
  sel:AddTail(placed) sel:Add(own:RemoveHead(), true, false) sel:GroupSelectionFinished()
  sel:Transform(TranslationMatrix2D(Vector2D(0, 1))) sel:RemoveOnLayer(placed.LayerId)
  local gone = doc.LayerManager:RemoveLayer(layer) gone = nil collectgarbage() collectgarbage()
  local n, pos = 0, borrow:GetHeadPosition()
  while pos do local o o, pos = borrow:GetNext(pos) n = n + 1 end
  return n == borrow.Count and sel.IsEmpty
end
)lua"},
    {"toolpaths",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local t = Tool('V', Tool.VBit) t.ToolDia = 6 t.VBit_Angle = 60 t.InMM = true t.FeedRate = 10
  t:SetDouble('Largo', 20) pcall(function() t.ToolDia = 0 / 0 end) pcall(function() t.ToolType = 42 end)
  local bad = Tool('x', 42) bad.ToolDia = 0
  local p = ToolpathPosData() p.SafeZGap = 3 p:SetHomePosition(0, 0, 10) p:EnsureHomeZIsSafe()
  pcall(p.SetHomePosition, p, 0 / 0, 0, 0)
  local o = ExternalToolpathOptions() o.StartDepth = 1 o.CreatePreview = true
  local g = ContourGroup(true) g:AddTail(CreateCircle(50, 50, 20, 0.01, 0))
  local loose = ExternalToolpath('Suelto', t, p, o, g)
  local e = ExternalToolpath('E', t, p, o, g)
  local m = ToolpathManager()
  local added = m:AddExternalToolpath(e) and not m:AddExternalToolpath(e)
  local chosen = ToolDatabase():SelectTool()
  local f = ExternalToolpath('F', chosen, p, o, g) m:AddExternalToolpath(f)
  loose = nil collectgarbage()
  return added and not bad:CreateTool() and ExternalToolpath('E', t, p, o, ContourGroup(true)):Error()
end
)lua"},
    {"binary-chunk",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local f, e = load("\27LuaR\0\1\4\8\4\8\0\25\147\r\n\26\n", "x", "b")
  local g = loadstring("\27LuaR\0\1\4\8\4\8\0")
  return f == nil and g == nil
end
)lua"},
    {"contours",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01)
  c:AppendPoint(0, 0) c:LineTo(10, 0) c:LineTo(10, 10) c:LineTo(0, 0)
  local k = ContourCarriage(c, Point2D(5, 0)) k:Move(c, 3)
  c:CreateTab(Point2D(5, 0), 1, 0.5, false, 1) c:AddZMovesToTabs(true)
  local copy = c:CreateTolerancedCopy(0.1)
  local arc = Contour(0.01) arc:AppendPoint(0, 0) arc:ArcTo(Point2D(2, 0), 1) arc:ArcTo(Point2D(0, 0), Point2D(1, 0), true)
  arc:BezierTo(Point2D(3, 0), Point2D(1, 1), Point2D(2, 1)) arc:Smash(0.01, false)
  local p, i = c:FindClosestPoint(Point2D(5, 3), nil, nil)
  return c.Count >= 3 and c.IsClosed and CreateCircle(0, 0, 5, 0.01, 0).Count == 4
end
)lua"},
    {"coroutine-loop",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local co = coroutine.wrap(function() while true do coroutine.yield() end end)
  for i = 1, 1000 do co() end
  coroutine.resume(coroutine.create(function() while true do end end))
  while true do end
end
)lua"},
    {"dangling",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0)
  local p = c:GetFirstSpan() c:LineTo(1, 0)
  local ok1 = pcall(function() return p.Type end)
  local s
  do local d = Contour(0.01) d:AppendPoint(0, 0) d:LineTo(1, 0) s = d:GetFirstSpan() end
  collectgarbage() collectgarbage()
  local ok2 = pcall(function() return s.Type end)
  local ok3 = c:AppendContour(c)
  return not ok1 and not ok2 and not ok3
end
)lua"},
    {"errors",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local p = Point2D(1, 2)
  pcall(p.Set, p, "a", "b")
  pcall(error, {})
  error(setmetatable({}, {__tostring = function() return "x" end}))
end
)lua"},
    {"escapes",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local found = {}
  for _, name in ipairs({"io", "require", "dofile", "loadfile", "class", "super", "property"}) do
    if _G[name] ~= nil then found[#found + 1] = name end
  end
  local ok = pcall(os.execute, "true") or pcall(os.exit) or pcall(package.loadlib, "libc.so.6", "system")
  local dump = string.dump
  local meta = getmetatable(Point2D(1, 2))
  pcall(setmetatable, {}, {__gc = function() while true do end end})
  pcall(function() Point2D.__finalize = print end)
  collectgarbage("restart") collectgarbage("setpause", 1)
  return #found == 0 and not ok and dump == nil and meta == nil
end
)lua"},
    {"geometry",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local p = Point2D(1, 2) p.X = 7
  local q = Point3D(Point2D(1, 2), 3)
  local v = Vector2D(3, 4) v:Normalize()
  local b = Box2D() b:Merge(1, 2) b:Expand(5)
  local b3 = Box3D(Point3D(0, 0, 0), Point3D(1, 2, 3)) b3:Expand(1)
  local s, e = Point3D(), Point3D()
  local hit = b3:Intersects(Point3D(-5, 5, 5), Vector3D(20, 0, 0), s, e)
  local r = RotationMatrix2D(Point2D(0, 0), 90) * Point2D(1, 0)
  local m = (TranslationMatrix2D(Vector2D(1, 2)) * ScalingMatrix2D(Point2D(1, 1), Vector2D(2, 2))) * Point3D(0, 0, 7)
  local w = 2 * Vector2D(1, 2) - -Vector2D(1, 1)
  local bad = Matrix2D() * Point2D(0, 0)
  local d = DistBetweenPointsSq(Point3D(0, 0, 0), Point3D(1, 2, 2)) + AngleCCWBetween(Vector2D(-1, 0), Vector2D(0, 1))
  return SideOfPointOnLine(Point2D(0, 1), Point2D(0, 0), Point2D(1, 0)) == 1 and hit
end
)lua"},
    {"groups-offset",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local g = ContourGroup(true)
  g:AddTail(CreateCircle(0, 0, 10, 0.01, 0))
  g:AddHead(CreateCircle(30, 0, 5, 0.01, 0))
  local square = Contour(0.01)
  square:AppendPoint(0, 0) square:LineTo(10, 0) square:LineTo(10, 10) square:LineTo(0, 10) square:LineTo(0, 0)
  local h = ContourGroup(true) h:AddTail(square)
  local o = h:Offset(-1, 0.5, 3, true)
  local out = g:Offset(2, 0, 1, false)
  g:Transform(TranslationMatrix2D(Vector2D(1, 1))) g:Reverse() g:SetZHeight(1) g:OffsetInZ(1)
  g:MakeOffsetsSquare(10, true, 1, 0)
  local borrow = ContourGroup(false)
  borrow:AddTail(g:GetNext(g:GetHeadPosition()))
  g:RemoveAt(g:GetHeadPosition())
  return borrow.Count == 0 and o ~= nil
end
)lua"},
    {"loops",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  while true do pcall(function() while true do end end) end
end
)lua"},
    {"long-library-calls",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local t = {('qwertyuiop'):rep(1000):byte(1, -1)}
  pcall(table.concat, t, ',')
  pcall(table.remove, setmetatable({}, {__len = function() return 2^16 end}), 1)
  pcall(load, ('x = 1 '):rep(10000))
  pcall(string.gsub, 'xyz', '', ('%0'):rep(10000))
  pcall(string.format, '%q %s %5.1f', ('\0a\n1'):rep(5000), ('x'):rep(5000), 1)
  pcall(tonumber, (' '):rep(10000) .. ('1'):rep(10000))
  pcall(tonumber, ('z'):rep(10000), 36)
  local u = ('aB'):rep(5000):upper():lower():reverse()
  table.sort(t)
end
)lua"},
    {"endless-library-calls",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  for i = 1, 1000 do string.rep('', 2^31 - 1) end
  local piece = (' '):rep(4096)
  while true do pcall(load, function() return piece end) end
end
)lua"},
    {"main-returns-number",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source) return 1 end
)lua"},
    {"memory",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local t = {}
  for i = 1, 1e9 do t[i] = string.rep(tostring(i), 1 << 20) end
end
)lua"},
    {"numbers",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0 / 0 == 0 / 0 and 0.01 or 0.02)
  c:AppendPoint(0, 0)
  pcall(c.LineTo, c, 0 / 0, 1) pcall(c.LineTo, c, 1e300, 1) pcall(c.SetZHeight, c, 1 / 0)
  pcall(c.Transform, c, Matrix2D())
  pcall(CreateCircle, 0, 0, 5, 0, 0)
  pcall(ContourCarriage(0, 0).Move, ContourCarriage(0, 0), c, 0 / 0)
  return true
end
)lua"},
    {"ownership",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(1, 0)
  local refused = LineSpan(Point3D(5, 5, 0), Point3D(6, 5, 0))
  local taken = LineSpan(Point3D(1, 0, 0), Point3D(2, 0, 0))
  c:AppendSpan(refused) c:AppendSpan(taken)
  local twice = pcall(c.AppendSpan, c, taken)
  local g = ContourGroup(true) g:AddTail(Contour(0.01))
  local head = c:RemoveHead() local tail = c:RemoveTail()
  local a, b = ContourGroup(false), ContourGroup(false) b:AddTail(c) a:AppendGroup(b)
  return refused.Type == 1 and not twice
end
)lua"},
    {"positions",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local c = Contour(0.01) c:AppendPoint(0, 0) c:LineTo(1, 0) c:LineTo(1, 1)
  local n, pos = 0, c:GetHeadPosition()
  while pos do local s s, pos = c:GetNext(pos) n = n + 1 end
  local stale = c:GetHeadPosition() c:LineTo(2, 2)
  local ok1 = pcall(c.GetNext, c, stale)
  local other = Contour(0.01) other:AppendPoint(5, 5) other:LineTo(6, 6)
  local ok2 = pcall(other.GetNext, other, c:GetHeadPosition())
  local g = ContourGroup(true) g:AddTail(c)
  local ro = g:GetAt(g:GetHeadPosition())
  local ok3 = pcall(ro.LineTo, ro, 5, 5)
  local ok4 = pcall(POSITION)
  return n == 2 and not ok1 and not ok2 and not ok3 and not ok4
end
)lua"},
    {"recursion",
     R"lua(-- KORVANE LUA SCRIPT
local deep = setmetatable({}, {__index = function(t, k) return t[k + 1] end})
local function f(n) return pcall(f, n + 1) end
function Main(source) f(1) return deep[1] end
)lua"},
    {"spans",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local a = ArcSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 3) a:SetBulge(3)
  local t = TabLineSpan(Point3D(0, 0, 0), Point3D(1, 0, 0), 2) t:Set3dTabParameters(-1, 2) t:ApplyZParameters(false)
  local l = LineSpan(Point3D(0, 0, 0), Point3D(10, 0, 0), Span.LeadInLine)
  local n = Point2D()
  local d = l:ClosestDistSq(Point2D(5, 3), nil, n, 0.01)
  local c = Point3D()
  local r = ArcSpan(Point3D(0, 0, 0), Point3D(2, 0, 0), Point3D(1, 0, 0), false):RadiusAndCentre(c)
  local z = BezierSpan(Point3D(0, 0, 0), Point3D(3, 0, 0), Point2D(1, 1), Point2D(2, 1)):Clone()
  z:MoveControlPoint(0, Point2D(1, 2)) z:Reverse()
  local same = CastSpanToLineSpan(t)
  return same ~= nil and CastSpanToTabLineSpan(l) == nil and LineSpan(Point3D(1, 1, 0), Point3D(1, 1, 0)):StartVector(true).x == 1
end
)lua"},
    {"strings",
     R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local a = #string.rep("x", 2^40)
  local ok = pcall(string.rep, "x", 2^31 - 1)
  local s = "x" while #s < 2^20 do s = s .. s end
  pcall(string.rep, s, 16)
  while true do s = s .. s .. s .. s .. s .. s .. s .. s .. s end
end
)lua"},
    {"syntax-error",
     R"lua(-- KORVANE LUA SCRIPT
x = 1
y = = 2
function Main(source) return true end
)lua"},
};

} // namespace

// Makes everything anew for each input, so that no project, sink or deadline carries over to the
// next. The locals are destroyed in reverse order, and their order here is chosen with that in
// mind. There is no explicit comparison at the end: trouble shows as a crash, a leak or a hang.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared first and so destroyed last, which means that boxes shown during undo, redo or the
    // teardown of the other locals still find a sink.
    CountingSink sink;
    // Must outlive the run scope and the engine declared below, since both work on its project.
    ScriptDocumentDouble documents;
    mcToolData vbit;
    // The unit goes with the diameter set next: 6.0 is meant in millimetres, not inches.
    vbit.ToolInMM = true;
    vbit.ToolDia = 6.0;
    // Set before the run, because a script may ask for a tool at any moment. The toolpaths seed
    // does so with SelectTool and builds its toolpath 'F' from the answer.
    documents.chosenTool = std::make_unique<mcVBitTool>(60.0, vbit);
    FormAnswers forms;
    ScriptRunScope scope;
    // Made after the project and the tool, so their set-up time is not taken from the script's 300
    // ms. It also has to outlive the engine, which receives its address.
    DeadlineProgress bar;
    // Filled in completely before the engine is constructed with it; the fields not named below
    // keep their defaults.
    luaRunLimits limits;
    limits.memoryBudget = kMemoryBudget;
    limits.largestBlock = kLargestBlock;
    limits.instructionLimit = kInstructionLimit;
    limits.pumpMilliseconds = 10;
    // Opened before the engine exists and ended after it is gone, so that all the script does to
    // the project falls inside one undo step.
    scope.Begin();
    bool cancelled = false;
    {
        // Declared before the engine so that it is destroyed after it: the engine is given its
        // address and must not be left pointing at a dead interface.
        KorvaneScriptInterface api;
        luaScriptEngine engine(luaScriptOrigin::kClipboardText, limits, &bar);
        // Has to come before the run, or the script would find none of the functions and classes
        // it calls.
        engine.BindInterface(&api);
        // A view over the fuzzer's own buffer, without a copy. The buffer has no terminating zero,
        // so the length must travel with it; it stays valid until this function returns. An empty
        // input is passed on like any other.
        engine.RunScriptText(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        // Asked of the engine and not of the bar, whose answer depends on the clock alone: a
        // script that ended normally at 299 ms would look cancelled a moment later. It is kept in
        // the outer variable because the engine does not survive this block.
        cancelled = engine.WasCancelled();
        // Comes before the scope is ended, so that the script's side is shut down by the time the
        // project is rolled back, undone or redone.
        engine.Close();
    }
    // Exactly one of the two ends runs for each Begin. A cancelled run leaves no step behind, so
    // there is nothing to undo or redo in this branch.
    if (cancelled) {
        scope.EndCancelled();
    } else {
        // The step must be finished before the undo below, which would otherwise run in the middle
        // of an open step.
        scope.EndKept();
        // The pointer may be null, in which case undo and redo are skipped.
        if (KorvaneCadDoc* document = documents.Document()) {
            // Called after any kept run, whether or not the script changed something. Undo has to
            // come first, as it is what gives the redo something to bring back.
            document->OnEditUndo();
            // Leaves the project as the script left it, so the teardown that follows also deals
            // with objects that have been through both undo and redo.
            document->OnEditRedo();
        }
    }
    // Zero tells libFuzzer that the input was handled and may be added to the corpus. Scripts that
    // fail return it too, since they can lead to new paths as well as those that succeed.
    return 0;
}

// The snippets come first, in table order, then the shipped scripts in sorted order, so the list
// is the same on each call as long as the scripts folder does not change.
std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const SnippetSeed& snippet : kSnippets)
        seeds.push_back({std::string("seed-") + snippet.name, QByteArray(snippet.text)});
    // The shipped scripts, as they are.
    QStringList shipped;
    // The source folder is a string literal from the build, joined to the rest at compile time, so
    // the path does not depend on the directory the program starts in. Subfolders are searched
    // too. If the folder is missing the iterator yields nothing, and only the snippets are
    // returned.
    QDirIterator files(QStringLiteral(DZ_SOURCE_DIR "/data/Scripts"), {QStringLiteral("*.lua")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        shipped << files.next();
    // The iterator promises no particular order, so without sorting the seeds could come in a
    // different order on another machine.
    shipped.sort();
    for (const QString& path : shipped) {
        QFile file(path);
        // A script that cannot be opened is left out without an error. The file is opened without
        // text mode, so its line ends reach the seed unchanged. The seed's name drops the folder
        // and the last suffix: Sub/a.b.lua gives seed-shipped-a.b.
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back({"seed-shipped-" + QFileInfo(path).completeBaseName().toStdString(), file.readAll()});
    }
    return seeds;
}
