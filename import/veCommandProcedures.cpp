/*
 * Runs interactive commands against the drawing engine reached through CadEngine(), each as a loop
 * that prompts, reads one input and acts on its kind. Typed text at the general prompt is trimmed,
 * tested for an ending answer, then looked up in a fixed keyword table whose code the engine
 * executes. The rectangle command collects two corners through a shared prompt helper before it
 * adds anything to the drawing, and a separate drag procedure draws the outline for a moving
 * point. The only state kept here between calls is one end handler, which the entity drawing loop
 * calls when it finishes.
 */
#include "import/veCommandProcedures.h"

using namespace dz::import;

namespace {

const char kNoDefault[] = "";
const char kCommandPrompt[] = "Command:(Q - Quit)";

// Returns a reference, so the same function serves for reading and replacing the handler. There is
// one slot for the whole program, not one per context, and it starts as null.
DrawEntityEndHandler& EndHandler()
{
    static DrawEntityEndHandler handler = nullptr;
    return handler;
}

// The text given at the prompt, trimmed at both ends.
QString InputText(CadHandle context)
{
    return QString::fromLatin1(CadEngine().CmdGetInputStr(context)).trimmed();
}

// Expects text already trimmed, as InputText gives it: " q" with its blank would not count.
// Anything that begins with q in either case ends the loop, so "Q", "quit" and "qwerty" all do,
// and no keyword starting with that letter could be reached from CommandLoop.
bool EndsLoop(const QString& text)
{
    return text.isEmpty() || text.startsWith(QLatin1Char('q'), Qt::CaseInsensitive);
}

// Keeps a text that names no point apart from the end of input, because PromptCorner asks again
// after the first and gives up after the second.
enum class CornerInput { point, invalid, ended };

// One corner: a point given, or a text that names one.
CornerInput ReadCorner(CadHandle context, gePoint3& corner)
{
    CadEngineBinding& engine = CadEngine();
    switch (engine.CmdUserInput(context)) {
    case kCadInputPoint:
        engine.CmdGetInputPoint(context, &corner);
        return CornerInput::point;
    case kCadInputText: {
        const QByteArray text = engine.CmdGetInputStr(context);
        // The engine parses the coordinates, and zero means that it could not.
        return engine.CmdStrToPoint(context, text.constData(), &corner) != 0 ? CornerInput::point
                                                                             : CornerInput::invalid;
    }
    // Every other kind of input ends the command, kCadInputPointRead included, although
    // DrawEntityCommand carries on after that one.
    default:
        return CornerInput::ended;
    }
}

// Prompts until a corner is given; false when the command ends instead.
bool PromptCorner(CadHandle context, const char* prompt, gePoint3& corner)
{
    // There is no limit on attempts; only a valid corner or an ending input leaves the loop.
    // EndsLoop is not consulted here, so a typed "q" goes to the engine's point parser like any
    // other text.
    for (;;) {
        CadEngine().CmdPrompt(context, prompt, kNoDefault);
        switch (ReadCorner(context, corner)) {
        case CornerInput::point:
            return true;
        case CornerInput::invalid:
            CadEngine().CmdPrompt(context, "Invalid point", kNoDefault);
            break;
        case CornerInput::ended:
            return false;
        }
    }
}

} // namespace

