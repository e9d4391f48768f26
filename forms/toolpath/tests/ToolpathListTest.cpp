// The toolpath list panel and the management dialog over the program's
// toolpath manager: rows, the move buttons, visibility, show and hide all,
// renaming, the 2D preview check boxes and the dialog's size.

#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/CToolListCtrlEx.h"
#include "forms/toolpath/CToolpathListDialog.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiToolpathManagementDialog.h"
#include "machining/mcToolpath.h"
#include "resources/StringTable.h"
#include "util/widgets/WindowText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QItemSelectionModel>

#include <functional>

using namespace dz::util;

namespace {

class ListFixture : public ProjectFixture {
protected:
    mcToolpath* AddToolpath(const QString& name, bool visible = true, int kind = 3)
    {
        auto toolpath = std::make_unique<mcToolpath>(name, kind == 3 ? MakeVBit(60, 12) : MakeEndMill(6), nullptr, nullptr);
        mcToolpath* raw = toolpath.get();
        document.ToolpathManager().AddToolpath(toolpath);
        if (!visible)
            document.ToolpathManager().SetToolpathVisibleById(raw->GetId(), false, k3dRedraw::none);
        return raw;
    }
    std::unique_ptr<CToolpathListDialog> Panel()
    {
        auto panel = std::make_unique<CToolpathListDialog>(OpenDocument(), document.ToolpathManager());
        EXPECT_TRUE(panel->Create(nullptr));
        panel->show();
        return panel;
    }
    static Qt::CheckState Check(const uiFormControls& controls, int id)
    {
        return static_cast<QCheckBox*>(controls.Find(id))->checkState();
    }
    // Whether the row's name is shown whole: its cell is as wide as the
    // view's own measure of the column (check box, icon, text and their
    // margins) and as the name beside a check box and an icon, and the
    // sideways scroll reaches the cell's end.
    static ::testing::AssertionResult ShowsWhole(CListCtrlEx& list, int row)
    {
        QCoreApplication::processEvents();
        const QModelIndex index = list.model()->index(row, 0);
        const QString name = index.data().toString();
        const QStyle* style = list.style();
        const int beside = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list) +
                           style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
        QScrollBar* scroll = list.horizontalScrollBar();
        scroll->setValue(scroll->maximum());
        const QRect cell = list.visualRect(index);
        scroll->setValue(0);
        auto failure = ::testing::AssertionFailure() << name.toStdString() << ": ";
        const int needed = static_cast<const QAbstractItemView&>(list).sizeHintForColumn(0);
        if (cell.width() < needed)
            return failure << "the cell is " << cell.width() << " wide, the view needs " << needed;
        if (cell.width() < list.fontMetrics().horizontalAdvance(name) + beside)
            return failure << "the cell is " << cell.width() << " wide, the text " << list.fontMetrics().horizontalAdvance(name);
        if (cell.right() >= list.viewport()->width())
            return failure << "scrolled to the end, the cell ends at " << cell.right() << " past the viewport's "
                           << list.viewport()->width();
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(ListFixture, RowsFollowTheManagerWithoutChangingIt)
{
    AddToolpath(QStringLiteral("Uno"));
    AddToolpath(QStringLiteral("Dos"), false);
    AddToolpath(QStringLiteral("Tres"));
    mcToolpathManager& manager = document.ToolpathManager();
    manager.SetCurrentToolpath(1, false);
    auto panel = Panel();
    CToolListCtrlEx* list = panel->List();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("Dos"));
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_EQ(list->GetItemImage(0, 0), 4);
    EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{1});
    EXPECT_EQ(list->GetSubItemTip(0, 0), QStringLiteral("V-Bit 60"));
    // Filling changed neither the current toolpath nor visibility.
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    EXPECT_FALSE(manager.GetToolpath(1)->IsVisible());
    // With the second of three current both move buttons work.
    EXPECT_TRUE(panel->Controls().IsEnabled(CToolpathListDialog::kUp));
    EXPECT_TRUE(panel->Controls().IsEnabled(CToolpathListDialog::kDown));
    panel->OnMoveUp();
    EXPECT_EQ(manager.GetToolpath(0)->GetName(), QStringLiteral("Dos"));
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Dos"));
    EXPECT_FALSE(panel->Controls().IsEnabled(CToolpathListDialog::kUp));

    // Unchecking a row hides its toolpath; the row stays selected.
    list->SetCheck(2, false);
    EXPECT_FALSE(manager.GetToolpath(2)->IsVisible());
    EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{0});
    // Selecting a row makes its toolpath current.
    list->SetItemSelected(2, true);
    EXPECT_EQ(manager.GetCurrentIndex(), 2);
    // A rename reaches the row.
    manager.RenameToolpath(manager.GetToolpath(2)->GetId(), QStringLiteral("Tercero"));
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("Tercero"));
}

