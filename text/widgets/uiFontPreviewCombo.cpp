/*
 * Fills a combo box with the outline font families and draws each entry itself: a mark, the name
 * in the application font and a sample in the face. Fill caches one font per face and sets both
 * widest-text fields back to 0. The delegate's sizeHint, though const, grows those fields, and
 * paint uses the widest name to start the samples in one column. So showPopup runs sizeHint over
 * every entry before it sets the list's width.
 */
#include "text/widgets/uiFontPreviewCombo.h"

#include "text/txtFontConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Left to right: the mark 5 pixels in, the text area 15 pixels further,
// the name 10 pixels into it, the sample 20 pixels after the widest name.
constexpr int kMarkLeft = 5;
constexpr int kMarkTop = 4;
constexpr int kMarkWidth = 15;
constexpr int kNameIndent = 10;
constexpr int kSampleGap = 20;
constexpr int kDropDownExtra = 35;

} // namespace

class uiFontPreviewCombo::Delegate : public QStyledItemDelegate {
public:
    // The combo is passed as the parent because setItemDelegate takes no ownership; Qt then
    // deletes the delegate with the combo.
    explicit Delegate(uiFontPreviewCombo& combo) : QStyledItemDelegate(&combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString face = index.data(Qt::DisplayRole).toString();
        const QFontMetrics names(QApplication::font());
        const QFontMetrics sample(combo_.PreviewFont(face));
        // The widths only grow here, so a size returned early can be narrower than one returned
        // after a longer name has been measured.
        combo_.widestName_ = std::max(combo_.widestName_, names.horizontalAdvance(face));
        combo_.widestSample_ = std::max(combo_.widestSample_, sample.horizontalAdvance(SampleText()));
        return QSize(kMarkLeft + kMarkWidth + kNameIndent + combo_.widestName_ + kSampleGap + combo_.widestSample_,
                     combo_.previewHeight_ + kEntryPadding);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString face = index.data(Qt::DisplayRole).toString();
        const bool selected = option.state & QStyle::State_Selected;
        // The view can paint many entries with one painter; without save and restore the pen and
        // the sample's font would carry over to the next entry.
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = option.state;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
        const QColor ink = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        painter->setPen(ink);
        // The mark: a small "T" for TrueType faces, an "O" for the others.
        const int type = index.data(Qt::UserRole).toInt();
        const QRect mark(option.rect.left() + kMarkLeft, option.rect.top() + kMarkTop, kMarkWidth - 4,
                         option.rect.height() - 2 * kMarkTop);
        painter->drawText(mark, Qt::AlignCenter, (type & kTrueTypeFontType) ? QStringLiteral("T")
                                                                               : QStringLiteral("O"));
        const int textLeft = option.rect.left() + kMarkLeft + kMarkWidth;
        QRect name = option.rect;
        name.setLeft(textLeft + kNameIndent);
        painter->setFont(QApplication::font());
        painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft, face);
        QRect sample = option.rect;
        sample.setLeft(textLeft + kSampleGap + combo_.widestName_);
        painter->setFont(combo_.PreviewFont(face));
        painter->drawText(sample, Qt::AlignVCenter | Qt::AlignLeft, SampleText());
        painter->restore();
    }

private:
    uiFontPreviewCombo& combo_;
};

uiFontPreviewCombo::uiFontPreviewCombo(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new Delegate(*this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void uiFontPreviewCombo::SetPreviewHeight(int height, bool refill)
{
    // With the height unchanged nothing is filled even if refill is true, so a new combo asked for
    // the default 16 stays empty until Fill is called.
    if (height == previewHeight_)
        return;
    previewHeight_ = height;
    if (refill)
        Fill();
}

void uiFontPreviewCombo::Fill()
{
    clear();
    // PreviewFont returns references into this map, so none may be held across a Fill.
    previewFonts_.clear();
    widestName_ = 0;
    widestSample_ = 0;
    for (const QString& face : dz::text::ListOutlineFamilies()) {
        QFont font(face);
        // Set in pixels, as the entry height is: 16 gives a row of 16 + 4 = 20.
        font.setPixelSize(previewHeight_);
        font.setWeight(QFont::Normal);
        previewFonts_[face] = font;
        addItem(face, kTrueTypeFontType);
    }
    if (count() > 0)
        setCurrentIndex(0);
}

const QFont& uiFontPreviewCombo::PreviewFont(const QString& face) const
{
    const auto found = previewFonts_.find(face);
    // A face that is not in the map gets the combo's own font. Both branches are references to
    // stored fonts, so no temporary is returned.
    return found != previewFonts_.end() ? found->second : font();
}

void uiFontPreviewCombo::SelectFace(const QString& name)
{
    const int index = findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown name falls back on the first entry, and an empty list gives -1, which
    // SelectedFace reports as an empty text.
    setCurrentIndex(index >= 0 ? index : (count() > 0 ? 0 : -1));
}

QString uiFontPreviewCombo::SelectedFace() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}

void uiFontPreviewCombo::showPopup()
{
    for (int i = 0; i < count(); ++i)
        itemDelegate()->sizeHint(QStyleOptionViewItem(), model()->index(i, 0));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view()->setMinimumWidth(scrollBar + widestSample_ + widestName_ + kDropDownExtra);
    QComboBox::showPopup();
}
