// The tool boxes' own themes: the job's dimensions at the foot of the
// drawing tool box (none on a panel shorter than the minimum plus nine
// lines), the current toolpath's summary in the toolpath tool box in
// millimetres and inches (none while a form is hosted, the deepest cut in
// dark red), the gradients, and the start-up panel's framed look while the
// new project's material form is hosted.

#include "app/ModelSizeTaskPanelPaintManager.h"
#include "app/StartupTaskPanelPaintManager.h"
#include "app/ToolpathTaskPanelPaintManager.h"
#include "forms/toolpath/core/ToolpathMachiningTime.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "project/KorvaneCadDoc.h"
#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/tests/ToolTestSupport.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFolder.h"
#include "util/MetricUnits.h"
#include "util/ScaleColour.h"
#include "util/widgets/utTaskPanelDlg.h"
#include "tests/support/UserLocaleScope.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dz::machining;
using namespace dz::forms;

namespace {

mcMaterialBlock Block(bool metric, double w, double h, double t)
{
    mcMaterialBlock block;
    block.SetBlock(metric, w, h, t, 0, gePoint2(0, 0), 0);
    return block;
}

// A toolpath down to -4.5 with tool 7 at 1200 / 400 mm/min, 18000 rpm.
std::unique_ptr<mcToolpath> Summarised(bool metric, const char* toolName = "Fresa 6")
{
    std::unique_ptr<mcToolData> data = MakeData(6, metric, toolName);
    data->ToolNumber = 7;
    data->FeedRate = 1200;
    data->PlungeRate = 400;
    data->SpindleSpeed = 18000;
    mcToolpathPosData position;
    position.InMM = metric;
    position.HomeX = 10;
    position.HomeY = 0;
    position.HomeZ = 25.5f;
    auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Perfil 1"),
                                                 std::make_unique<mcEndMillTool>(*data, 20.0, false), &position,
                                                 nullptr);
    ByteBuilder b;
    Point(b, MoveStartPoint, 10, 0, 25.5f);
    Rec(b, MoveRapid, 10, 0, 25.5f, 0, 0, 6);
    Point(b, MoveSegmentStart, 0, 0, 6);
    Rec(b, MovePlunge, 0, 0, 6, 0, 0, -4.5f);
    Rec(b, MoveFeed, 0, 0, -4.5f, 30, 0, -4.5f);
    Rec(b, MoveRetract, 30, 0, -4.5f, 30, 0, 6);
    Point(b, MoveSegmentEnd, 30, 0, 6);
    Point(b, MoveEnd, 10, 0, 25.5f);
    EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
    return toolpath;
}

std::vector<QString> Texts(const TaskPanelTextLines& lines)
{
    std::vector<QString> texts;
    for (const TaskPanelTextLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

QImage Painted(const TaskPanelPainter& painter, int width = 200, int height = 700)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    painter.PaintBackground(p, QRect(0, 0, width, height));
    return image;
}

} // namespace

