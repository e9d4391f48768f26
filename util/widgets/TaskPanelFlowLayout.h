#pragma once

#include "platform/Export.h"
// The items of a tool-box group in rows: left to right, as many per row as
// the width allows, or at most a fixed number.

#include <QLayout>

#include <vector>

class DZ_EXPORT TaskPanelFlowLayout : public QLayout {
public:
    explicit TaskPanelFlowLayout(QWidget* parent = nullptr);
    ~TaskPanelFlowLayout() override;

    // At most this many items per row; 0 for as many as fit.
    void SetMaxPerRow(int count);
    int MaxPerRow() const { return maxPerRow_; }
    // Each item on a row of its own (icons with captions). Items with the
    // property "dzFullRow" always take a whole row, as wide as the row.
    void SetOneItemPerRow(bool on);
    // The number of rows the items take at a width.
    int RowCount(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int Arrange(const QRect& rect, bool move) const;

    // Whether the item takes a whole row of its own.
    bool FullRow(const QLayoutItem* item) const;

    std::vector<QLayoutItem*> items_;
    int maxPerRow_ = 0;
    bool oneItemPerRow_ = false;
};
