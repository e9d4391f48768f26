/*
 * Runs the tool-box form that makes a text in the drawing or edits the selected one, either fitted
 * into a box or placed at an anchor point. The record layout_ and text_ sits between two sides:
 * LoadBlock fills it from a text, FillControls shows it, ReadControls takes it back, and Apply
 * builds a new text from it. Which text Apply replaces is a program-wide id, nil for a new text.
 * The constructor already attaches the form to the selection, but the controls exist only after
 * OnInitDialog, so the selection handlers check for them first.
 */
#include "text/widgets/uiTextAutoLayoutForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/umBatchUndoRedoState.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/widgets/uiLargeEditDialog.h"
#include "geometry/geDrawingReach.h"
#include "resources/StringTable.h"
#include "text/txtBlock.h"
#include "text/txtFontConfig.h"
#include "text/txtKorvaneFontList.h"
#include "text/txtStrings.h"
#include "text/widgets/uiFontPreviewCombo.h"
#include "text/widgets/uiTextFormHost.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileSettings.h"
#include "util/UnitFactors.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::text;

namespace {

const QString kSection = QStringLiteral("CreateText");
// The default single-line font, the plain Roman strokes; the first listed
// stands in when it is missing.
const QString kDefaultOwnFont = QStringLiteral("Sencilla");
// A new form's box or text height: 12 mm or 1 inch.
constexpr double kDefaultSizeMM = 12.0;
constexpr double kDefaultSizeInch = 1.0;
// The view is repainted around a loaded text with this many pixels.
constexpr int kRepaintMargin = 10;

// Program-wide: the text being edited and the last entry chosen in each
// font list.
GUID& EditedTextId()
{
    // Shared by all instances of the form. LoadBlock and Apply set it; a nil id makes the next
    // Apply add a new text instead of replacing one.
    static GUID id;
    return id;
}
int& LastFaceIndex()
{
    // -1 means no face chosen yet. SelectLastFont checks the index against the list before using
    // it, as the installed faces may have changed since it was saved.
    static int index = -1;
    return index;
}
int& LastOwnFontIndex()
{
    static int index = -1;
    return index;
}
bool& FontProblemsReported()
{
    // Once true, ReportFontProblems stays quiet for later forms too, until
    // ResetReportedFontProblems.
    static bool reported = false;
    return reported;
}
std::set<txtFontSubstitution>& ReportedSubstitutions()
{
    static std::set<txtFontSubstitution> reported;
    return reported;
}

// Radio index 0, 1, 2 is justification 0 (left), 2 (centre), 1 (right).
int JustificationOfRadio(int radio)
{
    // Any other radio value, such as -1 for none checked or a bad number from the profile, falls
    // to left. Radio 1 gives 2 (centre), and RadioOfJustification turns 2 back into 1.
    return radio == 1 ? txtBlock::kCentre : radio == 2 ? txtBlock::kRight : txtBlock::kLeft;
}
int RadioOfJustification(int justification)
{
    return justification == txtBlock::kCentre ? 1 : justification == txtBlock::kRight ? 2 : 0;
}

QLabel* Label(QWidget* parent, const QString& text, int id = kNoControlId)
{
    auto* label = new QLabel(text, parent);
    // Longer texts wrap so that they do not widen the tool box. "Alineación del texto" has exactly
    // 20 characters and stays on one line; "Estiramiento vertical" has 21 and may wrap.
    label->setWordWrap(text.size() > 20);
    if (id != kNoControlId)
        SetControlId(label, id);
    return label;
}

template <class Button>
Button* MakeButton(QWidget* parent, const QString& text, int id)
{
    auto* button = new Button(text, parent);
    SetControlId(button, id);
    return button;
}

} // namespace

// The document may be null, in which case the units come from the program-wide setting and nothing
// is attached. The host is kept by reference and must outlive the form, since the destructor still
// asks it for the project.
uiTextAutoLayoutForm::uiTextAutoLayoutForm(bool autoLayout, uiTextFormHost& host) : host_(host)
{
    SetWantsEmptyToolbox(true);
    KorvaneCadDoc* document = Document();
    const bool metric = document ? document->IsMetric() : IsMetricUnits();
    // Set before ReadSettings, which reads a text height only for the placed mode. The default
    // sizes below must also come first, since they are the fallback for a missing profile entry.
    layout_.autoLayout = autoLayout;
    layout_.anchor = gePoint2{0.0, 0.0};
    layout_.width = layout_.height = metric ? kDefaultSizeMM : kDefaultSizeInch;
    ReadSettings();
    // A new form starts with no text to replace; OnInitDialog sets the id again if a text is
    // selected.
    CreateNilUuid(EditedTextId());
    if (document) {
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    }
}

uiTextAutoLayoutForm::~uiTextAutoLayoutForm()
{
    // Close detaches too, but CloseAndRestoreToolbox does not, so the destructor has to do it for
    // the form to stop watching the selection.
    Detach();
    KorvaneCadDoc* document = Document();
    // The mode is put back only while the text tool is still the current one; a tool picked in the
    // meantime is left as it is.
    if (document && document->IsCurrentTool(QStringLiteral("vcTxtEntryTool")))
        document->SetSelectToolMode(0, 0);
}

KorvaneCadDoc* uiTextAutoLayoutForm::Document() const
{
    // Asked anew at each call and may be null, so callers keep the result in a local and check it.
    return host_.Project();
}

const GUID& uiTextAutoLayoutForm::EditedText()
{
    return EditedTextId();
}