TEST(ToolpathTheme, TheSummaryInMillimetresAndInches)
{
    const mcMaterialBlock block = Block(true, 300, 200, 12);
    auto toolpath = Summarised(true);
    const QColor ink(41, 55, 105);
    const TaskPanelTextLines lines = ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink);
    EXPECT_EQ(Texts(lines),
              (std::vector<QString>{QStringLiteral("Resumen de trayectoria de herramienta"), QStringLiteral("Perfil 1"),
                                    QStringLiteral("Herramienta: Fresa 6"), QStringLiteral("Nº herramienta:"),
                                    QStringLiteral("7"), QStringLiteral("Avance:"), QStringLiteral("1200.0 mm/min"),
                                    QStringLiteral("Avance Z:"), QStringLiteral("400.0 mm/min"),
                                    QStringLiteral("Husillo:"), QStringLiteral("18000 r.p.m."),
                                    QStringLiteral("Posición inicial:"), QStringLiteral("10, 0, 25.5"),
                                    QStringLiteral("Z seguro:"), QStringLiteral("6.0 mm"), QStringLiteral("Z mín.:"),
                                    QStringLiteral("-4.5 mm"), QStringLiteral("Tiempo estimado:"),
                                    QStringLiteral("00:00:00"), QStringLiteral("Profundidad máx.:"),
                                    QStringLiteral("4.5 mm")}));
    // Title at (10, 320); the name 25 below; then 20 a line, a third more
    // before the home point and the time, the deepest cut a third and a
    // line below the time.
    const std::vector<QPoint> expected = {{10, 320},  {20, 345},  {20, 370},  {20, 390},  {120, 390}, {20, 410},
                                          {120, 410}, {20, 430},  {120, 430}, {20, 450},  {120, 450}, {20, 476},
                                          {120, 476}, {20, 496},  {120, 496}, {20, 516},  {120, 516}, {20, 542},
                                          {120, 542}, {20, 568},  {120, 568}};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].position, expected[i]) << i;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        EXPECT_EQ(lines[i].colour, ink) << i;
    EXPECT_EQ(lines.back().colour, QColor(150, 50, 50));
    EXPECT_EQ(lines[lines.size() - 2].colour, QColor(150, 50, 50));

    // In Spanish every value shows a comma, and semicolons part the home
    // point's numbers.
    {
        const UserLocaleScope spanish(UserLocaleScope::Spanish());
        const TaskPanelTextLines shown = ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink);
        ASSERT_EQ(shown.size(), lines.size());
        const std::pair<std::size_t, const char*> values[] = {{6, "1200,0 mm/min"}, {8, "400,0 mm/min"},
                                                              {12, "10; 0; 25,5"},  {14, "6,0 mm"},
                                                              {16, "-4,5 mm"},      {20, "4,5 mm"}};
        for (const auto& [line, text] : values)
            EXPECT_EQ(shown[line].text, QString::fromUtf8(text)) << line;
    }

    // Inches: four decimals; at 192 dots per inch every distance doubles.
    const UnitsScope inches(false);
    auto inch = Summarised(false);
    const TaskPanelTextLines inchLines = ToolpathTaskPanelPaintManager::SummaryLines(
        *inch, Block(false, 12, 8, 0.5), false, 192, 100, ink);
    EXPECT_EQ(inchLines[14].text, QStringLiteral("6.0 pulgadas"));
    EXPECT_EQ(inchLines[16].text, QStringLiteral("-4.5 pulgadas"));
    EXPECT_EQ(inchLines[0].position, QPoint(10, 640));
    EXPECT_EQ(inchLines[1].position, QPoint(20, 685));

    // Groups reaching below the top push the summary a line below them.
    EXPECT_EQ(ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink, 290)[0].position,
              QPoint(10, 320));
    const TaskPanelTextLines below =
        ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink, 372);
    EXPECT_EQ(below[0].position, QPoint(10, 392));
    EXPECT_EQ(below[1].position, QPoint(20, 417));
}

// The summary cut a long tool name at the panel's edge ("Herramienta: Fresa
// de forma cuarto de ca"): the name goes on over the next lines, broken
// between words, and the rows below move down.
TEST(ToolpathTheme, ALongToolNameGoesOnOverTheNextLines)
{
    const mcMaterialBlock block = Block(true, 300, 200, 12);
    auto toolpath = Summarised(true, "Fresa de forma cuarto de caña R3");
    const QColor ink(41, 55, 105);
    const QFontMetrics metrics{QFont()};
    // Room for the label and two words; the text starts 20 in, 10 kept free.
    const int panel = metrics.horizontalAdvance(QStringLiteral("Herramienta: Fresa de")) + 30;
    const TaskPanelTextLines one = ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink);
    const TaskPanelTextLines wrapped =
        ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink, 0, &metrics, panel);
    ASSERT_GT(wrapped.size(), one.size());
    const std::size_t extra = wrapped.size() - one.size();
    QStringList parts;
    for (std::size_t i = 2; i <= 2 + extra; ++i) {
        parts << wrapped[i].text;
        EXPECT_LE(metrics.horizontalAdvance(wrapped[i].text), panel - 30) << wrapped[i].text.toStdString();
        EXPECT_EQ(wrapped[i].position, QPoint(20, one[2].position.y() + 20 * static_cast<int>(i - 2)));
    }
    EXPECT_EQ(parts.join(u' '), one[2].text);
    EXPECT_EQ(wrapped.back().position, one.back().position + QPoint(0, 20 * static_cast<int>(extra)));
    // A panel wide enough keeps the one line.
    EXPECT_EQ(ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink, 0, &metrics, 2000).size(),
              one.size());
}

