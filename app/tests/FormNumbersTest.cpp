// Every form and dialog of the program, reached as a user reaches them, in
// a Spanish locale: every field that shows a number reads "2,5" and "2.5"
// as 2.5 (a whole-number field reads "7" and refuses "2,5"), each window's
// action refuses every field that holds no number, naming it, before it
// does anything, no button greys while a field holds no number, 0 or a
// negative number (a greyed button never says what is wrong), each value of
// the table of refused values is named by its window's action with what it
// must be and nothing is made, and no label shows a number with a point.
// And every text the windows show reads as Spanish, whole, in one form of
// address.

#include "app/CAboutDlg.h"
#include "app/tests/FormSweepFixture.h"
#include "app/tests/SpanishTextRules.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "forms/toolpath/ToolpathSummaryForm.h"
#include "forms/toolpath/uiTextureForm.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcVBitTool.h"
#include "tests/support/UserLocaleScope.h"
#include "util/ProfileSettings.h"
#include "util/widgets/TaskPanelGroup.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::forms;

namespace {

// The buttons that act on a window's values: OK, Calcular, Aplicar, Crear
// (id 1), and those of the windows that act otherwise: the quick engrave
// form's Mandar, the polyline form's Agregar, the tab form's Agregar
// lengüetas, the guide dialog's Aplicar and Crear guías; the summary form
// keeps its values as it closes.
std::vector<int> ActionsOf(const QString& window)
{
    const std::pair<const char*, std::vector<int>> own[] = {
        {"uiQuickEngraveDialog", {1, 1063}}, {"uiPolylineForm", {1134}},        {"uiTabForm", {1223}},
        {"Propiedades de Guía", {1139, 1026}}, {"ToolpathSummaryForm", {2}},
    };
    for (const auto& [name, actions] : own)
        if (window.contains(QString::fromUtf8(name)))
            return actions;
    return {1};
}

// A value a window's action must refuse: typed into the field of that id,
// the action names the field and says what the value must be, and nothing
// is made (no toolpath, no undo step, the material as it was); a window
// that shows times shows none meanwhile.
struct RefusedValue {
    const char* window;
    int field;
    const char* typed;
    const char* said;
};

const RefusedValue kRefusedValues[] = {
    // The material form, the texture form and the time summary.
    {"SheetForm", SheetForm::kWidth, "0", "tiene que ser mayor que cero: «0»."},
    {"SheetForm", SheetForm::kThickness, "0,0005", "tiene que estar entre 0,001 y 1000000,0: «0,0005»."},
    {"uiTextureForm", uiTextureForm::kOverlap, "-5", "tiene que ser mayor que cero: «-5»."},
    {"uiTextureForm", uiTextureForm::kOverlap, "0", "tiene que ser mayor que cero: «0»."},
    {"uiTextureForm", uiTextureForm::kOverlap, "150", "tiene que ser como máximo 99,0: «150»."},
    {"ToolpathSummaryForm", ToolpathSummaryForm::kRapidRate, "0", "tiene que ser mayor que cero: «0»."},
    {"ToolpathSummaryForm", ToolpathSummaryForm::kRapidRate, "-5", "tiene que ser mayor que cero: «-5»."},
    {"ToolpathSummaryForm", ToolpathSummaryForm::kScaleFactor, "0", "tiene que ser como mínimo 1,0: «0»."},
    {"ToolpathSummaryForm", ToolpathSummaryForm::kScaleFactor, "-5", "tiene que ser como mínimo 1,0: «-5»."},
};

// The fields a user can type into now.
std::vector<QWidget*> TypedFields(QWidget& window)
{
    std::vector<QWidget*> fields;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<QLineEdit*>(widget);
        const auto* combo = qobject_cast<QComboBox*>(widget);
        const bool typed = (edit != nullptr && !edit->isReadOnly() && qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr)
                           || (combo != nullptr && combo->isEditable());
        if (typed && widget->isVisibleTo(&window) && widget->isEnabled())
            fields.push_back(widget);
    }
    return fields;
}

// The text typed over the field's own, key by key as a user types it, so
// that the form's handlers of typing run.
void TypeOver(QWidget* field, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(field);
    QLineEdit* edit = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(field);
    if (edit == nullptr) {
        SetWindowText(field, text);
        return;
    }
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

QAbstractButton* Button(QWidget& window, int id)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (ControlId(button) == id && button->isVisibleTo(&window))
            return button;
    return nullptr;
}

