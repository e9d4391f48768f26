// The report list: hidden columns keep their data, the owner's item data,
// the sort column and its shading, check boxes over a selection, the style
// bits and the tips of cut-off cells.

#include "util/widgets/CListCtrlEx.h"

#include <QHeaderView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Three columns, three items with item data 10, 20, 30.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three columns add up to 280 pixels (120 + 90 + 70), so they fit in the 400 and the
        // header test can click each one without scrolling.
        list.resize(400, 200);
        list.InsertColumn(0, QStringLiteral("Nombre"), Qt::AlignLeft, 120);
        list.InsertColumn(1, QStringLiteral("Diámetro"), Qt::AlignRight, 90);
        list.InsertColumn(2, QStringLiteral("Tipo"), Qt::AlignLeft, 70);
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, QStringLiteral("Fresa %1").arg(i), 0, static_cast<quintptr>(10 * (i + 1)));
            // Column 1 reads 3, 4, 5 from the top, so a "5" identifies the third item by its text
            // after columns are hidden or rows are sorted.
            list.SetItemText(i, 1, QString::number(3 + i));
            list.SetItemText(i, 2, QStringLiteral("V"));
        }
        list.show();
    }
    CListCtrlEx list;
};

} // namespace

TEST_F(ListFixture, AHiddenColumnKeepsItsTitleWidthAndTextsAndComesBackInItsPlace)
{
    list.EnableColumnChooser(true);
    list.SetColumnHideable(1, true);
    const auto entries = list.ColumnChooserEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_FALSE(entries[0].enabled);
    // Only column 1 was made hideable above, so choosing column 0 is refused even though the
    // chooser is on.
    EXPECT_FALSE(list.ChooseColumn(0)) << "not hideable";

    // ChooseColumn toggles: this call hides the column, and the same call further down shows it
    // again.
    ASSERT_TRUE(list.ChooseColumn(1));
    EXPECT_FALSE(list.IsColumnShown(1));
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    const auto hidden = list.GetColumn(1);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->title, QStringLiteral("Diámetro"));
    // While the column is hidden the two reads differ: GetColumnWidth gives the 0 on screen,
    // GetColumn the 90 that was set.
    EXPECT_EQ(hidden->width, 90);
    EXPECT_EQ(list.GetItemText(2, 1), QStringLiteral("5"));
    // A width or text set while the column is hidden is kept for its return: it comes back 60
    // wide, not 90, with "6" in the first row.
    EXPECT_TRUE(list.SetColumnWidth(1, 60));
    list.SetItemText(0, 1, QStringLiteral("6"));

    ASSERT_TRUE(list.ChooseColumn(1));
    EXPECT_TRUE(list.IsColumnShown(1));
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("6"));
}

TEST_F(ListFixture, ItemDataIsTheOwnersAndFindsWrapAround)
{
    EXPECT_EQ(list.GetItemData(1), 20u);
    // A row that does not exist reads 0, so the result alone cannot tell it from an item whose
    // data is 0.
    EXPECT_EQ(list.GetItemData(7), 0u);
    EXPECT_EQ(list.FindItemByData(30), 2);
    EXPECT_EQ(list.FindItemByData(10, 0), -1) << "the search starts after the start item";
    // From row 1 the search looks at row 2 (data 30), then wraps to row 0, which holds the 10.
    // Without the wrap flag, the search above from row 0 sees only 20 and 30.
    EXPECT_EQ(list.FindItemByData(10, 1, true), 0);
    EXPECT_EQ(list.FindItemByData(99, 0, true), -1);
    EXPECT_EQ(list.InsertItem(-1, QStringLiteral("x")), -1);
    EXPECT_FALSE(list.SetItemText(5, 0, QStringLiteral("x")));

    // The owner's comparison orders the items by their data.
    ASSERT_TRUE(list.SortItems([](quintptr a, quintptr b, quintptr) { return a > b ? -1 : a < b ? 1 : 0; }, 0));
    // The comparison puts the larger data first, so 30 comes to the top. The texts of both columns
    // have to move with it: "Fresa 2" and "5" were in the last row.
    EXPECT_EQ(list.GetItemData(0), 30u);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Fresa 2"));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("5"));
}