// kCommandKeywordCount has to match the number of rows: one row too many does not compile, while
// one too few leaves an empty entry at the end. The table is static, so the returned reference
// stays valid for the life of the program.
const std::array<CadCommandKeyword, kCommandKeywordCount>& dz::import::CommandKeywords()
{
    static constexpr std::array<CadCommandKeyword, kCommandKeywordCount> table{{
        // view and pan
        {"ZOOM_EXT", 102}, {"ZOOM_IN", 103}, {"ZOOM_OUT", 104}, {"ZOOM_PREV", 105}, {"ZOOM_WIN", 106},
        {"ZOOM_RTIME", 107}, {"ZOOM_SEL", 108}, {"PAN_RTIME", 111}, {"PAN_POINT", 112}, {"PAN_LEFT", 113},
        {"PAN_RIGHT", 114}, {"PAN_UP", 115}, {"PAN_DOWN", 116}, {"PAGE_NEXT", 121}, {"PAGE_PREV", 122},
        {"PAGE_FIRST", 123}, {"PAGE_LAST", 124}, {"PAGE_SELECT", 125}, {"VIEW_TOP", 131}, {"VIEW_BOTTOM", 132},
        {"VIEW_LEFT", 133}, {"VIEW_RIGHT", 134}, {"VIEW_FRONT", 135}, {"VIEW_BACK", 136}, {"VIEW_SW", 137},
        {"VIEW_SE", 138}, {"VIEW_NE", 139}, {"VIEW_NW", 130}, {"VIEW_VPOINT", 141}, {"SW_VIEW_CURLAYER", 142},
        {"SW_MAGNIFIER", 143}, {"MBUTTONPAN", 144}, {"IDFIX", 145},
        // drawing
        {"DRAW_POINT", 201}, {"DRAW_LINE", 205}, {"DRAW_RAY", 206}, {"DRAW_XLINE", 207}, {"DRAW_MLINE", 208},
        {"DRAW_POLYLINE", 209}, {"DRAW_POLYGON", 210}, {"DRAW_ELLIPSE", 211}, {"DRAW_RECT", 212},
        {"DRAW_CIRCLE", 220}, {"DRAW_CIRC_CR", 221}, {"DRAW_CIRC_CD", 222}, {"DRAW_CIRC_2P", 223},
        {"DRAW_CIRC_3P", 224}, {"DRAW_ARC3P", 227}, {"DRAW_ARC", 228}, {"DRAW_ARC_3P", 229},
        {"DRAW_ARC_SCE", 230}, {"DRAW_ARC_SCA", 231}, {"DRAW_ARC_SCL", 232}, {"DRAW_ARC_SEA", 233},
        {"DRAW_ARC_SED", 234}, {"DRAW_ARC_SER", 235}, {"DRAW_ARC_CSE", 236}, {"DRAW_ARC_CSA", 237},
        {"DRAW_ARC_CSL", 238}, {"DRAW_ARC_CONT", 239}, {"DRAW_SPLINE", 242}, {"DRAW_TEXT", 245},
        {"DRAW_HATCH", 246}, {"DRAW_LEADER", 247}, {"DRAW_CENMARK", 248}, {"DRAW_MTEXT", 249},
        {"INSERT_BLOCK", 252}, {"INSERT_IMAGE", 253}, {"INSERT_XREF", 254}, {"IMAGE_MANAGER", 255},
        {"XREF_MANAGER", 256}, {"CREATE_BLOCK", 257}, {"CREATE_ATTRIB", 258}, {"PLINE_ENTER", 261},
        {"PLINE_CLOSE", 262}, {"PLINE_POLYGON", 263}, {"PLINE_CANCEL", 264}, {"PLINE_UNDO", 265},
        {"PLINE_ARC", 266}, {"PLINE_LINE", 267}, {"SPLINE_ENTER", 271}, {"SPLINE_CLOSE", 272},
        {"SPLINE_POLYGON", 273}, {"SPLINE_CANCEL", 274}, {"SPLINE_UNDO", 275}, {"MLINE_ENTER", 281},
        {"MLINE_CLOSE", 282}, {"MLINE_CANCEL", 283}, {"MLINE_UNDO", 284}, {"DRAW_DIM_LIN", 290},
        {"DRAW_DIM_ALIGN", 291}, {"DRAW_DIM_ORD", 292}, {"DRAW_DIM_RAD", 293}, {"DRAW_DIM_DIAM", 294},
        {"DRAW_DIM_ANG", 295},
        // editing
        {"UNDO", 301}, {"REDO", 302}, {"CBCUT", 303}, {"CBCOPY", 304}, {"CBPASTE", 305}, {"ENTPROP", 306},
        {"ERASE", 311}, {"COPY", 312}, {"MOVE", 313}, {"ROTATE", 314}, {"SCALE", 315}, {"MIRROR", 316},
        {"EXPLODE", 317}, {"JOIN", 318}, {"TRIM", 319}, {"EXTEND", 320}, {"ATTEDIT", 321}, {"ATTMAN", 322},
        {"PLINE_INSVER", 331}, {"PLINE_DELVER", 332}, {"PLINE_EDITVER", 333},
        // snapping and grid
        {"SNAP_POINT", 401}, {"SNAP_ENDPOINT", 402}, {"SNAP_MIDPOINT", 403}, {"SNAP_CENTER", 404},
        {"SNAP_NEAREST", 405}, {"SNAP_INTER", 406}, {"SNAP_PERPEND", 407}, {"SNAP_TANGENT", 408},
        {"SNAP_GRIP", 409}, {"SNAP_NONE", 410}, {"SNAP_DLG", 411}, {"SW_SHOWGRID", 421}, {"SW_SNAPGRID", 422},
        {"SW_OSNAPON", 423}, {"GRID_DLG", 425}, {"POLAR_DLG", 426}, {"SW_POLARON", 427},
        // selection
        {"SEL_BYPOINT", 501}, {"SEL_BYRECT", 502}, {"SEL_BYPOLYGON", 503}, {"SEL_BYPOLYLINE", 504},
        {"SEL_BYDIST", 505}, {"SEL_BYID", 507}, {"SEL_BYHANDLER", 507}, {"SEL_BYLAYER", 508},
        {"SEL_BYTEXT", 509}, {"SEL_BYKEY", 510}, {"SEL_BYUSERDATA", 510},
        // styles and layers
        {"LAYER", 801}, {"LAYERS_ORDER", 802}, {"COLOR", 803}, {"LINETYPE", 804}, {"LINEWEIGHT", 805},
        {"TEXTSTYLE", 806}, {"DIMSTYLE", 807}, {"PNTSTYLE", 808}, {"MLINESTYLE", 809}, {"PAGE", 810},
        {"BLOCK", 811}, {"SW_LINEWEIGHT", 812}, {"SW_RASTER", 813},
        // output, settings and tools
        {"PRINT", 901}, {"PRINT_NODIALOG", 902}, {"PRINTPREVIEW", 903}, {"PRINTPREVIEW_END", 904},
        {"RESET", 911}, {"REGEN", 912}, {"REPEAT", 913}, {"SETFOCUS", 914}, {"SETVAR", 915}, {"HELP", 918},
        {"F3", 921}, {"EXPORT_AVSHP", 931}, {"IMPORT_AVSHP", 941}, {"RASTERIZE", 942}, {"OPTIONS", 951},
        {"DISTANCE", 952}, {"AREA", 953}, {"CALIBRATE", 954}, {"DWGINFO", 955}, {"DRAFT_AIDS", 956},
        {"LATLONG", 962}, {"AREAIP", 963}, {"DISTPLINE", 964},
    }};
    return table;
}