// The summary ran a long toolpath name off the panel's edge: the name goes
// on over the next lines, between words, and a word longer than a line
// between its letters; the tool and the rows below move down.
TEST(ToolpathTheme, ALongToolpathNameIsShownWholeOverTheNextLines)
{
    const mcMaterialBlock block = Block(true, 300, 200, 12);
    auto toolpath = Summarised(true);
    const QString name = QString::fromUtf8("Perfil exterior de la tapa_del_cajón_grande_de_roble_macizo");
    toolpath->SetName(name);
    const QColor ink(41, 55, 105);
    const QFontMetrics metrics{QFont()};
    // Room for the tool's line, not for the name's long word.
    const int panel = metrics.horizontalAdvance(QStringLiteral("Herramienta: Fresa 6")) + 30;
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("tapa_del_cajón_grande_de_roble_macizo")), panel - 30);
    const TaskPanelTextLines one = ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink);
    const TaskPanelTextLines wrapped =
        ToolpathTaskPanelPaintManager::SummaryLines(*toolpath, block, true, 96, 100, ink, 0, &metrics, panel);
    ASSERT_GT(wrapped.size(), one.size());
    const std::size_t extra = wrapped.size() - one.size();
    QString shown;
    for (std::size_t i = 1; i <= 1 + extra; ++i) {
        shown += wrapped[i].text;
        EXPECT_LE(metrics.horizontalAdvance(wrapped[i].text), panel - 30) << wrapped[i].text.toStdString();
        EXPECT_EQ(wrapped[i].position, QPoint(20, one[1].position.y() + 20 * static_cast<int>(i - 1)));
    }
    // Whole: every letter shown once, in order (a break between words
    // drops only its blank).
    EXPECT_EQ(shown.remove(u' '), QString(name).remove(u' '));
    // The first line ends between words.
    EXPECT_TRUE(name.startsWith(wrapped[1].text + u' ')) << wrapped[1].text.toStdString();
    EXPECT_EQ(wrapped[2 + extra].text, one[2].text);
    EXPECT_EQ(wrapped.back().position, one.back().position + QPoint(0, 20 * static_cast<int>(extra)));
}

// The time estimate's hand-built moves (50 rapid, 6 plunge, 160 feed, 11
// retract at 1000 and 300 mm/min, rapids at 100 mm/s, factor 2): the panel
// shows the 21 seconds the summary form lists.
TEST(ToolpathTheme, TheSummaryShowsTheEstimatedTime)
{
    const ScopedTestProfile profile;
    const ToolpathSummarySettings kept = SummarySettings();
    SummarySettings() = {100.0, 0, 2.0};
    uiToolpathFormRegistry registry;
    mcToolpathForms* previous = SetToolpathForms(&registry);
    auto toolpath = TimedMoves(50, 6, 160, 11, 1000, 300, 1);
    const TaskPanelTextLines lines = ToolpathTaskPanelPaintManager::SummaryLines(
        *toolpath, Block(true, 300, 200, 12), true, 96, 100, QColor(41, 55, 105));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[17].text, QStringLiteral("Tiempo estimado:"));
    EXPECT_EQ(lines[18].text, QStringLiteral("00:00:21"));
    SetToolpathForms(previous);
    SummarySettings() = kept;
}

TEST(ToolpathTheme, NoSummaryWhileAFormIsHosted)
{
    // With no project open the panel reads the list of no project.
    mcToolpathManager& manager = dz::project::ToolpathManagerOf(nullptr);
    std::unique_ptr<mcToolpath> toolpath = Summarised(true);
    manager.AddToolpath(toolpath);
    utTaskPanelDlg form;
    const ToolpathTaskPanelPaintManager hosting([&form]() -> const utTaskPanelDlg* { return &form; });
    const ToolpathTaskPanelPaintManager free([]() -> const utTaskPanelDlg* { return nullptr; });
    const TaskPanelPainter plain(TaskPanelPainter::kCustomTheme);
    EXPECT_EQ(Painted(hosting), Painted(plain));
    EXPECT_NE(Painted(free), Painted(plain));
    manager.RemoveAllToolpaths();
    EXPECT_EQ(Painted(free), Painted(plain));
}