struct FormNumbers : FormSweepFixture {
    // The windows with number fields, and those of them with no action that
    // reads the fields.
    std::set<QString> withFields;
    std::set<QString> withoutAction;
    // The table's rows some window took.
    std::set<const RefusedValue*> refusalsTried;

    // A shop that has calculated before: each toolpath form opens with its
    // tool, so that its Calcular is on and could be seen to grey.
    static void GiveToolpathFormsTheirTools()
    {
        mcToolData data;
        data.ToolInMM = true;
        data.ToolDia = 3;
        data.Stepdown = 1;
        data.Stepover = 1.2;
        data.FeedRate = 1000;
        data.PlungeRate = 300;
        data.SetName(QByteArray("Fresa plana 3 mm"));
        const mcEndMillTool endMill(data, 20.0, false);
        data.SetName(QByteArray("V 90"));
        const mcVBitTool vbit(90, data);
        for (const char* file : {uiPocketCalculation::kDefaultToolFile, uiProfileCalculation::kDefaultToolFile,
                                 uiDrillCalculation::kDefaultToolFile, uiTextureCalculation::kDefaultToolFile,
                                 uiQuickEngraveCalculation::kDefaultToolFile})
            ASSERT_TRUE(SaveDefaultTools(QString::fromLatin1(file), {&endMill}));
        ASSERT_TRUE(SaveDefaultTools(QString::fromLatin1(uiKerfexCalculation::kDefaultToolFile), {&vbit, &endMill}));
    }

    void InspectWindow(const QString& how, QWidget& window) override
    {
        QStringList found = PointReadOuts(how, window);
        std::vector<QWidget*> numberFields;
        for (QWidget* field : TypedFields(window)) {
            const QString shown = WindowText(field);
            const std::optional<NumberKind> kind = NumberFieldKind(field);
            const QString id = QStringLiteral("field %1").arg(ControlId(field));
            if (!kind) {
                if (LocaleNumberFormat::Program().Read(shown))
                    found << id + QStringLiteral(" shows a number but is not read as one");
                continue;
            }
            numberFields.push_back(field);
            if (FieldName(field).isEmpty())
                found << id + QStringLiteral(" has no caption to be named by");
            const auto reads = [&](const char* text, std::optional<double> expected) {
                SetWindowText(field, QString::fromLatin1(text));
                const std::optional<double> read = *kind == NumberKind::Whole
                                                       ? std::optional<double>(ReadFieldInteger(field))
                                                       : ReadFieldNumber(field);
                if (read != expected)
                    found << id + QStringLiteral(" reads \"%1\" as %2").arg(QString::fromLatin1(text),
                                                                            read ? QString::number(*read) : QStringLiteral("nothing"));
            };
            if (*kind == NumberKind::Whole) {
                reads("7", 7.0);
                reads("2,5", std::nullopt);
            } else {
                reads("2,5", 2.5);
                reads("2.5", 2.5);
            }
            SetWindowText(field, shown);
        }
        if (!numberFields.empty()) {
            withFields.insert(how);
            found << Refusals(how, window, numberFields);
            found << TableRefusals(how, window);
        }
        Record(how, found);
    }

    // The table's values for this window, each typed in turn.
    QStringList TableRefusals(const QString& how, QWidget& window)
    {
        QStringList found;
        for (const RefusedValue& row : kRefusedValues) {
            if (!how.contains(QString::fromLatin1(row.window)))
                continue;
            QWidget* field = nullptr;
            for (QWidget* widget : TypedFields(window))
                if (ControlId(widget) == row.field)
                    field = widget;
            const QString where = QStringLiteral("\"%1\" in field %2").arg(QString::fromLatin1(row.typed)).arg(row.field);
            if (field == nullptr) {
                found << where + QStringLiteral(": no such field to type into");
                continue;
            }
            refusalsTried.insert(&row);
            found << CheckRefusal(window, *field, row, where);
        }
        return found;
    }