TEST_F(ListFixture, HeaderClicksSetTheSortColumnAndItsDirection)
{
    std::vector<int> clicked;
    list.SetColumnClickHandler([&](int column) { clicked.push_back(column); });
    QHeaderView* header = list.header();
    const auto click = [&](int column) {
        // The click goes to the header's viewport, the widget that receives the mouse, and the
        // section's position is in that viewport's coordinates.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(1);
    // The sort column is counted from one and its sign is the direction: column 1 gives 2, then -2
    // on a second click. That leaves 0 free to mean no sort column.
    EXPECT_EQ(list.GetSortColumn(), 2);
    click(1);
    EXPECT_EQ(list.GetSortColumn(), -2);
    click(2);
    EXPECT_EQ(list.GetSortColumn(), 3);
    // The handler gets the plain index counted from zero, and is called on the repeated click too.
    EXPECT_EQ(clicked, (std::vector<int>{1, 1, 2}));

    // The sort column follows columns added and removed before it.
    list.SetSortColumn(-3);
    // -3 stands for column 2 reversed. Deleting column 0 moves it to index 1 (-2), inserting one
    // there moves it back (-3), and the sign stays. Deleting the sort column itself leaves 0.
    list.DeleteColumn(0);
    EXPECT_EQ(list.GetSortColumn(), -2);
    list.InsertColumn(0, QStringLiteral("Nº"));
    EXPECT_EQ(list.GetSortColumn(), -3);
    list.DeleteColumn(2);
    EXPECT_EQ(list.GetSortColumn(), 0);
}

TEST(CListCtrlEx, SortShadingFollowsTheBackground)
{
    struct Case {
        QColor background;
        QColor shading;
    };
    // The third case raises each channel by a tenth: 100, 150, 200 become 110, 165, 220. In the
    // fourth, 240 and 250 would pass 255 and stop there. White cannot get lighter, so it is
    // darkened to 247, and black stays black.
    const Case cases[] = {
        {QColor(255, 255, 255), QColor(247, 247, 247)},
        {QColor(0, 0, 0), QColor(0, 0, 0)},
        {QColor(100, 150, 200), QColor(110, 165, 220)},
        {QColor(240, 250, 250), QColor(255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CListCtrlEx::ShadingColourFor(c.background, 24), c.shading) << c.background.name().toStdString();
    EXPECT_FALSE(CListCtrlEx::ShadingColourFor(QColor(255, 255, 255), 8)) << "256 colours: no shading";
}

TEST_F(ListFixture, SpaceGivesEverySelectedItemTheFocusedItemsNewCheckState)
{
    list.SetExtendedStyle(0, kListCheckBoxes | kListFullRowSelect);
    // The fourth item stays unselected, to show that the key leaves it alone.
    list.InsertItem(3, QStringLiteral("Fresa 3"), 0, 40);
    // Items 0 and 2 start checked and the focused item 1 does not. Its new state, checked, goes to
    // all three; if each item toggled itself, 0 and 2 would be cleared.
    list.SetCheck(0, true);
    list.SetCheck(2, true);
    for (int item : {0, 1, 2})
        list.SetItemSelected(item, true);
    list.SetFocusItem(1);
    QTest::keyClick(&list, Qt::Key_Space);
    for (int item : {0, 1, 2})
        EXPECT_TRUE(list.GetCheck(item)) << item;
    EXPECT_FALSE(list.GetCheck(3));
    QTest::keyClick(&list, Qt::Key_Space);
    for (int item : {0, 1, 2})
        EXPECT_FALSE(list.GetCheck(item)) << item;
}

TEST_F(ListFixture, ExtendedStyleWithMaskZeroReplacesItAllElseOnlyTheMaskedBits)
{
    EXPECT_EQ(list.SetExtendedStyle(0, kListCheckBoxes | kListLabelTip), 0u);
    // The call returns the style before the change. Grid lines are in the value but not in the
    // mask, so they are ignored, and the two bits outside the mask survive.
    EXPECT_EQ(list.SetExtendedStyle(kListFullRowSelect, kListFullRowSelect | kListGridLines),
              kListCheckBoxes | kListLabelTip);
    EXPECT_EQ(list.GetExtendedStyle(), kListCheckBoxes | kListLabelTip | kListFullRowSelect);
    list.SetExtendedStyle(0, kListGridLines);
    EXPECT_EQ(list.GetExtendedStyle(), kListGridLines);
    EXPECT_FALSE(list.SetCheck(0, true)) << "no check boxes any more";
}

TEST_F(ListFixture, ACellTextCutOffByOnePixelShowsInFullOverTheCell)
{
    list.SetExtendedStyle(0, kListLabelTip);
    const int textWidth = list.fontMetrics().horizontalAdvance(QStringLiteral("Fresa tipo V recta"));
    list.SetItemText(0, 2, QStringLiteral("Fresa tipo V recta"));
    // With 2 as the second argument the label needs 12 pixels more than its text, so 11 is one too
    // few. With 0, 3 are too few as well.
    EXPECT_FALSE(CListCtrlEx::LabelTipNeeded(textWidth, 2, textWidth + 12));
    EXPECT_TRUE(CListCtrlEx::LabelTipNeeded(textWidth, 2, textWidth + 11));
    EXPECT_TRUE(CListCtrlEx::LabelTipNeeded(textWidth, 0, textWidth + 3));

    // Widen the column until the label fits exactly, then one pixel less.
    int width = 40;
    // The limit of 400 ends the loop if the label never gets wide enough. Events are processed
    // after each step so that the next LabelRect is read from a settled layout.
    while (list.LabelRect(0, 2).width() < textWidth + 12 && width < 400) {
        list.SetColumnWidth(2, ++width);
        QCoreApplication::processEvents();
    }
    const QPoint inside = list.LabelRect(0, 2).center();
    bool inPlace = false;
    EXPECT_EQ(list.TipAt(inside, &inPlace), QString());
    list.SetColumnWidth(2, width - 1);
    // The label's centre is taken again because the column has just become narrower.
    EXPECT_EQ(list.TipAt(list.LabelRect(0, 2).center(), &inPlace), QStringLiteral("Fresa tipo V recta"));
    EXPECT_TRUE(inPlace);
}