void uiTextAutoLayoutForm::ResetReportedFontProblems()
{
    FontProblemsReported() = false;
    ReportedSubstitutions().clear();
}

bool uiTextAutoLayoutForm::QuerySelectedText(KorvaneCadDoc& document, bool& autoLayout)
{
    vcSelectionList& selection = document.GetSelection();
    // Anything but exactly one selected text returns false and leaves autoLayout as the caller set
    // it.
    auto* block = selection.Count() == 1 ? dynamic_cast<txtBlock*>(selection.GetHead()) : nullptr;
    if (!block)
        return false;
    if (txtAutoLayout::IsStoredIn(block)) {
        txtAutoLayout stored;
        QString text;
        // A stored layout that cannot be loaded counts as a box layout, the same default as for a
        // text without the attribute below.
        autoLayout = stored.Load(block, text) ? stored.autoLayout : true;
    } else {
        autoLayout = block->GetAttributeBool(QStringLiteral("altdAutoLayout"), true, true);
    }
    return true;
}

// ---- Settings -----------------------------------------------------------------

void uiTextAutoLayoutForm::ReadSettings()
{
    // The saved name may belong to the single-line list. No installed face then matches it, and
    // SelectLastFont goes on to the saved face index.
    layout_.fontName = GetProfileStringValue(kSection, QStringLiteral("FontName"), layout_.fontName);
    LastFaceIndex() = GetProfileIntValue(kSection, QStringLiteral("FontIndex"), LastFaceIndex());
    LastOwnFontIndex() = GetProfileIntValue(kSection, QStringLiteral("KorvaneFontIndex"), LastOwnFontIndex());
    // The form starts with the installed faces; each list then shows the
    // entry last chosen in it.
    layout_.useTtfFont = true;
    // The profile holds the radio index, not the justification value; WriteSettings converts the
    // other way. Reading or writing the raw value would swap centre and right.
    layout_.justification =
        JustificationOfRadio(GetProfileIntValue(kSection, QStringLiteral("Justification"), 0));
    const int spacing = GetProfileIntValue(kSection, QStringLiteral("Spacing"), 1);
    // Only 0, 1 and 2 name a margin radio; a stored 5 becomes 1, "Normal".
    layout_.marginSpacing = spacing >= 0 && spacing <= 2 ? spacing : 1;
    if (!layout_.autoLayout)
        layout_.height = GetProfileDouble(kSection, QStringLiteral("TextHeight"), layout_.height);
}

void uiTextAutoLayoutForm::WriteSettings() const
{
    // Apply calls this before the text is built, so the choices are kept even when building it
    // fails.
    WriteProfileStringValue(kSection, QStringLiteral("FontName"), layout_.fontName);
    WriteProfileIntValue(kSection, QStringLiteral("FontIndex"), LastFaceIndex());
    WriteProfileIntValue(kSection, QStringLiteral("KorvaneFontIndex"), LastOwnFontIndex());
    WriteProfileBool(kSection, QStringLiteral("FontBold"), layout_.bold);
    WriteProfileBool(kSection, QStringLiteral("FontItalic"), layout_.italic);
    WriteProfileIntValue(kSection, QStringLiteral("Justification"), RadioOfJustification(layout_.justification));
    WriteProfileIntValue(kSection, QStringLiteral("Spacing"), layout_.marginSpacing);
    // In box mode the height is that of one particular box, so it is not saved over the letter
    // height of the placed mode.
    if (!layout_.autoLayout)
        WriteProfileDouble(kSection, QStringLiteral("TextHeight"), layout_.height);
}

// ---- Controls -------------------------------------------------------------------

void uiTextAutoLayoutForm::ShowLength(QLineEdit* edit, double value) const
{
    KorvaneCadDoc* document = Document();
    SetFieldNumber(edit, value, document ? document->IsMetric() : IsMetricUnits());
}

