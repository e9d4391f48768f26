// The plate production dialog on real widgets, offscreen: opening refused
// without a selection or with template objects on a sheet, the data file
// imported through the injected file chooser, separators and the heading
// line, the assignment of the variables, the automatic count, typed number
// formats beyond their limits, typed plate counts outside 1 to 1000 and
// margins or spacings below 0, and "Calcular" making the sheets.

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/umToolpathStore.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcSelectionList.h"
#include "geometry/vdContour.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathUndoStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProgress.h"
#include "project/plPlateProduction.h"
#include "text/tests/support/PlateFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtLine.h"
#include "text/txtVariable.h"
#include "text/widgets/uiPlateProductionDialog.h"
#include "util/MessageBoxes.h"
#include "util/widgets/CListCtrlEx.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiNumberFields.h"
#include "util/widgets/uiFileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace dz::util;
using namespace dz::text;

namespace {

// Stands in for the program's file chooser for as long as it lives: the constructor installs it
// and keeps the one it displaced, and the destructor puts that one back. OpenFileName notes the
// request and returns answer at once, so an import runs through without a window; the empty answer
// it starts with acts as a cancelled choice.
class ChooserDouble : public uiFileDialogs {
public:
    ChooserDouble() : previous_(SetFileDialogs(this)) {}
    ~ChooserDouble() override { SetFileDialogs(previous_); }
    QString OpenFileName(const uiFileDialogRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    QString SaveFileName(const uiFileDialogRequest&) override { return QString(); }

    QString answer;
    std::vector<uiFileDialogRequest> requests;

private:
    uiFileDialogs* previous_;
};

// Each test gets a new project, a message recorder and the replaced file chooser. The order of the
// members counts: document refers into project, so project has to be declared before it. A test
// that needs the dialog calls SelectTemplate, then OpenDialog, and after that reaches the controls
// by their ids through form.
struct PlateDialogFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    PlateProject project;
    KorvaneCadDoc& document = project.document;
    ChooserDouble chooser;
    // QPointer turns null by itself when the dialog is destroyed elsewhere, so the delete in the
    // destructor meets either a live dialog or null. form points at a child of the dialog and ends
    // with it.
    QPointer<QDialog> dialog;
    uiPlateProductionDialog* form = nullptr;

    // The body runs before the members are destroyed, so the dialog goes while the document, the
    // message recorder and the chooser still exist.
    ~PlateDialogFixture() override { delete dialog.data(); }

