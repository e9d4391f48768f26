#pragma once
// The text form of the drawing tool box: the user writes a text in an
// installed face or in one of the program's own single-line fonts, and
// either fits it into a box (auto layout, by default the box of the
// selected vectors) or gives it a height and an anchor point that a click
// on the drawing sets (plain text). Apply makes the block with the form's
// settings (txtAutoLayout) and adds it to the active layer, or replaces the
// text block being edited under its GUID, each as one undo step.
//
// CONTRACT
// - The mode (auto layout or plain) is fixed when the form is made.
// - Lengths in the edits are read and written with the user's decimal
//   separator.
// - The form is a monitor of the document's selection while it lives.
// - Font files that could not be read are reported once per run.
// - A loaded text whose face is not installed is edited with the face
//   fontconfig offers in its place: the list shows the stand-in, the form
//   says once per run which face stands in for which, and the text keeps
//   its own font name until the user chooses another face.

#include "cad/vcEditToolServices.h"
#include "cad/vcSelectionMonitor.h"
#include "platform/Guid.h"
#include "platform/Export.h"
#include "text/txtAutoLayout.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QString>

class KorvaneCadDoc;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class txtBlock;
class uiFontPreviewCombo;
class uiTextFormHost;

class DZ_EXPORT uiTextAutoLayoutForm : public utTaskPanelDlg, public vcSelectionMonitor, public vcTextFormLink {
public:
    // Templates, captions and commands.
    static constexpr int kAutoLayoutTemplate = 279;
    static constexpr int kPlainTemplate = 344;
    static constexpr int kAutoLayoutCaption = 363;
    static constexpr int kPlainCaption = 366;
    static constexpr int kPlainTextCommand = 32831;
    static constexpr int kAutoLayoutCommand = 33055;
    // Controls.
    enum Control : int {
        kTextLabel = 1010,
        kText = 1000,
        kLargeEdit = 1252,
        kFontLabel = 1007,
        kTrueType = 1035,
        kSingleLine = 1287,
        kFaceList = 1246,
        kOwnFontList = 1254,
        kBold = 1202,
        kItalic = 1203,
        kJustifyLabel = 1020,
        kLeft = 1021,
        kCentre = 1022,
        kRight = 1023,
        kBoxLabel = 1249,
        kWidth = 1073,
        kHeight = 1074,
        kWidthUnits = 1200,
        kHeightUnits = 1201,
        kMarginLabel = 1008,
        kNoMargin = 1004,
        kNormalMargin = 1005,
        kWideMargin = 1006,
        kVerticalLabel = 1250,
        kVerticalList = 1247,
        kHorizontalLabel = 1251,
        kHorizontalList = 1248,
        kAnchorLabel = 1253,
        kAnchorX = 1075,
        kAnchorY = 1076,
        kApply = 1,
        kClose = 2,
    };
    static constexpr int kPreviewHeight = 25;

    uiTextAutoLayoutForm(bool autoLayout, uiTextFormHost& host);
    ~uiTextAutoLayoutForm() override;

    // Whether exactly one text block is selected, and the mode it was made
    // in.
    static bool QuerySelectedText(KorvaneCadDoc& document, bool& autoLayout);

    bool UpdateControls() override;
    void Apply();
    void Close();

    // vcTextFormLink: what the text entry tool asks.
    bool IsPlainEntry() const override { return !layout_.autoLayout; }
    void SetAnchorPoint(const gePoint2& point) override;
    geBox2 LayoutBox() const override { return layout_.textBox; }
    void CloseAndRestoreToolbox() override;

    // vcSelectionMonitor.
    void OnSelectionChanged() override;
    void OnSelectionTransformed() override;
    void OnSelectionCleared() override;

    const txtAutoLayout& Layout() const { return layout_; }
    QWidget* Control(int id) const;
    // The text block the form edits (one for the whole program); nil when
    // none.
    static const GUID& EditedText();
    // Forgets which font files and stand-in faces were reported, so that
    // they are told again.
    static void ResetReportedFontProblems();

protected:
    bool OnInitDialog() override;

private:
    // The field that took a text beyond the drawing's reach: its place
    // when that lies beyond, else its size.
    QWidget* FieldBeyondReach() const;
    void BuildControls();
    void ReadSettings();
    void WriteSettings() const;
    // Controls to record and back.
    void ReadControls();
    void FillControls();
    void FillOwnFonts();
    void ShowFontType();
    void SelectLastFont();
    bool LoadBlock(txtBlock& block);
    void LoadOlderAttributes(txtBlock& block);
    void TakeSelectionBox();
    void ReportFontProblems() const;
    // Finds the stand-in when the record's face is not installed, and says
    // so once.
    void NoteMissingFace();
    // A length into its edit in the document's units, as the user writes it.
    void ShowLength(QLineEdit* edit, double value) const;
    KorvaneCadDoc* Document() const;

    uiTextFormHost& host_;
    txtAutoLayout layout_;
    QString text_;
    QPlainTextEdit* textEdit_ = nullptr;
    uiFontPreviewCombo* faces_ = nullptr;
    QComboBox* ownFonts_ = nullptr;
    QButtonGroup* fontType_ = nullptr;
    QButtonGroup* justification_ = nullptr;
    QButtonGroup* margins_ = nullptr;
    QComboBox* vertical_ = nullptr;
    QComboBox* horizontal_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* anchorX_ = nullptr;
    QLineEdit* anchorY_ = nullptr;
    QAbstractButton* apply_ = nullptr;
    bool filling_ = false;
    // The loaded text's face that is not installed, and the face the list
    // shows in its place (both empty when the face is installed).
    QString missingFace_;
    QString standInFace_;
};