// Compares the whole text without regard to case, row by row, and the first match wins: "zoom_in"
// gives 103, but "zoom" gives 0. As 0 means not found, no row may use it as its code.
int dz::import::FindCommandKeyword(const QString& text)
{
    for (const CadCommandKeyword& entry : CommandKeywords())
        if (text.compare(QLatin1String(entry.keyword), Qt::CaseInsensitive) == 0)
            return entry.code;
    return 0;
}

int dz::import::RectangleCommand(CadHandle context)
{
    CadEngineBinding& engine = CadEngine();
    gePoint3 first{0.0, 0.0, 0.0};
    if (!PromptCorner(context, "Input first corner:", first))
        return 0;
    // The first corner is handed to the engine before the second prompt, so it is already known
    // there while the user picks the opposite corner.
    engine.CmdAddPoint(context, first.x, first.y, first.z);
    engine.CmdSetBasePoint(context, first.x, first.y, first.z);
    gePoint3 second{0.0, 0.0, 0.0};
    if (!PromptCorner(context, "Input second corner:", second))
        return 0;
    // Reached only with both corners, so a command ended early leaves the vertex list and the
    // drawing untouched. All four vertices take the first corner's z, and that of the second is
    // ignored: (1, 2, 5) and (4, 6, 9) give (1, 2, 5), (1, 6, 5), (4, 6, 5) and (4, 2, 5).
    engine.ClearVertices();
    engine.AddVertex(first.x, first.y, first.z);
    engine.AddVertex(first.x, second.y, first.z);
    engine.AddVertex(second.x, second.y, first.z);
    engine.AddVertex(second.x, first.y, first.z);
    engine.AddPolyline(context, 0, 1);
    engine.Update(context);
    engine.WndRedraw(engine.GetWindow(context));
    return 1;
}

