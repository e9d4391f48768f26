// The layer panels on real widgets: the tool box's layer selection and the
// layer management panel with its new-layer and delete-layer dialogs, the
// messages 453 to 456 recorded by the sink, and the undo of a deletion.

#include "forms/edit/widgets/tests/FormsFixture.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "forms/edit/LayerOperations.h"
#include "forms/edit/widgets/CLayersCtrlEx.h"
#include "forms/edit/widgets/uiEditFormImages.h"
#include "forms/edit/widgets/uiLayerDeleteDialog.h"
#include "forms/edit/widgets/uiLayerManagementDialog.h"
#include "forms/edit/widgets/uiLayerNewDialog.h"
#include "forms/edit/widgets/uiLayerSelection.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "resources/StringTable.h"
#include "tests/support/QtPrinters.h"
#include "util/widgets/utColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

namespace {

// Drives the layer panels against the fixture's document and checks that the combo, the list, the
// layer manager and the undo steps still agree after an action. Modal dialogs and the colour
// picker are reached through replaceable callbacks, so a test answers them in code and nothing
// waits for a user. The tests act by clicks or by calling a panel's handler directly, then read
// the outcome from the layers, the message sink and the undo text. The management panel is one
// shared instance that outlives the test body, so the fixture deletes it before the document goes.
struct LayerPanelsFixture : FormsFixture {
    // Both hooks outlive a single test, so what was installed before is kept here and put back in
    // the destructor.
    uiModalRunner previousRunner;
    uiColourChooser previousChooser;

    LayerPanelsFixture()
    {
        // The setters return the callback they replace. The tests that open a dialog or the picker
        // install their own answer later.
        previousRunner = SetModalRunner({});
        previousChooser = SetColourChooser({});
    }
    ~LayerPanelsFixture() override
    {
        // The panel refers to the document's layer manager and holds a lambda that captures this
        // fixture. It has to go in this destructor body, which runs before the base fixture is
        // torn down.
        uiLayerManagementDialog::DeleteInstance();
        SetModalRunner(previousRunner);
        SetColourChooser(previousChooser);
    }

    vcCadLayerManager& Layers() { return document.GetLayerManager(); }
    // Asking for a name that no layer has yet adds the layer, and the layer added last becomes the
    // active one. Tests below rely on both.
    vcCadLayer* AddLayer(const char* name) { return Layers().GetLayerWithName(QString::fromLatin1(name)); }
    std::unique_ptr<uiLayerSelection> MakeSelection(vcCadLayerManager* layers)
    {
        // A null manager stands for having no project. The lambda looks up the document through
        // the fixture, so the panel must not outlive it.
        auto panel = std::make_unique<uiLayerSelection>(layers, [this] { return &document; }, QColor(Qt::white));
        panel->Create(nullptr);
        return panel;
    }
    uiLayerManagementDialog* MakeManagement()
    {
        // The caller gets a borrowed pointer: uiLayerManagementDialog::Instance() returns this
        // same object, and DeleteInstance() in the fixture's destructor frees it.
        auto* panel = new uiLayerManagementDialog(&Layers(), [this] { return &document; }, QColor(Qt::white), nullptr);
        panel->Create(nullptr);
        panel->show();
        return panel;
    }
    // Returns the texts of column 0 from top to bottom, so a comparison checks the order of the
    // rows as well as their names.
    static std::vector<QString> Rows(const uiLayerManagementDialog& panel)
    {
        std::vector<QString> rows;
        for (int i = 0; i < panel.List()->GetItemCount(); ++i)
            rows.push_back(panel.List()->GetItemText(i, 0));
        return rows;
    }
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& m : sink.Messages())
            texts.push_back(m.text);
        return texts;
    }
};

} // namespace

TEST_F(LayerPanelsFixture, WithoutAProjectTheSelectionPanelIsEmptyAndDisabled)
{
    const auto panel = MakeSelection(nullptr);
    EXPECT_EQ(panel->Combo()->count(), 0);
    for (int id : {uiLayerSelection::kVisible, uiLayerSelection::kLocked, uiLayerSelection::kColour,
                   uiLayerSelection::kShowPanel, uiLayerSelection::kNewLayer})
        EXPECT_FALSE(panel->Control(id)->isEnabled()) << id;
    // Calling the handler directly gets past the disabled button: even then no management panel
    // comes into being without layers.
    panel->OnShowLayerPanel();
    EXPECT_EQ(uiLayerManagementDialog::Instance(), nullptr);
}