TEST(ModelSizeTheme, DimensionsOnlyOnAPanelTallEnough)
{
    const mcMaterialBlock block = Block(true, 300, 200, 12.5);
    const QColor ink = ModelSizeTaskPanelPaintManager::TextColour(QColor(83, 111, 211));
    // 560 + 9 lines of 10 pixels.
    EXPECT_TRUE(ModelSizeTaskPanelPaintManager::DimensionLines(block, true, 649, 96, 560, ink).empty());
    const TaskPanelTextLines lines = ModelSizeTaskPanelPaintManager::DimensionLines(block, true, 650, 96, 560, ink);
    EXPECT_EQ(Texts(lines), (std::vector<QString>{QStringLiteral("Dimensiones del trabajo"),
                                                  QStringLiteral("Ancho       (X): 300.0 mm"),
                                                  QStringLiteral("Alto        (Y): 200.0 mm"),
                                                  QStringLiteral("Profundidad (Z): 12.5 mm")}));
    {
        const UserLocaleScope spanish(UserLocaleScope::Spanish());
        EXPECT_EQ(ModelSizeTaskPanelPaintManager::DimensionLines(block, true, 650, 96, 560, ink)[3].text,
                  QStringLiteral("Profundidad (Z): 12,5 mm"));
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].position, QPoint(10, 560));
    EXPECT_EQ(lines[1].position, QPoint(20, 580));
    EXPECT_EQ(lines[3].position, QPoint(20, 620));
    // At 192 dots per inch the lines and the minimum double.
    EXPECT_TRUE(ModelSizeTaskPanelPaintManager::DimensionLines(block, true, 1299, 192, 560, ink).empty());
    EXPECT_EQ(ModelSizeTaskPanelPaintManager::DimensionLines(block, true, 1300, 192, 560, ink)[0].position,
              QPoint(20, 1120));
    // Inches: four decimals kept.
    const TaskPanelTextLines inch =
        ModelSizeTaskPanelPaintManager::DimensionLines(Block(false, 12, 8.125, 0.25), false, 650, 96, 560, ink);
    EXPECT_EQ(inch[2].text, QStringLiteral("Alto        (Y): 8.125 pulgadas"));
    // No material: nothing.
    EXPECT_TRUE(ModelSizeTaskPanelPaintManager::DimensionLines(mcMaterialBlock(), true, 2000, 96, 560, ink).empty());
}

TEST(ModelSizeTheme, TheGradientAndItsFlatAverage)
{
    const auto none = []() -> const mcMaterialBlock* { return nullptr; };
    const auto noForm = []() -> const utTaskPanelDlg* { return nullptr; };
    const QImage gradient = Painted(ModelSizeTaskPanelPaintManager(false, 560, none, noForm), 256, 10);
    EXPECT_EQ(QColor(gradient.pixel(0, 5)), QColor(215, 222, 249));
    const QColor right(gradient.pixel(255, 5));
    EXPECT_NEAR(right.red(), 83, 1);
    EXPECT_NEAR(right.green(), 111, 1);
    EXPECT_NEAR(right.blue(), 211, 1);
    const QImage flat = Painted(ModelSizeTaskPanelPaintManager(true, 560, none, noForm), 256, 10);
    EXPECT_EQ(QColor(flat.pixel(0, 5)), QColor(149, 166, 230));
    EXPECT_EQ(QColor(flat.pixel(255, 5)), QColor(149, 166, 230));
}

TEST(StartupTheme, TheMaterialFormOfANewProjectFramesTheGroups)
{
    utTaskPanelDlg form;
    const utTaskPanelDlg* hosted = nullptr;
    const StartupTaskPanelPaintManager painter(QPixmap(), true, [&hosted] { return hosted; });
    EXPECT_TRUE(painter.IsPlain());
    const QImage plain = Painted(painter, 256, 10);
    EXPECT_EQ(QColor(plain.pixel(0, 5)), QColor(215, 222, 249));
    hosted = &form;
    EXPECT_FALSE(painter.IsPlain());
    const TaskPanelColours framed = StartupTaskPanelPaintManager::FramedColours();
    // The first colour lifted by 1.25 and renormalised: its blue is the
    // largest and becomes 255.
    const utColourRef lifted = dz::util::ScaleColour(MakeColourRef(215, 222, 249), 1.25, true);
    EXPECT_EQ(framed.backgroundLeft, QColor(RedOf(lifted), GreenOf(lifted), BlueOf(lifted)));
    EXPECT_EQ(framed.backgroundLeft.blue(), 255);
    EXPECT_EQ(QColor(Painted(painter, 256, 10).pixel(0, 5)), framed.backgroundLeft);
}