void uiTextAutoLayoutForm::BuildControls()
{
    // The mode decides which controls exist: width, margins and the two stretch lists in box mode,
    // the anchor fields in placed mode. Code that touches them must test layout_.autoLayout first.
    const bool box = layout_.autoLayout;
    // Three columns: a label, an edit or list, the units word; rows of
    // buttons share the whole width.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    int row = 0;
    // This and the next two helpers share the row counter, so the order of the calls below is the
    // order on the form.
    const auto whole = [&](QWidget* widget) { grid->addWidget(widget, row++, 0, 1, 3); };
    const auto buttons = [&](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        for (QWidget* widget : widgets)
            line->addWidget(widget);
        grid->addLayout(line, row++, 0, 1, 3);
    };
    whole(Label(this, QStringLiteral("Texto"), kTextLabel));
    textEdit_ = new QPlainTextEdit(this);
    SetControlId(textEdit_, kText);
    textEdit_->setMinimumHeight(70);
    whole(textEdit_);
    auto* large = MakeButton<QPushButton>(this, QStringLiteral("Edición mayor..."), kLargeEdit);
    whole(large);

    whole(Label(this, QStringLiteral("Fuente"), kFontLabel));
    auto* trueType = MakeButton<QRadioButton>(this, QStringLiteral("TrueType "), kTrueType);
    auto* singleLine = MakeButton<QRadioButton>(this, QStringLiteral("Una línea"), kSingleLine);
    fontType_ = new QButtonGroup(this);
    // The ids 0 for TrueType and 1 for single-line are what ShowFontType, ReadControls and the
    // click handler test.
    fontType_->addButton(trueType, 0);
    fontType_->addButton(singleLine, 1);
    buttons({trueType, singleLine});
    faces_ = new uiFontPreviewCombo(this);
    SetControlId(faces_, kFaceList);
    ownFonts_ = new QComboBox(this);
    SetControlId(ownFonts_, kOwnFontList);
    // The lists take the tool box's width, whatever their entries' widths.
    for (QComboBox* list : {static_cast<QComboBox*>(faces_), ownFonts_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
        list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Both lists go into the same grid row, and the counter moves on only after the second.
    // ShowFontType shows one of them at a time.
    grid->addWidget(faces_, row, 0, 1, 3);
    grid->addWidget(ownFonts_, row++, 0, 1, 3);
    auto* bold = MakeButton<QCheckBox>(this, QStringLiteral("Negrita"), kBold);
    auto* italic = MakeButton<QCheckBox>(this, QStringLiteral("Cursiva"), kItalic);
    buttons({bold, italic});

    whole(Label(this, QStringLiteral("Alineación del texto"), kJustifyLabel));
    justification_ = new QButtonGroup(this);
    const QString justifyTexts[] = {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")};
    const int justifyIds[] = {kLeft, kCentre, kRight};
    std::vector<QWidget*> radios;
    for (int i = 0; i < 3; ++i) {
        auto* radio = MakeButton<QRadioButton>(this, justifyTexts[i], justifyIds[i]);
        // The id is the radio index that JustificationOfRadio and RadioOfJustification work with,
        // so the order of the texts above is bound to those two functions.
        justification_->addButton(radio, i);
        radios.push_back(radio);
    }
    buttons({radios[0], radios[1], radios[2]});

    const QString units =
        ResourceString((Document() ? Document()->IsMetric() : IsMetricUnits()) ? kStrUnitsMM : kStrUnitsInch);
    const auto sizeRow = [&](const QString& label, QLineEdit* edit, int unitsId) {
        grid->addWidget(Label(this, label), row, 0);
        grid->addWidget(edit, row, 1);
        // The anchor rows pass kNoControlId and so get no units word.
        if (unitsId != kNoControlId)
            grid->addWidget(Label(this, units, unitsId), row, 2);
        ++row;
    };
    // Made in both modes, but it means the box's height in one and the letters' height in the
    // other.
    height_ = new QLineEdit(this);
    SetControlId(height_, kHeight);
    if (box) {
        whole(Label(this, QStringLiteral("Dimensiones de la caja envolvente"), kBoxLabel));
        width_ = new QLineEdit(this);
        SetControlId(width_, kWidth);
        sizeRow(QStringLiteral("Ancho:"), width_, kWidthUnits);
        sizeRow(QStringLiteral("Alto:"), height_, kHeightUnits);
        whole(Label(this, QStringLiteral("Tamaño del margen"), kMarginLabel));
        margins_ = new QButtonGroup(this);
        const QString marginTexts[] = {QStringLiteral("Ninguna"), QStringLiteral("Normal"), QStringLiteral("Ancho")};
        const int marginIds[] = {kNoMargin, kNormalMargin, kWideMargin};
        radios.clear();
        for (int i = 0; i < 3; ++i) {
            auto* radio = MakeButton<QRadioButton>(this, marginTexts[i], marginIds[i]);
            // The id becomes layout_.marginSpacing as it stands, and is also what the profile
            // stores.
            margins_->addButton(radio, i);
            radios.push_back(radio);
        }
        buttons({radios[0], radios[1], radios[2]});
        whole(Label(this, QStringLiteral("Estiramiento vertical"), kVerticalLabel));
        vertical_ = new QComboBox(this);
        SetControlId(vertical_, kVerticalList);
        vertical_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // ReadControls puts the entry's index straight into layout_.verticalConstraint. Reordering
        // the entries would change what existing texts and the layout code understand by that
        // number.
        vertical_->addItems({QStringLiteral("Ninguno"), QStringLiteral("Líneas de espacio para ajustar"),
                             QStringLiteral("Estirar caracteres")});
        whole(vertical_);
        whole(Label(this, QStringLiteral("Estiramiento horizontal"), kHorizontalLabel));
        horizontal_ = new QComboBox(this);
        SetControlId(horizontal_, kHorizontalList);
        horizontal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // As above, the index is the value of layout_.horizontalConstraint; a fifth entry would
        // also need the clamp in FillControls raised.
        horizontal_->addItems({QStringLiteral("Ninguno"), QStringLiteral("Estirar espacios"),
                               QStringLiteral("Estirar kerning"), QStringLiteral("Estirar caracteres")});
        whole(horizontal_);
    } else {
        sizeRow(QStringLiteral("Altura texto:"), height_, kHeightUnits);
        whole(Label(this, QStringLiteral("Punto de anclaje"), kAnchorLabel));
        anchorX_ = new QLineEdit(this);
        SetControlId(anchorX_, kAnchorX);
        anchorY_ = new QLineEdit(this);
        SetControlId(anchorY_, kAnchorY);
        sizeRow(QStringLiteral("X:"), anchorX_, kNoControlId);
        sizeRow(QStringLiteral("Y:"), anchorY_, kNoControlId);
        whole(Label(this, QStringLiteral("(Clic en el dibujo para fijar la posición)")));
    }
    // Edits take the tool box's width rather than their own preference.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->setMinimumWidth(40);
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // The text box is no QLineEdit and is missed by the loop above. It alone takes up spare
    // height.
    textEdit_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    grid->setColumnStretch(1, 1);
    // Made last of the state-dependent controls; UpdateControls tests this pointer and does
    // nothing while it is null.
    apply_ = MakeButton<QPushButton>(this, QStringLiteral("Aplicar"), kApply);
    auto* close = MakeButton<QPushButton>(this, QStringLiteral("Cerrar"), kClose);
    buttons({apply_, close});

    // FillControls sets filling_ while it writes the fields and calls UpdateControls once at its
    // end, so its own changes are not handled one by one.
    connect(textEdit_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            UpdateControls();
    });
    connect(height_, &QLineEdit::textChanged, this, [this] {
        if (!filling_)
            UpdateControls();
    });
    connect(large, &QPushButton::clicked, this, [this] {
        uiLargeEditDialog dialog(this);
        QString text = textEdit_->toPlainText();
        // The large editor works with CR LF line ends while the text box uses plain LF. The text
        // is converted on the way in and back again on acceptance; a cancelled edit changes
        // nothing.
        dialog.SetText(text.replace(u'\n', QStringLiteral("\r\n")));
        if (dialog.exec() != QDialog::Accepted)
            return;
        QString edited = dialog.Text();
        textEdit_->setPlainText(edited.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        UpdateControls();
    });
    // idClicked comes from a user's click and not from setChecked, so ShowFontType can set the
    // radio without ending up here again.
    connect(fontType_, &QButtonGroup::idClicked, this, [this](int id) {
        const bool trueType = id == 0;
        // A click on the radio that is already set must not reset the font.
        if (trueType == layout_.useTtfFont)
            return;
        // The other list shows the entry last chosen in it, never whatever it
        // happens to show first.
        ReadControls();
        // The radio has already turned: the record's font is the one of the
        // list being left, which names no entry of the other list.
        layout_.fontName = trueType ? ownFonts_->currentText() : faces_->SelectedFace();
        layout_.useTtfFont = trueType;
        // Both steps need useTtfFont at its new value: the first shows the matching list, the
        // second picks an entry in it and writes that name back to the layout.
        ShowFontType();
        SelectLastFont();
        UpdateControls();
    });
    // activated is sent for a user's choice but not for setCurrentIndex, so the entries picked by
    // SelectLastFont or FillControls do not overwrite the remembered index.
    connect(ownFonts_, &QComboBox::activated, this, [this](int index) {
        LastOwnFontIndex() = index;
        layout_.fontName = ownFonts_->itemText(index);
    });
    connect(faces_, &QComboBox::activated, this, [this](int index) {
        LastFaceIndex() = index;
        layout_.fontName = faces_->itemText(index);
        // A face the user chooses replaces the missing one.
        missingFace_.clear();
        standInFace_.clear();
    });
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(close, &QPushButton::clicked, this, [this] { Close(); });
}

QWidget* uiTextAutoLayoutForm::Control(int id) const
{
    // Searches all descendants and returns null for an id the current mode has no control for,
    // such as kWidth on a placed text. Bold and italic exist in both modes, which is why the
    // callers here use them unchecked.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

void uiTextAutoLayoutForm::FillOwnFonts()
{
    ownFonts_->clear();
    for (const txtKorvaneFontInfo& entry : txtKorvaneFontList::Instance().Entries()) {
        // Entries of kind 0 are left out, so a row of this list is not an index into Entries().
        // The remembered index is a row of the list.
        if (entry.kind != 0)
            ownFonts_->addItem(entry.name);
    }
}

void uiTextAutoLayoutForm::ShowFontType()
{
    // Only shows and enables; the entry is chosen by SelectLastFont or FillControls. Bold and
    // italic apply to TrueType faces alone.
    const bool trueType = layout_.useTtfFont;
    fontType_->button(trueType ? 0 : 1)->setChecked(true);
    faces_->setVisible(trueType);
    ownFonts_->setVisible(!trueType);
    Control(kBold)->setEnabled(trueType);
    Control(kItalic)->setEnabled(trueType);
}

void uiTextAutoLayoutForm::SelectLastFont()
{
    if (layout_.useTtfFont && !missingFace_.isEmpty() && layout_.fontName == missingFace_) {
        faces_->SelectFace(standInFace_);
        return;
    }
    // An empty name counts as not found, so the search moves on to the remembered entry.
    const auto find = [](const QComboBox& list, const QString& name) {
        return name.isEmpty() ? -1 : list.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    };
    if (layout_.useTtfFont) {
        // Tried in turn: the layout's name, the last chosen row, the default family, the first
        // row. With 5 faces listed and a remembered row 7, the row is out of range and the default
        // family is looked up. An empty list leaves -1.
        int index = find(*faces_, layout_.fontName);
        if (index < 0 && LastFaceIndex() >= 0 && LastFaceIndex() < faces_->count())
            index = LastFaceIndex();
        if (index < 0)
            index = faces_->findText(DefaultTrueTypeFamily(), Qt::MatchExactly);
        if (index < 0 && faces_->count() > 0)
            index = 0;
        faces_->setCurrentIndex(index);
        // The layout takes over the name actually shown, which may differ from the one it came
        // with.
        layout_.fontName = faces_->SelectedFace();
        return;
    }
    int index = find(*ownFonts_, layout_.fontName);
    if (index < 0 && LastOwnFontIndex() >= 0 && LastOwnFontIndex() < ownFonts_->count())
        index = LastOwnFontIndex();
    if (index < 0)
        index = ownFonts_->findText(kDefaultOwnFont, Qt::MatchExactly);
    if (index < 0 && ownFonts_->count() > 0)
        index = 0;
    ownFonts_->setCurrentIndex(index);
    layout_.fontName = index >= 0 ? ownFonts_->itemText(index) : QString();
}

void uiTextAutoLayoutForm::FillControls()
{
    filling_ = true;
    // A copy, because replace changes the string in place and text_ must keep its CR LF line ends.
    QString shown = text_;
    textEdit_->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ShowFontType();
    if (layout_.useTtfFont)
        faces_->SelectFace(!missingFace_.isEmpty() && layout_.fontName == missingFace_ ? standInFace_
                                                                                       : layout_.fontName);
    else
        ownFonts_->setCurrentIndex(ownFonts_->findText(layout_.fontName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    static_cast<QCheckBox*>(Control(kBold))->setChecked(layout_.bold);
    static_cast<QCheckBox*>(Control(kItalic))->setChecked(layout_.italic);
    justification_->button(RadioOfJustification(layout_.justification))->setChecked(true);
    ShowLength(height_, layout_.height);
    if (layout_.autoLayout) {
        ShowLength(width_, layout_.width);
        // LoadOlderAttributes takes these numbers from the text unchecked. The clamp matters most
        // here, because button() returns null for an unknown id; a stored 7 selects the last
        // radio.
        margins_->button(std::clamp(layout_.marginSpacing, 0, 2))->setChecked(true);
        vertical_->setCurrentIndex(std::clamp(layout_.verticalConstraint, 0, 2));
        horizontal_->setCurrentIndex(std::clamp(layout_.horizontalConstraint, 0, 3));
    } else {
        // An invalid anchor is shown as 0, 0, which the next ReadControls then takes as a real
        // point.
        const gePoint2 anchor = layout_.anchor.IsInvalid() ? gePoint2{0.0, 0.0} : layout_.anchor;
        ShowLength(anchorX_, anchor.x);
        ShowLength(anchorY_, anchor.y);
    }
    filling_ = false;
    // Has to run here, as the change signals were ignored while filling_ was set.
    UpdateControls();
}

void uiTextAutoLayoutForm::ReadControls()
{
    // Takes every field into layout_ and text_, with line ends turned into CR LF. It refuses
    // nothing: a length that cannot be read becomes 0, so Apply checks the fields before calling
    // it.
    QString text = textEdit_->toPlainText();
    text_ = text.replace(u'\n', QStringLiteral("\r\n"));
    // No radio checked gives -1 and counts as TrueType.
    layout_.useTtfFont = fontType_->checkedId() != 1;
    layout_.fontName = layout_.useTtfFont ? faces_->SelectedFace()
                                          : (ownFonts_->currentIndex() >= 0 ? ownFonts_->currentText() : QString());
    // The stand-in still shown keeps the text in its own font's name.
    if (layout_.useTtfFont && !missingFace_.isEmpty() && layout_.fontName == standInFace_)
        layout_.fontName = missingFace_;
    layout_.bold = static_cast<QCheckBox*>(Control(kBold))->isChecked();
    layout_.italic = static_cast<QCheckBox*>(Control(kItalic))->isChecked();
    // checkedId is -1 when nothing is checked; max turns that into the first radio. The lists
    // further down use the same guard.
    layout_.justification = JustificationOfRadio(std::max(justification_->checkedId(), 0));
    layout_.height = ReadFieldNumber(height_).value_or(0.0);
    if (layout_.autoLayout) {
        layout_.width = ReadFieldNumber(width_).value_or(0.0);
        // A typed size keeps the box's centre. A box from 0, 0 to 10, 4 has its centre at 5, 2; a
        // width of 20 with height 4 makes it run from -5, 0 to 15, 4. The height is read before
        // this for that reason.
        if (layout_.width > 0.0 && layout_.height > 0.0 && !layout_.textBox.IsEmpty()) {
            const gePoint2 centre = layout_.textBox.Centre();
            layout_.textBox = geBox2(centre.x - layout_.width / 2.0, centre.y - layout_.height / 2.0,
                                     centre.x + layout_.width / 2.0, centre.y + layout_.height / 2.0);
        }
        layout_.marginSpacing = std::max(margins_->checkedId(), 0);
        layout_.verticalConstraint = std::max(vertical_->currentIndex(), 0);
        layout_.horizontalConstraint = std::max(horizontal_->currentIndex(), 0);
    } else {
        const std::optional<double> x = ReadFieldNumber(anchorX_);
        const std::optional<double> y = ReadFieldNumber(anchorY_);
        // One unreadable coordinate drops the other as well, so the anchor is never half old and
        // half new.
        layout_.anchor = x && y ? gePoint2{*x, *y} : gePoint2{};
    }
}

bool uiTextAutoLayoutForm::UpdateControls()
{
    // The selection handlers can get here before the controls are built.
    if (!apply_)
        return true;
    // Whatever the height holds: pressed, Aplicar names a height it cannot
    // take, where a greyed button would not say what is wrong.
    apply_->setEnabled(!textEdit_->toPlainText().isEmpty());
    return true;
}

// ---- Opening ----------------------------------------------------------------------

bool uiTextAutoLayoutForm::OnInitDialog()
{
    // The order matters: the controls must exist before anything is shown, and the own fonts must
    // be listed before LoadBlock or SelectLastFont looks up a name in them.
    BuildControls();
    faces_->SetPreviewHeight(kPreviewHeight, true);
    KorvaneCadDoc* document = Document();
    if (document)
        document->SelectTool(QStringLiteral("vcTxtEntryTool"));
    FillOwnFonts();
    // Gives a new text its box; LoadBlock starts from a copy of this layout when the selection is
    // a text.
    TakeSelectionBox();
    bool loaded = false;
    if (document) {
        vcSelectionList& selection = document->GetSelection();
        if (selection.Count() == 1) {
            if (auto* block = dynamic_cast<txtBlock*>(selection.GetHead()))
                loaded = LoadBlock(*block);
        }
    }
    // Also reached when the selected text's stored layout cannot be read; the form then opens as
    // for a new text. A successful LoadBlock has already filled the controls.
    if (!loaded) {
        SelectLastFont();
        if (layout_.autoLayout && !layout_.textBox.IsEmpty()) {
            layout_.width = layout_.textBox.XLength();
            layout_.height = layout_.textBox.YLength();
        }
        FillControls();
    }
    ReportFontProblems();
    return utTaskPanelDlg::OnInitDialog();
}

void uiTextAutoLayoutForm::TakeSelectionBox()
{
    KorvaneCadDoc* document = Document();
    if (!document)
        return;
    const vcSelectionList& selection = document->GetSelection();
    // An empty selection, or one without extent, falls back to the material's rectangle, so a new
    // text fits the whole sheet.
    const geBox2 bounds = selection.IsEmpty() ? geBox2() : selection.GetBoundingBox();
    layout_.textBox = bounds.IsEmpty() ? document->GetMaterialRect() : bounds;
}

void uiTextAutoLayoutForm::ReportFontProblems() const
{
    // The flag is set only once there is something to report, so a form opened while the list is
    // empty does not silence later ones.
    if (FontProblemsReported())
        return;
    const std::vector<txtFontProblem>& problems = txtKorvaneFontList::Instance().Problems();
    if (problems.empty())
        return;
    FontProblemsReported() = true;
    QString list;
    // The message is put together as HTML with line breaks, so each reason is escaped to keep
    // characters such as < visible.
    for (const txtFontProblem& problem : problems)
        list += QStringLiteral("<br>") + problem.reason.toHtmlEscaped();
    MessageBoxText(ResourceString(kStrUnusableFonts).arg(list), MB_OK | MB_ICONEXCLAMATION);
}

void uiTextAutoLayoutForm::NoteMissingFace()
{
    missingFace_.clear();
    standInFace_.clear();
    if (!layout_.useTtfFont || layout_.fontName.isEmpty() ||
        FindInstalledFace(layout_.fontName, layout_.bold, layout_.italic))
        return;
    const std::optional<txtFaceMatch> standIn = FindSubstituteFace(layout_.fontName, layout_.bold, layout_.italic);
    if (!standIn)
        return;
    missingFace_ = layout_.fontName;
    standInFace_ = standIn->family;
    const txtFontSubstitution substitution{missingFace_, standInFace_};
    // insert reports true only for a pair not yet in the set, which keeps the message to once per
    // pair.
    if (ReportedSubstitutions().insert(substitution).second)
        MessageBoxText(FontSubstitutionText({substitution}), MB_OK | MB_ICONINFORMATION);
}

// ---- Loading a text ------------------------------------------------------------

bool uiTextAutoLayoutForm::LoadBlock(txtBlock& block)
{
    // The form's mode wins over the stored one, because the controls were built for it and those
    // of the other mode do not exist.
    const bool mode = layout_.autoLayout;
    // Loading goes into a copy, so a failed Load returns with layout_, text_ and the edited id
    // unchanged.
    txtAutoLayout loaded = layout_;
    QString text;
    if (txtAutoLayout::IsStoredIn(&block)) {
        if (!loaded.Load(&block, text))
            return false;
        loaded.autoLayout = mode;
        // The stored box and anchor are those the text was laid out with; the matrix holds what
        // was done to it since. A box from 0 to 10 in X moved by 5 becomes 5 to 15.
        if (block.HasMatrix()) {
            const geMatrix3& m = block.GetMatrix();
            if (mode && !loaded.textBox.IsEmpty()) {
                geBox2 box;
                box.Merge(m * loaded.textBox.BLC());
                box.Merge(m * loaded.textBox.TRC());
                loaded.textBox = box;
            } else if (!mode && !loaded.anchor.IsInvalid()) {
                loaded.anchor = m * loaded.anchor;
                // The difference of two mapped points drops the matrix's shift and keeps its
                // scale: height 12 under a scale of 2 and a move of 30 gives 24. A matrix that
                // flattens the height to 0 leaves the stored one.
                const double height = (m * gePoint2{0.0, loaded.height} - m * gePoint2{0.0, 0.0}).Length();
                if (height > 0.0)
                    loaded.height = height;
            }
        }
        layout_ = loaded;
        text_ = text;
    } else {
        LoadOlderAttributes(block);
    }
    // From here on Apply replaces this text.
    EditedTextId() = block.GetId();
    NoteMissingFace();
    // Only a layout without a width takes its size from the box; a width above 0 is kept together
    // with its height.
    if (layout_.autoLayout && !layout_.textBox.IsEmpty() && layout_.width <= 0.0) {
        layout_.width = layout_.textBox.XLength();
        layout_.height = layout_.textBox.YLength();
    }
    FillControls();
    if (KorvaneCadDoc* document = Document()) {
        if (vcDrawingView* view = document->GetCadView()) {
            // Without a box there is no area to limit the repaint to, so the whole view is
            // redrawn.
            if (layout_.textBox.IsEmpty())
                view->InvalidateView(true);
            else
                view->InvalidateBox(layout_.textBox, kRepaintMargin);
        }
    }
    return true;
}

void uiTextAutoLayoutForm::LoadOlderAttributes(txtBlock& block)
{
    // Lengths are stored in the units of the time and converted to the document's. Stored in mm
    // and shown in inches, 25.4 becomes 1. Without the units attribute the document's own units
    // are assumed and the factor is 1.
    const bool metric = Document() ? Document()->IsMetric() : IsMetricUnits();
    const bool storedInMM = block.GetAttributeBool(QStringLiteral("altdUnitsInMM"), metric, false);
    const double factor = storedInMM == metric ? 1.0 : (storedInMM ? kInchPerMm : kMmPerInch);
    const auto length = [&](const char* name, double value) {
        return block.GetAttributeDouble(QString::fromLatin1(name), value, false) * factor;
    };
    layout_.justification =
        JustificationOfRadio(block.GetAttributeInt(QStringLiteral("altdJustifyRadioIndex"), 0, false));
    // Without a font name the layout keeps its current font and its type; the two are changed
    // together or not at all.
    const QString font = block.GetAttributeString(QStringLiteral("altdFontName"), QString(), false);
    if (!font.isEmpty()) {
        layout_.fontName = font;
        layout_.useTtfFont = block.GetAttributeBool(QStringLiteral("altdIsTrueTypeFont"), true, false);
    }
    layout_.bold = block.GetAttributeBool(QStringLiteral("altdFontBold"), false, false);
    layout_.italic = block.GetAttributeBool(QStringLiteral("altdFontItalic"), false, false);
    text_ = block.GetAttributeString(QStringLiteral("altdText"), QString(), false);
    const auto place = [&block](const gePoint2& p) { return block.HasMatrix() ? block.GetMatrix() * p : p; };
    if (layout_.autoLayout) {
        layout_.marginSpacing = block.GetAttributeInt(QStringLiteral("altdSpacingRadioIndex"), 1, false);
        layout_.verticalConstraint = block.GetAttributeInt(QStringLiteral("altdVerticalRadioIndex"), 0, false);
        layout_.horizontalConstraint = block.GetAttributeInt(QStringLiteral("altdHorizontalRadioIndex"), 0, false);
        // Merging both mapped corners gives a proper box even when the matrix mirrors the text and
        // swaps their order.
        geBox2 box;
        box.Merge(place(gePoint2{length("altdTextBoxBLC_X", 0.0), length("altdTextBoxBLC_Y", 0.0)}));
        box.Merge(place(gePoint2{length("altdTextBoxTRC_X", 0.0), length("altdTextBoxTRC_Y", 0.0)}));
        layout_.textBox = box;
        layout_.width = box.XLength();
        layout_.height = box.YLength();
    } else {
        layout_.anchor = place(gePoint2{length("altdAnchorPoint_X", 0.0), length("altdAnchorPoint_y", 0.0)});
        layout_.height = length("altdTextHeight", layout_.height);
    }
}

// ---- Apply and close --------------------------------------------------------------

void uiTextAutoLayoutForm::Apply()
{
    // Comes before ReadControls, which would quietly turn an unreadable length into 0.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    // The height of a text placed at a point is its letters' height; a
    // text laid out in a box takes the box's width and height.
    if (RefuseFieldNotAboveZero(*height_) || (layout_.autoLayout && RefuseFieldNotAboveZero(*width_)))
        return;
    ReadControls();
    KorvaneCadDoc* document = Document();
    if (!document)
        return;
    if (text_.isEmpty()) {
        MessageBoxById(kStrNoText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Stops an unusable height or anchor before the settings are written and the text is built.
    if (!layout_.autoLayout && (!(layout_.height > 0.0) || layout_.anchor.IsInvalid()))
        return;
    WriteSettings();
    const txtAutoLayout layout = layout_;
    const QString text = text_;
    txtBuildReport report;
    std::unique_ptr<txtBlock> block = layout.CreateTextBlock(text, &report);
    if (!block && report.beyondReach) {
        // Nothing in the drawing has changed yet, and the edited id stays, so the user can correct
        // the field and press Aplicar again.
        RefuseFieldBeyondReach(*FieldBeyondReach(), kDrawingReach);
        return;
    }
    if (!block) {
        QString message = ResourceString(kStrFailedToCreateText);
        if (!report.error.isEmpty())
            message += QStringLiteral("\n\n") + report.error;
        MessageBoxText(message, MB_OK | MB_ICONEXCLAMATION);
        // The link to the edited text is dropped, so a later Apply adds a new text beside it
        // instead of replacing it.
        CreateNilUuid(EditedTextId());
        return;
    }
    vcCadLayerManager& layers = document->GetLayerManager();
    vcCadLayer* layer = layers.GetActiveLayer();
    if (!layer) {
        MessageBoxById(kStrNoActiveLayer, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    vcSelectionList& selection = document->GetSelection();
    const auto push = [document](std::unique_ptr<umUndoRedoState> state) {
        return document->AddUndoState(std::move(state));
    };
    std::optional<umUndoBatch> batch;
    int undoText = kStrCreateText;
    // Looked up by id at each Apply instead of keeping a pointer: a text deleted in the meantime
    // gives null, and a new one is made on the active layer.
    vcCadObject* old = IsNilUuid(EditedTextId()) ? nullptr : layers.FindObjectById(EditedTextId());
    vcCadLayer* oldLayer = old ? layers.GetLayerWithId(old->GetLayerId()) : nullptr;
    if (old && oldLayer) {
        // An edited text goes back to its own layer, whichever layer is active.
        layer = oldLayer;
        undoText = kStrEditText;
        // The batch joins the delete and create states into one undo step. A new text pushes a
        // single state and needs none.
        batch.emplace(push, undoText);
        // Deselected while it still exists, so the selection is not left pointing at an object
        // taken off its layer.
        if (old->IsSelected())
            selection.Remove(old, false);
        // Has to be made while the old text is still on its layer.
        push(std::make_unique<umVectorDeleteState>(undoText, *old));
        std::unique_ptr<vcCadObject> removed = layer->RemoveObject(old);
        // The new text takes over the old id, so whatever refers to it by id still finds it. The
        // old object is owned by removed and ends with this block; old must not be used after it.
        block->SetId(removed->GetId());
    }
    // Otherwise a text added to a hidden layer would not be seen.
    if (!layer->IsVisible())
        layer->SetVisible(true);
    // Taken before the move, after which block is empty. The layer owns the text from then on.
    txtBlock* added = block.get();
    layer->AddObject(std::move(block));
    push(std::make_unique<umVectorCreateState>(undoText, *added));
    if (batch)
        batch->Close();
    selection.Clear();
    selection.Add(added);
    document->UpdateSelectionStatus();
    document->RedrawView();
    // Set after the selection calls, because OnSelectionCleared makes the id nil.
    EditedTextId() = added->GetId();
    if (!report.leftOut.empty()) {
        QString codes;
        for (int code : report.leftOut) {
            // Codes above 65535 need two UTF-16 units, so each goes through fromUcs4 and not a
            // single QChar. The space after the last one is trimmed below.
            const char32_t c = static_cast<char32_t>(code);
            codes += QString::fromUcs4(&c, 1) + u' ';
        }
        MessageBoxText(ResourceString(kStrCharactersLeftOut).arg(codes.trimmed()), MB_OK | MB_ICONINFORMATION);
    }
}

QWidget* uiTextAutoLayoutForm::FieldBeyondReach() const
{
    // Names the field to blame after the builder reported a text beyond reach. In a box, the width
    // if it is over the limit, else the height. For a placed text, X is tested first, then Y; with
    // both in reach, the letters' height remains. It relies on Apply having just read the
    // controls.
    if (layout_.autoLayout)
        return layout_.width > kDrawingReach ? width_ : height_;
    if (!WithinDrawingReach(layout_.anchor.x))
        return anchorX_;
    return WithinDrawingReach(layout_.anchor.y) ? height_ : anchorY_;
}

void uiTextAutoLayoutForm::Close()
{
    // Detached first, so selection changes during closing no longer reach the form.
    Detach();
    host_.CloseForm();
}

void uiTextAutoLayoutForm::CloseAndRestoreToolbox()
{
    host_.CloseForm();
}

void uiTextAutoLayoutForm::SetAnchorPoint(const gePoint2& point)
{
    // A box layout has no anchor fields, so a point picked in the drawing is ignored there.
    if (layout_.autoLayout || point.IsInvalid())
        return;
    // Takes in what the user has typed so far; FillControls rewrites every field from the record
    // and would otherwise bring back old values.
    ReadControls();
    layout_.anchor = point;
    FillControls();
}

// ---- Selection ----------------------------------------------------------------------

void uiTextAutoLayoutForm::OnSelectionChanged()
{
    KorvaneCadDoc* document = Document();
    // textEdit_ is still null between the constructor's Attach and OnInitDialog.
    if (!document || !textEdit_)
        return;
    vcSelectionList& selection = document->GetSelection();
    txtBlock* block = selection.Count() == 1 ? dynamic_cast<txtBlock*>(selection.GetHead()) : nullptr;
    if (block) {
        LoadBlock(*block);
    } else {
        textEdit_->textCursor().removeSelectedText();
        const geBox2 bounds = selection.IsEmpty() ? geBox2() : selection.GetBoundingBox();
        if (!bounds.IsEmpty()) {
            // Must come before the new box is set: it keeps the typed text and font, but it also
            // resizes textBox around its old centre.
            ReadControls();
            layout_.textBox = bounds;
            layout_.width = bounds.XLength();
            // A placed text keeps its letter height; the selection's height would be wrong for it.
            layout_.height = layout_.autoLayout ? bounds.YLength() : layout_.height;
            // Both stretches go back to 0, "Ninguno", for the new box.
            layout_.verticalConstraint = 0;
            layout_.horizontalConstraint = 0;
            FillControls();
        }
    }
    UpdateControls();
}

void uiTextAutoLayoutForm::OnSelectionTransformed()
{
    KorvaneCadDoc* document = Document();
    if (!document || !textEdit_)
        return;
    vcSelectionList& selection = document->GetSelection();
    // A moved or scaled text is loaded again, so the fields show its box or anchor as its matrix
    // now places it. Unlike in OnSelectionChanged, the bounds of other objects are not taken.
    if (auto* block = selection.Count() == 1 ? dynamic_cast<txtBlock*>(selection.GetHead()) : nullptr)
        LoadBlock(*block);
    else
        textEdit_->textCursor().removeSelectedText();
    UpdateControls();
}

void uiTextAutoLayoutForm::OnSelectionCleared()
{
    // Nothing is selected any more, so the next Apply makes a new text. The font, sizes and other
    // choices in layout_ stay for it.
    CreateNilUuid(EditedTextId());
    // A new text is made in the face the list shows.
    missingFace_.clear();
    standInFace_.clear();
    if (textEdit_)
        textEdit_->clear();
    UpdateControls();
}
