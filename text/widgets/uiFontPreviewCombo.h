#pragma once
// The drop-down list of installed outline faces in the text form: each
// entry shows a small mark, the face's name and a sample text drawn in the
// face, so the user sees the font before choosing it.
//
// CONTRACT
// - Only outline faces appear (names beginning with "@" never do).
// - Entries are the preview height plus 4 pixels high.
// - Exchange: SelectFace picks the entry of exactly that name, else the
//   first; SelectedFace gives the chosen name or an empty text.

#include "platform/Export.h"

#include <QComboBox>
#include <QFont>
#include <QString>

#include <map>

class DZ_EXPORT uiFontPreviewCombo : public QComboBox {
public:
    static constexpr int kDefaultPreviewHeight = 16;
    static constexpr int kEntryPadding = 4;
    // The TrueType bit of an entry's font type.
    static constexpr int kTrueTypeFontType = 4;

    explicit uiFontPreviewCombo(QWidget* parent = nullptr);

    // Nothing when unchanged; otherwise stores it and, when asked, fills.
    void SetPreviewHeight(int height, bool refill);
    int PreviewHeight() const { return previewHeight_; }
    // Lists the installed faces and selects the first.
    void Fill();

    void SelectFace(const QString& name);
    QString SelectedFace() const;

    static QString SampleText() { return QStringLiteral("abcdeABCDE"); }
    const QFont& PreviewFont(const QString& face) const;
    int WidestName() const { return widestName_; }
    int WidestSample() const { return widestSample_; }

    void showPopup() override;

private:
    class Delegate;
    friend class Delegate;

    int previewHeight_ = kDefaultPreviewHeight;
    std::map<QString, QFont> previewFonts_;
    mutable int widestName_ = 0;
    mutable int widestSample_ = 0;
};