    void SelectTemplate() { project.SelectTemplate(); }
    void OpenDialog()
    {
        dialog = OpenPlateProductionDialog(document, nullptr);
        ASSERT_NE(dialog, nullptr);
        form = dialog->findChild<uiPlateProductionDialog*>();
        ASSERT_NE(form, nullptr);
        QCoreApplication::processEvents();
    }
    QWidget* Control(int id) const { return form->Control(id); }
    QString Text(int id) const { return WindowText(Control(id)); }
    // Where a check box's or radio button's indicator is: a click beyond
    // its label misses it.
    void Click(int id)
    {
        QWidget* button = Control(id);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    // Selecting the old text lets the first key replace it. Key events pass through any validator
    // of the edit and emit textEdited, which setText would not do, so the dialog reacts as it does
    // to a user. The control behind id has to be a line edit, since the cast is not checked.
    void Type(int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    CListCtrlEx* List() const { return static_cast<CListCtrlEx*>(Control(uiPlateProductionDialog::kVariableList)); }
    QComboBox* Assignment() const
    {
        return static_cast<QComboBox*>(Control(uiPlateProductionDialog::kAssignment));
    }
    QStringList AssignmentEntries() const
    {
        QStringList entries;
        for (int i = 0; i < Assignment()->count(); ++i)
            entries << Assignment()->itemText(i);
        return entries;
    }
    // Qt emits activated when a user picks an entry, not when the index is set from code, so the
    // signal is emitted by hand once the index is in place.
    void Choose(int entry)
    {
        Assignment()->setCurrentIndex(entry);
        emit Assignment()->activated(entry);
    }
    void SelectRow(int row)
    {
        List()->setCurrentIndex(List()->model()->index(row, 0));
        QCoreApplication::processEvents();
    }
};

TEST_F(PlateDialogFixture, WithoutASelectionOrWithTemplateObjectsOnASheetNoDialogOpens)
{
    EXPECT_EQ(OpenPlateProductionDialog(document, nullptr), nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(QStringLiteral("Seleccione los vectores")));

    auto sheet = std::make_unique<vcCadLayer>(QStringLiteral("Hoja 1"));
    // The plain pointers are taken before ownership moves to the layer manager and the layer,
    // because both unique_ptrs are null afterwards.
    vcCadLayer* sheetLayer = sheet.get();
    document.GetLayerManager().AddLayer(std::move(sheet), -1);
    auto lost = PlateRectangle(0, 0, 5, 5);
    vcCadObject* onSheet = lost.get();
    sheetLayer->AddObject(std::move(lost));
    SelectTemplate();
    document.GetSelection().Add(onSheet);
    EXPECT_EQ(OpenPlateProductionDialog(document, nullptr), nullptr);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_TRUE(messages.Messages()[1].text.startsWith(QStringLiteral("Uno o varios de los vectores")));
    EXPECT_EQ(document.GetSelection().Count(), 3);
}

TEST_F(PlateDialogFixture, ImportAssignCountAndCalculate)
{
    SelectTemplate();
    OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Producción de placas"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(Text(uiPlateProductionDialog::kSheetWidth), QStringLiteral("300.0"));
    EXPECT_EQ(Text(uiPlateProductionDialog::kPlateWidth), QStringLiteral("40.0"));
    EXPECT_EQ(Text(uiPlateProductionDialog::kPlateHeight), QStringLiteral("15.0"));
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(List()->GetItemText(0, 0), QStringLiteral("Nombre"));
    EXPECT_EQ(List()->GetItemText(0, 1), QStringLiteral("----"));
    EXPECT_EQ(AssignmentEntries(), (QStringList{"Sin asignar", "[Cota]"}));
    EXPECT_FALSE(Control(uiPlateProductionDialog::kAssignment)->isEnabled()) << "no variable chosen";

    // The semicolon's button says so.
    EXPECT_EQ(static_cast<QAbstractButton*>(Control(uiPlateProductionDialog::kSemicolon))->text(),
              QStringLiteral("Punto y coma"));

    chooser.answer = QStringLiteral(DZ_SOURCE_DIR "/tests/data/plates/nombres.csv");
    Click(uiPlateProductionDialog::kImport);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, QStringLiteral("Importar datos"));
    EXPECT_TRUE(chooser.requests[0].filter.startsWith(QStringLiteral("Importación de datos de texto")));
    auto* box = static_cast<QPlainTextEdit*>(Control(uiPlateProductionDialog::kDataBox));
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("Nombre;Apellido;Ciudad\nAna;Pérez;Madrid")));
    // Cut at commas the lines hold one field each.
    EXPECT_EQ(AssignmentEntries(), (QStringList{"Sin asignar", "[Cota]", "Campo 0"}));
    // Until the headings are ticked, the first line counts as a data row like the others: 8 now, 7
    // further down.
    EXPECT_EQ(Text(uiPlateProductionDialog::kRowCount), QStringLiteral("8"));
    Click(uiPlateProductionDialog::kSemicolon);
    EXPECT_EQ(AssignmentEntries(), (QStringList{"Sin asignar", "[Cota]", "Campo 0", "Campo 1", "Campo 2"}));
    Click(uiPlateProductionDialog::kHeadings);
    EXPECT_EQ(AssignmentEntries(), (QStringList{"Sin asignar", "[Cota]", "Nombre", "Apellido", "Ciudad"}));
    EXPECT_EQ(Text(uiPlateProductionDialog::kRowCount), QStringLiteral("7"));

    SelectRow(0);
    EXPECT_EQ(Text(uiPlateProductionDialog::kVariableName), QStringLiteral("Nombre"));
    EXPECT_EQ(Assignment()->currentIndex(), uiPlateProductionDialog::kUnassigned);
    // Entries 0 and 1 are the fixed ones, unassigned and counter, so 2 is the first field of the
    // data, the Nombre column.
    Choose(2);
    EXPECT_EQ(List()->GetItemText(0, 1), QStringLiteral("Texto"));
    // What can be edited follows the assignment: a data field has its type open and, as text, its
    // digits closed. The counter below opens the start value and closes the type.
    EXPECT_TRUE(Control(uiPlateProductionDialog::kType)->isEnabled());
    EXPECT_FALSE(Control(uiPlateProductionDialog::kDigits)->isEnabled());
    SelectRow(1);
    Choose(uiPlateProductionDialog::kCounterEntry);
    EXPECT_EQ(List()->GetItemText(1, 1), QStringLiteral("Cota"));
    EXPECT_TRUE(Control(uiPlateProductionDialog::kStart)->isEnabled());
    EXPECT_FALSE(Control(uiPlateProductionDialog::kType)->isEnabled());
    Type(uiPlateProductionDialog::kDigits, QStringLiteral("3"));