TEST_F(LayerPanelsFixture, PickingALayerMakesItActiveInBothPanels)
{
    // After these three calls there are four layers: Capa 1, Capa 2, the toolpath preview and the
    // bitmap layer. Three of them are listed, as the counts below expect.
    vcCadLayer* second = AddLayer("Capa 2");
    Layers().GetToolpathPreviewLayer(true);
    Layers().GetBitmapLayer();
    const auto selection = MakeSelection(&Layers());
    uiLayerManagementDialog* management = MakeManagement();
    // The system layer is never listed; the bitmap layer is.
    EXPECT_EQ(selection->Combo()->count(), 3);
    EXPECT_EQ(Rows(*management).size(), 3u);
    // The index is looked up by name, so the test does not depend on the order in the combo. Qt
    // emits a change signal for setCurrentIndex only when the index differs, so this works because
    // Capa 1 is not active yet.
    const int index = selection->Combo()->findText(QStringLiteral("Capa 1"));
    selection->Combo()->setCurrentIndex(index);
    EXPECT_EQ(Layers().ActiveLayer()->GetName(), QStringLiteral("Capa 1"));
    EXPECT_EQ(management->SelectedLayer(), Layers().ActiveLayer());
    // Changing the active layer is enough to mark the document as modified.
    EXPECT_TRUE(document.IsModified());
    // And the other way round.
    management->List()->clearSelection();
    // A row carries its layer's address as item data, so it is found by pointer and not by its
    // text. The old selection was cleared first, which leaves this row as the single selected one.
    management->List()->SetItemSelected(management->List()->FindItemByData(reinterpret_cast<quintptr>(second)),
                                        true);
    EXPECT_EQ(Layers().ActiveLayer(), second);
    EXPECT_EQ(selection->SelectedLayer(), second);
}

TEST_F(LayerPanelsFixture, HidingTheActiveLayerDeselectsItsObjectsAndLockingDoesNot)
{
    vcCadObject* square = Add(SquareObject(0, 0, 5));
    Select(square);
    const auto panel = MakeSelection(&Layers());
    auto* locked = static_cast<QCheckBox*>(panel->Control(uiLayerSelection::kLocked));
    // Locking comes before hiding on purpose: once the layer is hidden the selection is empty, and
    // a lock could no longer show that it leaves the selection alone.
    Click(locked);
    EXPECT_TRUE(Layer().IsLocked());
    EXPECT_EQ(document.GetSelection().Count(), 1);

    Click(panel->Control(uiLayerSelection::kVisible));
    EXPECT_FALSE(Layer().IsVisible());
    EXPECT_EQ(document.GetSelection().Count(), 0);
    // Hiding does not pass the active role to another layer; new objects would still belong to
    // this one.
    EXPECT_EQ(Layers().ActiveLayer(), &Layer());
    // The layer is both locked and hidden by now, and the hidden picture wins. The management
    // panel differs here: it has a picture of its own for the two states together.
    EXPECT_EQ(uiLayerSelection::ImageOf(Layer()), uiLayerSelection::kImageHidden);
}

TEST_F(LayerPanelsFixture, TheNewLayerDialogsMessagesAndItsLayer)
{
    uiLayerNewDialog dialog(&document);
    // The dialog proposes a free name of the form "Capa n": Capa 1 exists, so it offers Capa 2.
    EXPECT_EQ(WindowText(dialog.Control(uiLayerNewDialog::kName)), QStringLiteral("Capa 2"));
    // Three attempts are refused in turn: a name of blanks, a name that differs from Capa 1 only
    // in its letter case, and a good name with white as the colour. They give messages 453, 454
    // and 455 in that order.
    Type(dialog.Control(uiLayerNewDialog::kName), QStringLiteral("  "));
    dialog.OnOK();
    Type(dialog.Control(uiLayerNewDialog::kName), QStringLiteral("capa 1"));
    dialog.OnOK();
    Type(dialog.Control(uiLayerNewDialog::kName), QStringLiteral("Fondo"));
    dialog.SetColour(Qt::white);
    dialog.OnOK();
    EXPECT_EQ(MessageTexts(),
              (std::vector<QString>{ResourceString(453), ResourceString(454), ResourceString(455)}));
    // QDialog starts out with Rejected as its result, so this shows that none of the three
    // attempts accepted the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Layers().LayerCount(), 1);

    // The name "Fondo" is still in the edit; the colour alone changes, and the same OK now goes
    // through.
    dialog.SetColour(QColor(0, 0, 255));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Layers().LayerCount(), 2);
    EXPECT_EQ(Layers().ActiveLayer()->GetName(), QStringLiteral("Fondo"));
    EXPECT_EQ(Layers().ActiveLayer()->GetColour(), MakeColourRef(0, 0, 255));
    EXPECT_EQ(NewestUndoText(), 457);

    // With Capa 1 to Capa 100 the dialog proposes nothing.
    for (int i = 2; i <= 100; ++i)
        AddLayer(QStringLiteral("Capa %1").arg(i).toLatin1().constData());
    // Capa 1 was there from the start and the loop added the other 99. The proposal is made when a
    // dialog is constructed, hence a second dialog here.
    uiLayerNewDialog full(&document);
    EXPECT_TRUE(WindowText(full.Control(uiLayerNewDialog::kName)).isEmpty());
}