// The tool box shows the current toolpath's summary on its background,
// outside the list: removing, adding or changing toolpaths (an undo does
// it behind the user's back) repaints it, so no removed name stays shown.
TEST_F(ListFixture, ChangesOfTheToolpathsRepaintTheWholeToolbox)
{
    // Counts paints of the tool box below the list, where the summary stands.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                paints += static_cast<QPaintEvent*>(event)->region().contains(QPoint(150, 400));
            return false;
        }
    };
    AddToolpath(QStringLiteral("Uno"));
    mcToolpath* second = AddToolpath(QStringLiteral("Dos"));
    // The tool box as the program lays it out: scrolled content in a
    // window beside others.
    QWidget window;
    window.resize(600, 600);
    auto* scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 300, 600);
    auto* toolbox = new QWidget;
    toolbox->resize(280, 600);
    scroll->setWidget(toolbox);
    auto* group = new QWidget(toolbox);
    group->setGeometry(0, 0, 300, 200);
    auto panel = std::make_unique<CToolpathListDialog>(OpenDocument(), document.ToolpathManager());
    ASSERT_TRUE(panel->Create(group));
    window.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    toolbox->installEventFilter(&counter);

    const std::function<void()> changes[] = {
        [&] { document.ToolpathManager().RemoveToolpath(second->GetId()); },
        [&] { second = AddToolpath(QStringLiteral("Tres")); },
        [&] { document.ToolpathManager().SetCurrentToolpath(0, false); },
        [&] { document.ToolpathManager().RenameToolpath(second->GetId(), QStringLiteral("Cuatro")); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        counter.paints = 0;
        changes[i]();
        QCoreApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
    }
}

TEST_F(ListFixture, OneToolpathCannotMove)
{
    AddToolpath(QStringLiteral("Solo"));
    auto panel = Panel();
    EXPECT_FALSE(panel->Controls().IsEnabled(CToolpathListDialog::kUp));
    EXPECT_FALSE(panel->Controls().IsEnabled(CToolpathListDialog::kDown));
    EXPECT_EQ(CToolpathListDialog::ToolTipText(CToolpathListDialog::kManage), dz::resources::ResourceString(483));
}

TEST_F(ListFixture, ThePreviewBoxesShowTheLayerAndTheFillSwitch)
{
    vcCadToolpathPreview::SetFillSwitch(false);
    auto panel = Panel();
    const uiFormControls& controls = panel->Controls();
    EXPECT_EQ(Check(controls, CToolpathListDialog::kPreviewLayer), Qt::Checked);
    EXPECT_EQ(Check(controls, CToolpathListDialog::kSolid), Qt::Unchecked);
    EXPECT_TRUE(controls.IsEnabled(CToolpathListDialog::kSolid));
    panel->OnSolidPreview();
    EXPECT_TRUE(vcCadToolpathPreview::GetFillSwitch());
    EXPECT_EQ(Check(controls, CToolpathListDialog::kSolid), Qt::Checked);
    panel->OnPreviewLayerVisible();
    EXPECT_FALSE(document.GetLayerManager().GetToolpathPreviewLayer(false)->IsVisible());
    EXPECT_FALSE(controls.IsEnabled(CToolpathListDialog::kSolid));
    vcCadToolpathPreview::SetFillSwitch(false);

    // Without a preview layer both boxes are indeterminate.
    document.GetLayerManager().RemoveLayer(document.GetLayerManager().GetToolpathPreviewLayer(false));
    panel->UpdatePreviewChecks();
    EXPECT_EQ(Check(controls, CToolpathListDialog::kPreviewLayer), Qt::PartiallyChecked);
    EXPECT_EQ(Check(controls, CToolpathListDialog::kSolid), Qt::PartiallyChecked);
    EXPECT_FALSE(controls.IsEnabled(CToolpathListDialog::kSolid));
}