    // The automatic count, on with margins of 10 and spacing of 5.
    Type(uiPlateProductionDialog::kMarginLeft, QStringLiteral("10"));
    Type(uiPlateProductionDialog::kSpacingX, QStringLiteral("5"));
    Type(uiPlateProductionDialog::kSpacingY, QStringLiteral("5"));
    EXPECT_FALSE(Control(uiPlateProductionDialog::kMarginBottom)->isEnabled());
    // Six plates of 40 with five gaps of 5 take 265 of the sheet's 300, which leaves room for the
    // margin of 10; a seventh would need 310, more than the sheet itself.
    EXPECT_EQ(Text(uiPlateProductionDialog::kPlatesX), QStringLiteral("6"));
    EXPECT_EQ(Text(uiPlateProductionDialog::kPlatesY), QStringLiteral("9"));
    EXPECT_TRUE(static_cast<QLineEdit*>(Control(uiPlateProductionDialog::kPlatesX))->isReadOnly());
    Click(uiPlateProductionDialog::kAutoCount);
    EXPECT_FALSE(static_cast<QLineEdit*>(Control(uiPlateProductionDialog::kPlatesX))->isReadOnly());
    Type(uiPlateProductionDialog::kPlatesX, QStringLiteral("3"));
    Type(uiPlateProductionDialog::kPlatesY, QStringLiteral("2"));
    Type(uiPlateProductionDialog::kMarginLeft, QStringLiteral("11"));
    // With a left margin of 11 six plates would still fit, so an automatic count would bring 6
    // back in place of the typed 3.
    EXPECT_EQ(Text(uiPlateProductionDialog::kPlatesX), QStringLiteral("3")) << "typed counts stay";

    Click(uiPlateProductionDialog::IDOK);
    EXPECT_TRUE(messages.Messages().empty());
    const vcCadLayer* first = document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 1"));
    ASSERT_NE(first, nullptr);
    // Three by two gives 6 plates a sheet, and 18 objects make 3 for each. Seven data rows fill
    // this sheet and leave one plate for Hoja 2.
    EXPECT_EQ(first->Count(), 18);
    ASSERT_NE(document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 2")), nullptr);
    QStringList texts;
    for (vcCadObject* object : first->Objects())
        if (auto* block = dynamic_cast<txtBlock*>(object))
            texts << block->GetLine(0)->GetText();
    // A plate's name comes before its counter, and the counter moves on by 1 per plate, padded to
    // the 3 digits typed above: 1 becomes 001.
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"Ana", "001", "Luis", "002"}));
    EXPECT_EQ(first->Objects().GetHead()->GetBoundingBox().minX, 11.0);

    // Closing keeps the run.
    Click(uiPlateProductionDialog::IDCANCEL);
    QCoreApplication::processEvents();
    EXPECT_NE(document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 1")), nullptr);
}

// The progress bar of "Calcular" notes, at each step, whether a modal
// window would keep the user's click from its Cancel, and is cancelled at a
// given step.
class ModalProbeProgress : public TestProgress {
public:
    using TestProgress::TestProgress;
    bool Step() override
    {
        // The comparison adds 1 when a modal window is up at this step and 0 otherwise.
        blockedSteps += QApplication::activeModalWidget() != nullptr;
        ++allSteps;
        return TestProgress::Step();
    }

    // Static because the run makes its progress object through the factory and the test has no
    // hold on it. The counts outlive that object, so a test sets them to 0 before its run.
    static inline int allSteps = 0;
    static inline int blockedSteps = 0;
};