TEST_F(LayerPanelsFixture, EachRowShowsThePictureOfItsLayersState)
{
    // The states are set before the panel exists, so this checks how the rows are filled at first,
    // not how they follow a later change.
    AddLayer("Capa 2")->SetVisible(false);
    AddLayer("Capa 3")->SetLocked(true);
    vcCadLayer* hiddenLocked = AddLayer("Capa 4");
    hiddenLocked->SetVisible(false);
    hiddenLocked->SetLocked(true);
    uiLayerManagementDialog* panel = MakeManagement();
    // Reads the icon through the model's decoration role, which is where a Qt item view takes it
    // from. Size and format are made the same as in picture() below, because QImage compares
    // format and size along with the pixels.
    const auto pictureOfRow = [panel](int row) {
        const QIcon icon = panel->List()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto picture = [](int id) { return EditFormPicture(id).toImage().convertToFormat(QImage::Format_ARGB32); };
    // A fatal check: the loop below pairs row numbers with pictures and means nothing if the order
    // differs.
    ASSERT_EQ(Rows(*panel), (std::vector<QString>{"Capa 1", "Capa 2", "Capa 3", "Capa 4"}));
    // Shown, hidden, shown and locked, hidden and locked.
    const int expected[] = {414, 415, 418, 419};
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(pictureOfRow(row) == picture(expected[row])) << "row " << row << " is not picture " << expected[row];
}

TEST_F(LayerPanelsFixture, RenamingAndTheAllVisibleBox)
{
    for (const char* name : {"Capa 2", "Capa 3", "Capa 4"})
        AddLayer(name);
    uiLayerManagementDialog* panel = MakeManagement();
    // Selected: the active (last added) layer. Its own name in other
    // letters brings the old name back.
    Type(panel->Control(uiLayerManagementDialog::kName), QStringLiteral("capa 4"));
    // The typed text matches an existing layer, the selected one itself, when letter case is
    // ignored, so there is nothing to rename. The handler is then called directly to get past the
    // disabled button.
    EXPECT_FALSE(panel->Control(uiLayerManagementDialog::kRename)->isEnabled());
    panel->OnRename();
    EXPECT_EQ(WindowText(panel->Control(uiLayerManagementDialog::kName)), QStringLiteral("Capa 4"));
    Type(panel->Control(uiLayerManagementDialog::kName), QStringLiteral("Grabado"));
    EXPECT_TRUE(panel->Control(uiLayerManagementDialog::kRename)->isEnabled());
    Click(panel->Control(uiLayerManagementDialog::kRename));
    EXPECT_EQ(Layers().ActiveLayer()->GetName(), QStringLiteral("Grabado"));

    auto* all = static_cast<QCheckBox*>(panel->Control(uiLayerManagementDialog::kAllVisible));
    EXPECT_EQ(all->checkState(), Qt::Checked);
    for (const auto& layer : Layers().GetLayers())
        if (layer->GetName() != QStringLiteral("Capa 1"))
            layer->SetVisible(false);
    // The layers were hidden directly and not through the panel, so the box has to follow changes
    // made elsewhere. Capa 1 alone is still visible, which gives the middle state.
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    // One of four visible: a click shows all four.
    panel->OnAllVisible();
    EXPECT_EQ(CountOrdinaryLayers(Layers()).visible, 4);
    // All four visible: a click hides them all, and their selection goes.
    vcCadObject* square = Add(SquareObject(0, 0, 5));
    Select(square);
    panel->OnAllVisible();
    EXPECT_EQ(CountOrdinaryLayers(Layers()).visible, 0);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_EQ(document.GetSelection().Count(), 0);

    // Hiding the panel keeps the object: Instance() still returns it, and it can be shown again
    // without being rebuilt.
    Click(panel->Control(uiLayerManagementDialog::kHide));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(uiLayerManagementDialog::Instance(), panel);
}

TEST_F(LayerPanelsFixture, DeletingALayerMovingItsObjectsIsOneUndoStep)
{
    vcCadLayer* first = &Layer();
    vcCadLayer* second = AddLayer("Capa 2");
    AddLayer("Capa 3");
    second->AddObject(SquareObject(0, 0, 5));
    second->AddObject(SquareObject(10, 0, 5));
    // One hidden layer among three puts the "all visible" box in its middle state, so the box
    // reveals when that layer leaves and when it returns.
    second->SetVisible(false);
    // The id is copied because the pointer must not be used once the layer is deleted. It also
    // finds the layer again after the undo.
    const GUID secondId = second->GetId();
    uiLayerManagementDialog* panel = MakeManagement();
    auto* all = static_cast<QCheckBox*>(panel->Control(uiLayerManagementDialog::kAllVisible));
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    panel->List()->clearSelection();
    panel->List()->SetItemSelected(panel->List()->FindItemByData(reinterpret_cast<quintptr>(second)), true);
    ASSERT_EQ(panel->SelectedLayer(), second);

    // "Trasladar datos a..." the first layer.
    SetModalRunner([first](QDialog& dialog) {
        // The runner receives the base type; the cast holds because the delete button clicked
        // below opens this dialog. OnOK() sets the result that the runner then returns, as exec()
        // would.
        auto& ask = static_cast<uiLayerDeleteDialog&>(dialog);
        auto* targets = static_cast<QComboBox*>(ask.Control(uiLayerDeleteDialog::kTargets));
        targets->setCurrentIndex(targets->findText(first->GetName()));
        ask.OnOK();
        return dialog.result();
    });
    Click(panel->Control(uiLayerManagementDialog::kDeleteLayer));
    EXPECT_EQ(Layers().GetLayerWithId(secondId), nullptr);
    EXPECT_EQ(first->Count(), 2);
    EXPECT_EQ(Rows(*panel), (std::vector<QString>{QStringLiteral("Capa 1"), QStringLiteral("Capa 3")}));
    EXPECT_EQ(all->checkState(), Qt::Checked) << "the hidden layer is gone";
    // Moving two objects and removing their layer make a single step. Adding the layers and
    // objects directly above recorded none, so the total is 1.
    EXPECT_EQ(UndoCount(), 1);

    document.OnEditUndo();
    // A fatal check, since the lines below dereference the result.
    ASSERT_NE(Layers().GetLayerWithId(secondId), nullptr);
    // The undo puts the layer back between Capa 1 and Capa 3 instead of appending it, which would
    // give index 2.
    EXPECT_EQ(Layers().GetLayerIndex(secondId), 1);
    EXPECT_EQ(Layers().GetLayerWithId(secondId)->Count(), 2);
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_EQ(Rows(*panel).size(), 3u);
    // The layer comes back hidden, as it was when it was deleted.
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);

    // "Cancelar" changes nothing.
    SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    panel->List()->clearSelection();
    // Row 1 is the restored Capa 2.
    panel->List()->SetItemSelected(1, true);
    panel->OnDeleteLayer();
    EXPECT_EQ(Layers().LayerCount(), 3);
}