    QStringList CheckRefusal(QWidget& window, QWidget& field, const RefusedValue& row, const QString& where)
    {
        KorvaneCadDoc* document = GetCadDocument();
        const int toolpaths = document->ToolpathManager().GetCount();
        const int steps = document->GetUndoManager().GetUndoCount();
        const geBox3 material = document->MaterialBlock().GetBox();
        const QString shown = WindowText(&field);
        const QString named = QStringLiteral("«%1»").arg(FieldName(&field).toHtmlEscaped());
        QStringList found;
        TypeOver(&field, QString::fromUtf8(row.typed));
        Settle();
        // A window that shows times shows none meanwhile.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (ControlId(label) == ToolpathSummaryForm::kTotal && QString::fromLatin1(row.window) == QStringLiteral("ToolpathSummaryForm")
                && label->text() != QStringLiteral("--:--:--"))
                found << where + QStringLiteral(": the total shows ") + label->text();
        for (int action : ActionsOf(QString::fromLatin1(row.window))) {
            QAbstractButton* button = Button(window, action);
            if (button == nullptr)
                continue;
            const std::size_t before = sink.Messages().size();
            button->click();
            Settle();
            const bool said = sink.Messages().size() > before && sink.Messages()[before].text.contains(named)
                              && sink.Messages()[before].text.contains(QString::fromUtf8(row.said));
            if (!said)
                found << where + QStringLiteral(": button %1 does not say %2 %3").arg(action).arg(named, QString::fromUtf8(row.said));
        }
        if (document->ToolpathManager().GetCount() != toolpaths || document->GetUndoManager().GetUndoCount() != steps
            || !(document->MaterialBlock().GetBox() == material))
            found << where + QStringLiteral(": something was made");
        TypeOver(&field, shown);
        Settle();
        return found;
    }

    // Labels that show a number with a point where the user writes a comma
    // (the About box's version number is a name, not a quantity).
    static QStringList PointReadOuts(const QString& how, QWidget& window)
    {
        static const QRegularExpression pointNumber(QStringLiteral("\\d\\.\\d"));
        const bool about = how.contains(QStringLiteral("Acerca de"));
        QStringList found;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (about && ControlId(label) == CAboutDlg::kVersion)
                continue;
            if (label->isVisibleTo(&window) && label->text().contains(pointNumber))
                found << QStringLiteral("label %1 shows \"%2\"").arg(ControlId(label)).arg(label->text());
        }
        return found;
    }

    // Typing any of these into any one number field greys no push button
    // of the window: a value the form cannot take is named when the button
    // is pressed, and one it may take (a depth offset of 0, an angle of -5)
    // is acted on, but a greyed button says nothing of why.
    static QStringList Greyings(QWidget& window, const std::vector<QWidget*>& fields)
    {
        static const char* const kTyped[] = {"abc", "0", "-5"};
        QStringList found;
        for (QWidget* field : fields) {
            if (!field->isEnabled() || !field->isVisibleTo(&window))
                continue;
            const QString shown = WindowText(field);
            const QString named = QStringLiteral("«%1»").arg(FieldName(field).toHtmlEscaped());
            for (const char* typed : kTyped) {
                std::vector<QAbstractButton*> enabled;
                for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
                    if (IsPushButton(*button) && button->isEnabled() && button->isVisibleTo(&window))
                        enabled.push_back(button);
                TypeOver(field, QString::fromLatin1(typed));
                Settle();
                for (QAbstractButton* button : enabled)
                    if (!button->isEnabled())
                        found << QStringLiteral("\"%1\" in %2 greys button %3 \"%4\"")
                                     .arg(QString::fromLatin1(typed), named)
                                     .arg(ControlId(button))
                                     .arg(button->text());
                TypeOver(field, shown);
                Settle();
            }
        }
        return found;
    }

    static bool IsPushButton(const QAbstractButton& button)
    {
        return qobject_cast<const QPushButton*>(&button) != nullptr || qobject_cast<const QToolButton*>(&button) != nullptr;
    }

    // Each action of the window, pressed with "abc" in any one of its
    // number fields, names that field and does nothing else.
    QStringList Refusals(const QString& how, QWidget& window, const std::vector<QWidget*>& fields)
    {
        QStringList found = Greyings(window, fields);
        const std::vector<int> actions = ActionsOf(how);
        bool pressed = false;
        for (int action : actions) {
            QAbstractButton* button = Button(window, action);
            if (button == nullptr)
                continue;
            pressed = true;
            for (QWidget* field : fields) {
                if (!field->isEnabled() || !field->isVisibleTo(&window))
                    continue;
                const QString shown = WindowText(field);
                const QString named = QStringLiteral("«%1»").arg(FieldName(field).toHtmlEscaped());
                const bool enabled = button->isEnabled();
                TypeOver(field, QStringLiteral("abc"));
                Settle();
                const std::size_t before = sink.Messages().size();
                // A button the form keeps disabled (no tool yet) is pressed
                // all the same: the refusal comes before anything else.
                button->setEnabled(true);
                button->click();
                Settle();
                const bool refused = sink.Messages().size() > before
                                     && sink.Messages()[before].text.contains(named)
                                     && sink.Messages()[before].text.contains(QStringLiteral("«abc»"));
                if (!refused)
                    found << QStringLiteral("button %1 does not refuse \"abc\" in %2").arg(action).arg(named);
                TypeOver(field, shown);
                Settle();
                button->setEnabled(enabled);
            }
        }
        if (!pressed)
            withoutAction.insert(QString(how).remove(pass));
        return found;
    }
};