TEST_F(ListFixture, TheManagementDialogShowsOrHidesAllByTheVisibleCount)
{
    mcToolpathManager& manager = document.ToolpathManager();
    uiToolpathManagementDialog dialog(manager, Qt::lightGray);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(uiToolpathManagementDialog::Instance(), &dialog);
    // No toolpath: unchecked, nothing to name.
    EXPECT_EQ(Check(dialog.Controls(), uiToolpathManagementDialog::kShowHideAll), Qt::Unchecked);
    EXPECT_FALSE(dialog.Controls().IsEnabled(uiToolpathManagementDialog::kName));

    struct Case {
        int visible;
        bool showsAll;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        manager.RemoveAllToolpaths();
        for (int i = 0; i < 4; ++i)
            AddToolpath(QStringLiteral("T%1").arg(i), i < c.visible);
        EXPECT_EQ(Check(dialog.Controls(), uiToolpathManagementDialog::kShowHideAll), Qt::PartiallyChecked);
        dialog.OnShowHideAll();
        EXPECT_EQ(manager.GetNumVisibleToolpaths(), c.showsAll ? 4 : 0) << c.visible;
    }
}

TEST_F(ListFixture, RenamingRefusesNamesInUseWithoutRegardToCase)
{
    AddToolpath(QStringLiteral("Letrero"));
    AddToolpath(QStringLiteral("Marco"));
    uiToolpathManagementDialog dialog(document.ToolpathManager(), Qt::lightGray);
    ASSERT_TRUE(dialog.Create(nullptr));
    const uiFormControls& controls = dialog.Controls();
    EXPECT_EQ(controls.Text(uiToolpathManagementDialog::kName), QStringLiteral("Marco"));
    EXPECT_FALSE(controls.IsEnabled(uiToolpathManagementDialog::kApply));
    const std::pair<const char*, bool> typed[] = {{"LETRERO", false}, {"marco", false}, {"   ", false}, {"Borde", true}};
    for (const auto& [text, enabled] : typed) {
        SetWindowText(controls.Find(uiToolpathManagementDialog::kName), QString::fromLatin1(text));
        EXPECT_EQ(controls.IsEnabled(uiToolpathManagementDialog::kApply), enabled) << text;
    }
    SetWindowText(controls.Find(uiToolpathManagementDialog::kName), QStringLiteral("letrero"));
    dialog.OnApplyName();
    EXPECT_EQ(controls.Text(uiToolpathManagementDialog::kName), QStringLiteral("Marco"));
    SetWindowText(controls.Find(uiToolpathManagementDialog::kName), QStringLiteral("Borde"));
    dialog.OnApplyName();
    EXPECT_EQ(document.ToolpathManager().GetCurrentToolpath()->GetName(), QStringLiteral("Borde"));
    // It hides rather than closes, and keeps its least size.
    dialog.show();
    dialog.OnCancel();
    EXPECT_FALSE(dialog.isVisible());
    dialog.resize(100, 100);
    EXPECT_EQ(dialog.width(), uiToolpathManagementDialog::kMinimumWidth);
    EXPECT_EQ(dialog.height(), uiToolpathManagementDialog::kMinimumHeight);
}

// The floating window showed "Vaciado com...": its names' column was fitted
// when it opened, not to a toolpath added or renamed later.
TEST_F(ListFixture, TheManagementDialogShowsANameAddedOrRenamedLaterWhole)
{
    uiToolpathManagementDialog dialog(document.ToolpathManager(), Qt::lightGray);
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    auto* list = dialog.findChild<CToolListCtrlEx*>();
    ASSERT_NE(list, nullptr);
    const QString added = QStringLiteral("Vaciado compensado con fresa plana de 6 mm");
    ASSERT_GT(list->fontMetrics().horizontalAdvance(added), list->viewport()->width())
        << "the name must be wider than the list";
    AddToolpath(added);
    EXPECT_TRUE(ShowsWhole(*list, 0));
    const QString renamed = added + QStringLiteral(" y su acabado con la fresa de bola");
    SetWindowText(dialog.Controls().Find(uiToolpathManagementDialog::kName), renamed);
    dialog.OnApplyName();
    ASSERT_EQ(document.ToolpathManager().GetCurrentToolpath()->GetName(), renamed);
    EXPECT_TRUE(ShowsWhole(*list, 0));
}

// "Grabado rá..." in a list wide enough for it, and a long name still
// ending in "..." at the end of the sideways scroll: the names' column was
// fitted to the list before the list had its size and without the room of
// the row's check box, and the panel's column had a fixed width.
TEST_F(ListFixture, BothListsShowEveryNameWholeAsTheyOpen)
{
    AddToolpath(QStringLiteral("Grabado rápido 1"));
    AddToolpath(QStringLiteral("Grabado rápido con fresa de grabar de 30 grados y punta de 0,2 mm"), true, 0);
    auto panel = Panel();
    uiToolpathManagementDialog dialog(document.ToolpathManager(), Qt::lightGray);
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    for (CToolListCtrlEx* list : {panel->List(), dialog.List()}) {
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(ShowsWhole(*list, row)) << (list == panel->List() ? "panel" : "dialog");
    }
}