TEST_F(LayerPanelsFixture, TheLastLayerCannotBeDeleted)
{
    uiLayerManagementDialog* panel = MakeManagement();
    // No dialog runner is installed in this test: the refusal is a message, and a single layer
    // never gets as far as the question about its objects.
    panel->OnDeleteLayer();
    EXPECT_EQ(MessageTexts(), std::vector<QString>{ResourceString(456)});
    EXPECT_EQ(Layers().LayerCount(), 1);
    EXPECT_EQ(sink.Messages().front().type, 0x80u);
}

TEST_F(LayerPanelsFixture, TheNewLayerButtonAndTheColourPicker)
{
    const auto panel = MakeSelection(&Layers());
    SetModalRunner([](QDialog& dialog) {
        auto& ask = static_cast<uiLayerNewDialog&>(dialog);
        // OK is pressed on the untouched dialog, so the proposed name and the initial colour must
        // be acceptable as they stand.
        ask.OnOK();
        return dialog.result();
    });
    Click(panel->Control(uiLayerSelection::kNewLayer));
    EXPECT_EQ(Layers().LayerCount(), 2);
    // The combo follows at once: the new layer is listed and chosen without the panel being
    // rebuilt.
    EXPECT_EQ(panel->Combo()->currentText(), QStringLiteral("Capa 2"));

    SetColourChooser([](const QColor&, QWidget*) { return std::optional<QColor>(QColor(255, 255, 255)); });
    Click(panel->Control(uiLayerSelection::kColour));
    // The panels take any colour, white included.
    EXPECT_EQ(Layers().ActiveLayer()->GetColour(), MakeColourRef(255, 255, 255));

    // The management panel is shown and hidden from here.
    Click(panel->Control(uiLayerSelection::kShowPanel));
    ASSERT_NE(uiLayerManagementDialog::Instance(), nullptr);
    EXPECT_TRUE(uiLayerManagementDialog::Instance()->isVisible());
    // The same button hides the panel on the second press. The instance stays, so it can still be
    // dereferenced below.
    Click(panel->Control(uiLayerSelection::kShowPanel));
    EXPECT_FALSE(uiLayerManagementDialog::Instance()->isVisible());
}
