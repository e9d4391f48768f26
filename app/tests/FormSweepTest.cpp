// Every tool-box form and dialog of the program, at the default font and at
// 125 %: each is checked for texts and numbers that do not show whole,
// controls over one another or outside their window, and forms taller than
// their tool box that cannot be scrolled to their end.

#include "app/tests/FormLayoutCheck.h"
#include "app/tests/FormSweepFixture.h"

#include <gtest/gtest.h>

namespace {

struct FormSweep : FormSweepFixture {
    void InspectToolbox(const QString& how, KorvaneAppToolbox& toolbox) override
    {
        Record(how, layoutcheck::ToolboxFaults(toolbox));
    }
    void InspectWindow(const QString& how, QWidget& window) override { Record(how, layoutcheck::WindowFaults(window)); }
};

} // namespace

TEST_F(FormSweep, EveryFormAndDialogShowsItsTextsWholeAndFitsOrScrolls)
{
    Start();
    NewProject();
    Drawing();
    const QFont normal = QApplication::font();
    pass = QStringLiteral("[100 %] ");
    Sweep();
    QFont larger = normal;
    larger.setPointSizeF(normal.pointSizeF() * 1.25);
    QApplication::setFont(larger);
    pass = QStringLiteral("[125 %] ");
    Sweep();
    QApplication::setFont(normal);
    // The sweep reached the forms and dialogs the issue named, among others.
    QStringList seen;
    for (const QString& window : checked)
        seen << window;
    const QString all = seen.join(u'\n');
    for (const char* expected : {"uiProfileMachineForm", "ToolpathSaveForm", "CSimulationForm", "uiTabForm",
                                 "uiKerfexForm", "uiPocketMachineForm", "uiDrillForm", "uiTextureForm",
                                 "uiQuickEngraveDialog", "ToolpathPosForm", "ToolpathSummaryForm", "SheetForm",
                                 "uiImportedToolpathForm", "RectangleEllipseForm", "uiTextAutoLayoutForm",
                                 "Base de datos de herramientas", "Ajustes de Pinzamientos", "rotary dialog"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " was not opened:\n"
                                                               << all.toStdString();
    EXPECT_TRUE(faults.empty()) << SweepReport(faults).toStdString();
}