// The run's Cancel sits in the main window's status bar, and the modal
// dialog kept every click from it, so a run could not be cancelled: the
// dialog steps aside while the sheets are made and comes back afterwards.
TEST_F(PlateDialogFixture, TheRunsCancelCanBeClickedWhileTheDialogIsOpen)
{
    SelectTemplate();
    OpenDialog();
    chooser.answer = QStringLiteral(DZ_SOURCE_DIR "/tests/data/plates/nombres.csv");
    Click(uiPlateProductionDialog::kImport);
    // Shows that the dialog is modal before the run; without this, 0 blocked steps could come from
    // a dialog that was not modal at all.
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    ModalProbeProgress::allSteps = 0;
    ModalProbeProgress::blockedSteps = 0;
    auto previous = vdProgress::SetFactory([](const QString&) { return std::make_unique<ModalProbeProgress>(3); });
    Click(uiPlateProductionDialog::IDOK);
    // The run is over when Click returns, so the former factory goes back before the checks and
    // later tests do not get the probe.
    vdProgress::SetFactory(std::move(previous));
    // A run without steps would also have 0 blocked ones, so the number of steps is checked first.
    EXPECT_GE(ModalProbeProgress::allSteps, 3);
    EXPECT_EQ(ModalProbeProgress::blockedSteps, 0);
    EXPECT_EQ(document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 1")), nullptr) << "cancelled";
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
}

TEST_F(PlateDialogFixture, BadFilesAndNumberFormatsBeyondTheirLimitsChangeNothing)
{
    SelectTemplate();
    OpenDialog();
    auto* box = static_cast<QPlainTextEdit*>(Control(uiPlateProductionDialog::kDataBox));
    box->setPlainText(QStringLiteral("Ana\nLuis"));
    TempFolder folder;
    const QString binary = folder.file(QStringLiteral("datos.csv"));
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the content holds a null byte: three letters, then the bytes 0,
    // 1 and 2, make 6. Without it QByteArray would end at the null. Closing writes the file out
    // before the import opens it.
    file.write(QByteArray("Ana\0\x01\x02", 6));
    file.close();
    chooser.answer = binary;
    Click(uiPlateProductionDialog::kImport);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("No se ha podido leer ningún dato del archivo\n"
                                                          "El archivo no es de texto: contiene bytes nulos."));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Ana\nLuis")) << "the data box stays";
    chooser.answer = folder.file(QStringLiteral("ninguno.csv"));
    Click(uiPlateProductionDialog::kImport);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, QStringLiteral("Fallo al abrir el archivo cuyos datos iba a importar"));
    chooser.answer.clear();
    Click(uiPlateProductionDialog::kImport);
    EXPECT_EQ(messages.Messages().size(), 2u) << "a cancelled chooser does nothing";

    SelectRow(1);
    Choose(uiPlateProductionDialog::kCounterEntry);
    Type(uiPlateProductionDialog::kDigits, QStringLiteral("25"));
    Click(uiPlateProductionDialog::IDOK);
    ASSERT_EQ(messages.Messages().size(), 3u);
    EXPECT_TRUE(messages.Messages()[2].text.contains(QStringLiteral("entre 0 y 20")));
    EXPECT_EQ(document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 1")), nullptr);
    // SetDigits would have clamped 25 to 20; the 0 shows that the typed value did not reach the
    // variable.
    EXPECT_EQ(form->Production().Variables().Get(1)->GetDigits(), 0);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
}

TEST_F(PlateDialogFixture, TypedCountsMarginsAndSpacingsThatCannotBeAreNamedAndNoSheetIsMade)
{
    SelectTemplate();
    OpenDialog();
    static_cast<QPlainTextEdit*>(Control(uiPlateProductionDialog::kDataBox))->setPlainText(QStringLiteral("Ana\nLuis"));
    Click(uiPlateProductionDialog::kAutoCount);
    constexpr const char* kCount = "tiene que estar entre 1 y 1000";
    constexpr const char* kLength = "tiene que ser como mínimo 0";
    // One wrong entry per row, with the words its message has to hold: 0 and 1001 lie just outside
    // the range for counts, and -5 is below the least of both kinds.
    const struct {
        int id;
        const char* text;
        const char* said;
    } typed[] = {{uiPlateProductionDialog::kPlatesX, "0", kCount},
                 {uiPlateProductionDialog::kPlatesX, "-5", kCount},
                 {uiPlateProductionDialog::kPlatesY, "0", kCount},
                 {uiPlateProductionDialog::kPlatesY, "1001", kCount},
                 {uiPlateProductionDialog::kMarginLeft, "-5", kLength},
                 {uiPlateProductionDialog::kSpacingX, "-5", kLength},
                 {uiPlateProductionDialog::kSpacingY, "-5", kLength}};
    for (const auto& [id, text, words] : typed) {
        SCOPED_TRACE(text);
        // Fields typed in an earlier turn go back to allowed values, so one entry is wrong at a
        // time and the message has to name it. Otherwise a bad count from the turn before could be
        // reported instead.
        for (int other : {uiPlateProductionDialog::kMarginLeft, uiPlateProductionDialog::kSpacingX,
                          uiPlateProductionDialog::kSpacingY})
            Type(other, QStringLiteral("0"));
        Type(uiPlateProductionDialog::kPlatesX, QStringLiteral("1"));
        Type(uiPlateProductionDialog::kPlatesY, QStringLiteral("1"));
        Type(id, QString::fromLatin1(text));
        // The recorder keeps the messages of earlier turns, so this turn's are counted from here,
        // and one is expected.
        const std::size_t before = messages.Messages().size();
        Click(uiPlateProductionDialog::IDOK);
        ASSERT_EQ(messages.Messages().size(), before + 1);
        const QString& said = messages.Messages().back().text;
        EXPECT_TRUE(said.contains(u'«' + FieldName(Control(id)) + u'»')) << said.toStdString();
        EXPECT_TRUE(said.contains(u'«' + QLatin1String(text) + u'»')) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(words))) << said.toStdString();
        EXPECT_EQ(document.GetLayerManager().FindLayerWithName(QStringLiteral("Hoja 1")), nullptr);
        EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);
    }
}

} // namespace
