// Every resource the program asks for resolves, and every file its menus
// and forms open under the installation folder is in the staged tree
// (build/stage, laid out as `cmake --install` lays it out):
// - the string ids its code shows, the form and tool box pictures, the
//   tool boxes' command icons and the drawing tools' cursors;
// - the sample projects and help pages of the menus, the forms' default
//   tool files and the texture definition the texture form proposes.

#include "app/InstalledFileCommands.h"
#include "app/ToolboxContents.h"
#include "cad/vcCursorIds.h"
#include "cad/widgets/vcCursorPixmaps.h"
#include "forms/edit/widgets/uiEditFormImages.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "app/tests/SpanishTextRules.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"
#include "resources/ToolbarTables.h"
#include "resources/ToolpathKinds.h"
#include "util/widgets/uiResourceImages.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::app;

namespace {

// The string ids the code passes to the string table (messages, captions,
// labels, undo texts, file filters), ascending.
constexpr int kStringIds[] = {
    101, 102, 103, 104, 109, 110, 111, 115, 116, 117, 119, 120, 122, 123, 125, 126, 127, 137, 138, 141,
    142, 143, 144, 145, 146, 147, 148, 149, 151, 152, 156, 158, 159, 160, 161, 162, 163, 164, 165, 166,
    167, 168, 169, 174, 180, 182, 184, 185, 186, 187, 188, 189, 194, 210, 211, 212, 213, 214, 218, 222, 223,
    224, 226, 227, 228,
    229, 230, 232, 237, 240, 241, 247, 248, 249, 250, 251, 252, 256, 257, 258, 259, 260, 261, 262, 263,
    264, 265, 270, 272, 274, 275, 276, 277, 278, 280, 285, 286, 287, 289, 304, 305, 314, 315, 316, 317,
    318, 320, 321, 322, 325, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 342, 343, 344, 346,
    347, 348, 350, 351, 352, 353, 354, 355, 356, 357, 359, 360, 362, 363, 364, 366, 367, 369, 373, 374,
    376, 379, 382, 383, 389, 404, 405, 406, 407, 408, 409, 411, 413, 414, 415, 416, 417, 418, 419, 420,
    422, 425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 440, 444, 445, 446, 447, 448, 449, 450,
    451, 452, 456, 457, 458, 460, 461, 463, 464, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476,
    477, 478, 479, 480, 481, 482, 483, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497,
    498, 500, 506, 507, 508, 509, 510, 511, 513, 514, 515, 516, 517, 519, 520, 526, 527, 528, 529, 530,
    531, 538, 539, 1601, 1602, 1603, 1801, 1802, 1803, 2401, 2402, 2403, 2404, 2405, 2406, 2407, 2408, 2409,
    2411, 2412, 2413, 2414, 2416, 2801, 2802, 2803, 3040, 3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108,
    3109, 3110, 3111, 3112, 3113, 3114, 3115, 3116, 3201, 3202, 3203, 3204, 3205, 3301, 3302, 3304, 4004, 42040, 42041, 44000, 44001, 44002, 44003,
    44004, 44005, 44010, 44020, 44030, 44031, 44040, 44100, 44101, 44102, 44110, 44123, 44130, 44131, 44132,
    44140, 44141, 44142, 44143, 44144, 44146, 44147, 44148, 44149, 44150, 44151, 44152, 44153, 44155, 44156,
    44157, 44158, 44160, 44161, 44162, 44170, 44180, 44181, 44182, 44183, 44184, 44185, 44186, 44187, 44188,
    44189, 44190, 44191, 45000, 47120, 47150, 47152, 47153, 57345,
};

// Strings of the table no user reads: the templates that size the status
// bar's panes and the tool box's width setting.
const std::set<int> kNotShown = {104, 141, 406};

// The pictures of the forms, drawn by tools/MakeImages: the toolpath
// forms', the material forms', the tool database form's kinds and list
// icons, the simulation form's states, the measure form's read-outs, the
// rotary output dialog's, the program's icon, product picture and splash
// pictures.
constexpr int kBitmapIds[] = {
    // V-bit carving, drilling, profile, pocket, quick engrave forms and the
    // profile's option pages.
    276, 277, 278, 279, 290, 291, 292, 293, 294, 295, 296, 297, 298, 336, 337, 338, 339, 380, 381, 382, 383,
    384, 386, 387, 388, 390, 393, 394, 395, 396, 397, 399, 400, 401, 402, 403, 404, 405, 439, 440, 441, 442,
    443, 448, 449, 450, 451, 452, 453, 454,
    // Material and position forms.
    208, 209, 490, 491, 493, 500, 505, 506, 507, 508, 509, 510, 511,
    // Tool database form: a picture per kind, a list icon per kind.
    299, 300, 301, 302, 334, 335, 353, 363, 364, 280, 281, 282, 283, 284, 285, 286, 287, 288, 352,
    // Simulation form; measure form.
    188, 189, 190, 191, 192, 193, 194, 195, 367, 368, 369, 370, 371, 372,
    // Rotary output dialog: diameter, Z zero on the surface or the axis,
    // the wound axis.
    495, 496, 497, 498, 499,
    // The program.
    223, 259, 260, 263,
};

// The drawing forms' pictures, which the forms also draw themselves.
constexpr int kEditFormPictureIds[] = {
    171, 172, 173, 181, 182, 238, 239, 240, 365, 366, 373, 374, 375, 376, 414, 415, 416, 417, 418, 419, 420,
    423, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437,
};

// Every cursor of the program's own that a tool shows.
constexpr int kCursorIds[] = {
    kCursorSmoothPolyline, kCursorPolyline, kCursorClosePolyline, kCursorCloseSmoothPolyline,
    kCursorDrawRectangle, kCursorDrawEllipse, kCursorDrawCircle, kCursorDrawPolygon, kCursorDrawStar,
    kCursorNodeEdit, kCursorNodeHandle, kCursorNodeSpan, kCursorMeasure, kCursorMeasureSnap, kCursorPan,
    kCursorFillet, kCursorCanFillet, kCursorRotate, kCursorTransform, kCursorText, kCursorArcBendDown,
    kCursorArcBendUp, kCursorArcRadius, kCursorKernCharacterCloser, kCursorKernCharacterFurther,
    kCursorKernLineCloser, kCursorKernLineFurther, kCursorKernWordCloser, kCursorKernWordFurther,
    kCursorTabElsewhere, kCursorTabOnTab, kCursorTabOnCurve, kCursorZoom, kCursorSnapVerticalGuide,
    kCursorSnapHorizontalGuide, kCursorSnapGuideCrossing, kCursorSnapGridPoint, kCursorSnapNode,
    kCursorSnapMidPoint, kCursorSnapCentre, kCursorSnapVerticalAlignment, kCursorSnapHorizontalAlignment,
    kCursorSnapAngle, kCursorSnapNothing, kCursorSnapSpare,
};

// The 3D view's button strip.
constexpr int kViewStripCommands[] = {32800, 32977, 32978};

const QString kStage = QStringLiteral(DZ_STAGE_DIR "/");

} // namespace