int dz::import::RectangleDragProc(CadHandle context, int step, double x, double y, double z)
{
    // Other steps draw nothing and report 0.
    if (step != 1)
        return 0;
    CadEngineBinding& engine = CadEngine();
    gePoint3 base{0.0, 0.0, 0.0};
    engine.CmdGetPoint(context, &base);
    // Five vertices, the last repeating the first to close the outline, unlike the four in
    // RectangleCommand. Base (1, 2) with the pointer at (4, 6) runs (1, 2), (4, 2), (4, 6), (1,
    // 6), (1, 2), all at the z passed in, not the base point's.
    engine.DrawAddVertex(base.x, base.y, z);
    engine.DrawAddVertex(x, base.y, z);
    engine.DrawAddVertex(x, y, z);
    engine.DrawAddVertex(base.x, y, z);
    engine.DrawAddVertex(base.x, base.y, z);
    engine.DrawPolyline();
    return 1;
}

int dz::import::CommandLoop(CadHandle context)
{
    CadEngineBinding& engine = CadEngine();
    for (;;) {
        engine.CmdPrompt(context, kCommandPrompt, kNoDefault);
        const int kind = engine.CmdUserInput(context);
        if (kind == kCadInputNone)
            return 0;
        // Picked points mean nothing at this prompt, so it is simply shown again.
        if (kind != kCadInputText)
            continue;
        const QString text = InputText(context);
        if (EndsLoop(text))
            return 0;
        // Unknown text falls through to another prompt. A known keyword is executed once and ends
        // the loop with 1, whereas quitting gives 0.
        if (const int code = FindCommandKeyword(text)) {
            engine.Execute(context, engine.GetWindow(context), code);
            return 1;
        }
    }
}

int dz::import::DrawEntityCommand(CadHandle context)
{
    CadEngineBinding& engine = CadEngine();
    // A flag is needed because break inside the switch leaves only the switch, not the loop.
    for (bool going = true; going;) {
        engine.CmdPrompt(context, kCommandPrompt, kNoDefault);
        gePoint3 point{0.0, 0.0, 0.0};
        switch (engine.CmdUserInput(context)) {
        case kCadInputPoint:
            engine.CmdGetInputPoint(context, &point);
            engine.CmdSetBasePoint(context, point.x, point.y, point.z);
            break;
        // The point is fetched, but the base point stays where the last kCadInputPoint put it.
        case kCadInputPointRead:
            engine.CmdGetInputPoint(context, &point);
            break;
        case kCadInputText:
            going = !EndsLoop(InputText(context));
            break;
        default:
            going = false;
            break;
        }
    }
    // Runs on every way out of the loop, whether by text or by another kind of input. The handler
    // is optional.
    if (DrawEntityEndHandler handler = EndHandler())
        handler();
    return 0;
}

int dz::import::IgnoreCommand(CadHandle)
{
    return 0;
}

int dz::import::IgnoreDrag(CadHandle, int, double, double, double)
{
    return 0;
}

DrawEntityEndHandler dz::import::SetDrawEntityEndHandler(DrawEntityEndHandler handler)
{
    // Copied by value before the slot is overwritten; a reference would show the new handler. The
    // caller can pass the result back later to restore it, and null turns the call off.
    const DrawEntityEndHandler previous = EndHandler();
    EndHandler() = handler;
    return previous;
}