struct FormTexts : FormSweepFixture {
    void InspectToolbox(const QString& how, KorvaneAppToolbox& toolbox) override
    {
        QStringList found;
        if (const auto* group = dynamic_cast<const TaskPanelGroup*>(toolbox.HostedForm()->parentWidget()))
            found << Check(QStringLiteral("title"), group->Caption());
        Record(how, found);
        InspectWindow(how, *toolbox.HostedForm());
    }
    void InspectWindow(const QString& how, QWidget& window) override
    {
        QStringList found = Check(QStringLiteral("window title"), window.windowTitle());
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&window))
                continue;
            const QString where = QString::fromLatin1(widget->metaObject()->className())
                                  + QStringLiteral(" %1").arg(ControlId(widget));
            found << Check(where + QStringLiteral(" tooltip"), widget->toolTip());
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                found << Check(where, label->text());
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                found << Check(where, button->text());
            else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
                found << Check(where, box->title());
            else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
                for (int i = 0; i < bar->count(); ++i)
                    found << Check(where, bar->tabText(i));
            else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
                found << Check(where, combo->currentText());
            else if (const auto* view = qobject_cast<const QTreeView*>(widget); view && view->model() && !view->isHeaderHidden())
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    found << Check(where, view->model()->headerData(column, Qt::Horizontal).toString());
        }
        Record(how, found);
    }
    static QStringList Check(const QString& where, const QString& text)
    {
        QStringList found;
        for (const QString& fault : spanishtext::Faults(text))
            found << where + QStringLiteral(": ") + fault + QStringLiteral(" in \"") + text.left(60) + u'"';
        return found;
    }
};

} // namespace

TEST_F(FormNumbers, EveryFieldReadsACommaAndAPointEveryActionNamesANonNumberAndNoValueGreysAButton)
{
    Start();
    // After the program's start-up, which reads the system's locale.
    const UserLocaleScope spanish(UserLocaleScope::Spanish());
    // The V-bit carving form with its flat depth, as a shop that carves to a
    // flat bottom opens it.
    WriteProfileBool(QStringLiteral("uiKerfexForm"), QStringLiteral("DoFlatBottom"), true);
    GiveToolpathFormsTheirTools();
    NewProject();
    Drawing();
    Sweep();
    QStringList seen;
    for (const QString& window : withFields)
        seen << window;
    const QString all = seen.join(u'\n');
    // The forms the shop typed depths into, among the others.
    for (const char* expected : {"uiPocketMachineForm", "uiProfileMachineForm", "uiKerfexForm", "uiDrillForm",
                                 "uiTextureForm", "uiQuickEngraveDialog", "SheetForm", "ToolpathPosForm",
                                 "uiTabForm", "RectangleEllipseForm", "uiPolylineForm", "uiTextAutoLayoutForm",
                                 "Base de datos de herramientas", "rotary dialog", "SizeForm", "BlockCopyForm",
                                 "ToolpathSummaryForm", "PolygonForm", "StarForm"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " showed no number field:\n"
                                                               << all.toStdString();
    // Forms whose numbers act as they are typed or clicked with: the fillet
    // radius (a click in the drawing uses it).
    for (const QString& window : withoutAction)
        EXPECT_TRUE(window.contains(QStringLiteral("uiFilletForm"))) << window.toStdString() << " has no action";
    for (const RefusedValue& row : kRefusedValues)
        EXPECT_TRUE(refusalsTried.count(&row) != 0) << row.window << " never showed field " << row.field;
    EXPECT_TRUE(faults.empty()) << SweepReport(faults).toStdString();
}

TEST_F(FormTexts, EveryTextAFormShowsIsSpanishWholeAndSaysUsted)
{
    Start();
    NewProject();
    Drawing();
    Sweep();
    EXPECT_TRUE(faults.empty()) << SweepReport(faults).toStdString();
}