TEST(ResourceTables, EveryStringIdTheCodeShowsIsInTheTable)
{
    for (int id : kStringIds)
        EXPECT_TRUE(FindResourceString(id).has_value()) << id;
}

TEST(ResourceTables, EveryShippedTextIsSpanishWholeAndSaysUsted)
{
    QStringList faults;
    const auto check = [&faults](const QString& where, const QString& text) {
        for (const QString& fault : spanishtext::Faults(text))
            faults << where + QStringLiteral(": ") + fault + QStringLiteral(" in \"") + text.left(80) + u'"';
    };
    for (std::size_t i = 0; i < ResourceStringCount(); ++i) {
        const int id = ResourceStringIdAt(i);
        if (kNotShown.count(id) == 0)
            check(QStringLiteral("string %1").arg(id), ResourceString(id));
    }
    for (int menu : {kMenuWithoutProject, kMenuWithProject, kMenuSelection, kMenuNodeEdit, kMenuSpan})
        for (const MenuEntry& entry : MenuTable(menu))
            check(QStringLiteral("menu %1").arg(menu), QString::fromUtf16(entry.text.data(), entry.text.size()));
    for (const ToolpathKind& kind : ToolpathKinds())
        check(QStringLiteral("toolpath kind %1").arg(kind.command),
              QString::fromUtf16(kind.menuText.data(), kind.menuText.size()));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The rules catch what the shop's first week found.
TEST(ResourceTables, TheTextRulesCatchEnglishTuCutWordsAndForeignTerms)
{
    const struct {
        const char* text;
        bool passes;
    } cases[] = {
        {"Output Direction", false},
        {"Unable to open hyperlink:", false},
        {"Selecciona una esquina para redondear", false},
        {"¿Quieres guardar tus cambios?", false},
        {"Seleccione una esquina para redondear.", true},
        {"Núm. aberts:", false},
        {"Distan. superf. desplaz. rápid", false},
        {"Prof. inicial (D)", false},
        {"Rampa L.", false},
        {"Superpos máx %", false},
        {"RampaV.", false},
        {"Profundidad máx.:", true},
        {"18000 r.p.m.", true},
        {"Eliminar: haga clic en la lengüeta.", true},
        {"Trayectoria herramienta  Kerfex", false},
        {"Agregar tabuladores", false},
        {"Fresa universal (6 mm)", false},
        {"Subir", false},
        {"Subir la trayectoria una posición en la lista", true},
        {"<h2><font color='maroon'>Aviso...</font></h2><br><hr><br>\nTexto.\n\n  Grosor = 3", true},
        {"La fuente «DejaVu Sans» no está instalada.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spanishtext::Faults(QString::fromUtf8(c.text)).isEmpty(), c.passes) << c.text;
}

TEST(ResourceTables, EveryPictureAFormShowsIsDrawn)
{
    for (int id : kBitmapIds) {
        EXPECT_TRUE(HasResourceBitmap(id)) << id;
        EXPECT_FALSE(LoadResourceBitmap(id).isNull()) << id;
    }
    for (int id : kEditFormPictureIds)
        EXPECT_FALSE(dz::forms::EditFormPicture(id).isNull()) << id;
    for (const auto* images : {&DrawingToolboxImages(), &ToolpathToolboxImages(), &StartupToolboxImages()})
        for (const auto& [bitmap, image] : *images)
            EXPECT_TRUE(HasResourceBitmap(bitmap)) << bitmap << " (image " << image << ")";
}

TEST(ResourceTables, EveryToolBoxCommandHasItsIconAndCaption)
{
    for (const auto* rows : {&DrawingToolboxRows(), &ToolpathToolboxRows()}) {
        for (const ToolboxRow& row : *rows) {
            EXPECT_TRUE(FindResourceString(row.groupId).has_value()) << "group " << row.groupId;
            for (int command : row.commands)
                EXPECT_TRUE(command == 0 || HasCommandIcon(command)) << command;
            if (const auto toolbar = ToolbarCommands(row.toolbarId)) {
                for (int command : *toolbar)
                    EXPECT_TRUE(HasCommandIcon(command)) << "toolbar " << row.toolbarId << ": " << command;
            }
        }
    }
    for (int command : kViewStripCommands)
        EXPECT_TRUE(HasCommandIcon(command)) << command;
}

TEST(ResourceTables, EveryCursorAToolShowsIsDrawn)
{
    for (int id : kCursorIds) {
        const std::optional<QCursor> cursor = dz::cad::MakeResourceCursor(id);
        ASSERT_TRUE(cursor.has_value()) << id;
        // A picture of its own, or one of the system's shapes other than
        // the plain arrow.
        EXPECT_TRUE(cursor->shape() == Qt::BitmapCursor ? !cursor->pixmap().isNull()
                                                        : cursor->shape() != Qt::ArrowCursor)
            << id;
    }
}

TEST(InstalledFiles, EveryFileAMenuOrFormOpensIsStaged)
{
    QStringList files;
    for (const auto* commands : {&SampleFileCommands(), &HelpPageCommands()})
        for (const InstalledFileCommand& command : *commands)
            files << QString::fromLatin1(command.path);
    for (const char* defaults :
         {uiKerfexCalculation::kDefaultToolFile, uiProfileCalculation::kDefaultToolFile,
          uiPocketCalculation::kDefaultToolFile, uiDrillCalculation::kDefaultToolFile,
          uiTextureCalculation::kDefaultToolFile, uiQuickEngraveCalculation::kDefaultToolFile})
        files << QStringLiteral("Defaults/") + QString::fromLatin1(defaults);
    // The texture form proposes "VectorTextures/" and its string 334.
    files << QStringLiteral("VectorTextures/") + ResourceString(334) + QStringLiteral(".vtexture");
    files << QStringLiteral("ToolDatabase/tools.tool_db");
    for (const QString& file : files) {
        const QFileInfo staged(kStage + file);
        EXPECT_TRUE(staged.isFile() && staged.size() > 0) << file.toStdString();
    }
    EXPECT_GE(QDir(kStage + QStringLiteral("Fonts")).entryList({QStringLiteral("*.kfont")}).size(), 6);
}
