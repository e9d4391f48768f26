// The text form, the face list and the text tools on the real 2D view,
// offscreen: the form's modes and its edits, Apply with undo, the font
// messages, and clicks and drags of the text-entry, text-editing, zoom and
// holding-tab tools through the view's mouse events.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/EditToolServicesGuard.h"
#include "cad/umUndoManager.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcEditToolServices.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolpathTab.h"
#include "cad/widgets/vcCadView.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtArcText.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtKorvaneFontList.h"
#include "text/txtLine.h"
#include "text/widgets/uiFontPreviewCombo.h"
#include "text/widgets/uiTextAutoLayoutForm.h"
#include "text/widgets/uiTextFormHost.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/UnitFactors.h"
#include "util/widgets/WindowText.h"
#include "resources/StringTable.h"
#include "tests/support/UserLocaleScope.h"
#include "util/widgets/uiNumberFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace dz::util;

namespace {

// Stands in for the owner of the form. It does not own the project it hands out, so whoever sets
// the pointer must keep that project alive for as long as a form may ask for it.
class FormHostDouble : public uiTextFormHost {
public:
    // Read afresh on each call: pointing the field at another project redirects the form, as the
    // missing-font test does with the project it has reopened.
    KorvaneCadDoc* Project() override { return document; }
    void CloseForm() override { ++closes; }
    KorvaneCadDoc* document = nullptr;
    int closes = 0;
};

// Members are destroyed in reverse order, so their order matters: the document is built on docHost
// and must come after it, and the form, which is given the host, comes last and goes first.
struct TextFormFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TestDocumentHost docHost;
    KorvaneCadDoc document{docHost};
    FormHostDouble host;
    // These two files are the installed faces the tests count on: the face list is expected to
    // hold exactly DejaVu Sans and Nimbus Sans, in that order.
    PrivateFontConfig fonts{{DejaVuSansFile(), NimbusSansOtfFile()}};
    std::unique_ptr<uiTextAutoLayoutForm> form;

    // The font list and the record of font problems already told are shared by the whole process.
    // Both are emptied here, or a problem told in one test would stay unsaid in the next and its
    // message count would fail.
    TextFormFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        host.document = &document;
        txtKorvaneFontList::Instance().Clear();
        uiTextAutoLayoutForm::ResetReportedFontProblems();
    }
    ~TextFormFixture() override
    {
        // The form has to go before the font list it shows is emptied. Left to the member's own
        // destruction it would outlive this body, and so the clearing below.
        form.reset();
        txtKorvaneFontList::Instance().Clear();
    }

    // With true the form lays text out in a box of a width and a height, with false at an anchor
    // point. The new form is built before the assignment destroys the one already open, so a test
    // about closing and reopening resets the form first.
    uiTextAutoLayoutForm& Open(bool autoLayout)
    {
        form = std::make_unique<uiTextAutoLayoutForm>(autoLayout, host);
        EXPECT_TRUE(form->Create(nullptr));
        form->show();
        return *form;
    }
    // Looks in the form that is open now, and there must be one. A control fetched earlier dies
    // with its form, so tests fetch it again after reopening.
    QWidget* Control(int id) const { return form->Control(id); }
    bool Enabled(int id) const { return Control(id)->isEnabled(); }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
    // Sends real key presses, so the form reacts as it does to a user. Selecting all first makes
    // the keys replace the old content; an empty text sends no key and would leave the field as it
    // was. An id that is not a line edit is taken to be the plain text edit without a check, so a
    // list's id must not be passed.
    void Type(int id, const QString& text)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
            return;
        }
        auto* plain = static_cast<QPlainTextEdit*>(Control(id));
        plain->selectAll();
        QTest::keyClicks(plain, text);
    }
    QString Text(int id) const { return WindowText(Control(id)); }
    // Gathers the texts anew from all layers, in layer order and then object order, passing over
    // other objects. Ask again after an Apply or an undo instead of keeping the pointers, as the
    // text may be another object by then.
    std::vector<txtBlock*> Blocks()
    {
        std::vector<txtBlock*> blocks;
        for (const auto& layer : document.GetLayerManager().GetLayers()) {
            for (vcCadObject* object : layer->Objects()) {
                if (auto* block = dynamic_cast<txtBlock*>(object))
                    blocks.push_back(block);
            }
        }
        return blocks;
    }
};

// A height of 0 greyed Aplicar without a word: Aplicar waits for a text
// alone, and names a height of 0 or less, with its text, making nothing.
TEST_F(TextFormFixture, PlainTextNeedsATextAndAHeightAndReadsTheUsersDecimalComma)
{
    // Spanish as used in Spain writes the decimal separator as a comma, so that \"12,5\" typed
    // below has to be read as 12.5 and shown again with its comma.
    const UserLocaleScope spanish(QLocale(QLocale::Spanish, QLocale::Spain));
    Open(false);
    EXPECT_FALSE(Enabled(uiTextAutoLayoutForm::kApply));
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Hola"));
    for (const char* height : {"0", "-5"}) {
        Type(uiTextAutoLayoutForm::kHeight, QString::fromLatin1(height));
        ASSERT_TRUE(Enabled(uiTextAutoLayoutForm::kApply)) << height;
        // Emptied before the click, so that the one message counted below can only come from this
        // Apply and not from the height tried before.
        messages.Clear();
        Click(uiTextAutoLayoutForm::kApply);
        ASSERT_EQ(messages.Messages().size(), 1u) << height;
        // The message quotes the height as it was typed, «0» and then «-5», and the next check
        // wants the field's name too.
        EXPECT_TRUE(messages.Messages()[0].text.contains(u'«' + QString::fromLatin1(height) + u'»'))
            << messages.Messages()[0].text.toStdString();
        EXPECT_TRUE(messages.Messages()[0].text.contains(dz::util::FieldName(Control(uiTextAutoLayoutForm::kHeight))));
        EXPECT_TRUE(Blocks().empty());
    }
    Type(uiTextAutoLayoutForm::kHeight, QStringLiteral("12,5"));
    Type(uiTextAutoLayoutForm::kAnchorX, QStringLiteral("10,25"));
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_DOUBLE_EQ(form->Layout().height, 12.5);
    EXPECT_DOUBLE_EQ(form->Layout().anchor.x, 10.25);
    const txtBlock& block = *Blocks().front();
    EXPECT_NEAR(block.GetLine(0)->GetHeight(), 12.5, 1e-9);
    // The box starting at 10.25 shows that the typed anchor reached the geometry itself and not
    // just the form's layout.
    EXPECT_NEAR(block.GetBoundingBox().minX, 10.25, 1e-9);
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Crear texto"));
    EXPECT_EQ(Text(uiTextAutoLayoutForm::kHeight), QStringLiteral("12,5"));
}

// A text the project could not store, its height or its place taking it
// beyond the drawing's reach, said only that no text could be made: the
// field that took it there is named. A box of no width or height, which
// the layout replaced by the selection's own box, is named too.
TEST_F(TextFormFixture, AHeightOrPlaceBeyondTheReachAndABoxOfNoSizeAreNamed)
{
    Open(false);
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Hola"));
    struct Case {
        int field;
        const char* typed;
        const char* said;
    };
    // Each row puts one field out of reach while the other keeps an ordinary value: a height of
    // 1000000 at x 0, then an x of 2000000 with a height of 10. The field named can then only be
    // the one at fault.
    const Case cases[] = {
        {uiTextAutoLayoutForm::kHeight, "1000000", "fuera del alcance del dibujo"},
        {uiTextAutoLayoutForm::kAnchorX, "2000000", "fuera del alcance del dibujo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused Apply makes no text and the form stays open, so the last row's value would
        // still be in its field. Both fields are set back before the value under test is typed
        // over one of them.
        Type(uiTextAutoLayoutForm::kHeight, QStringLiteral("10"));
        Type(uiTextAutoLayoutForm::kAnchorX, QStringLiteral("0"));
        Type(c.field, QString::fromLatin1(c.typed));
        messages.Clear();
        Click(uiTextAutoLayoutForm::kApply);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const QString& text = messages.Messages()[0].text;
        EXPECT_TRUE(text.contains(u'«' + dz::util::FieldName(Control(c.field)) + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        EXPECT_TRUE(Blocks().empty());
    }

    // In box mode the height field is the height of the box. The two loops give four cases, width
    // 0 and -5 with a height of 20, then height 0 and -5 with a width of 50.
    Open(true);
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Hola"));
    for (const int field : {uiTextAutoLayoutForm::kWidth, uiTextAutoLayoutForm::kHeight}) {
        for (const char* typed : {"0", "-5"}) {
            Type(uiTextAutoLayoutForm::kWidth, QStringLiteral("50"));
            Type(uiTextAutoLayoutForm::kHeight, QStringLiteral("20"));
            Type(field, QString::fromLatin1(typed));
            messages.Clear();
            Click(uiTextAutoLayoutForm::kApply);
            ASSERT_EQ(messages.Messages().size(), 1u) << typed;
            const QString& text = messages.Messages()[0].text;
            EXPECT_TRUE(text.contains(u'«' + dz::util::FieldName(Control(field)) + u'»')) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("tiene que ser mayor que cero"))) << text.toStdString();
            EXPECT_TRUE(Blocks().empty());
        }
    }
}

TEST_F(TextFormFixture, ApplyingTwiceReplacesTheSameTextAndOneUndoGoesBackOneVersion)
{
    Open(false);
    // The counter may already have moved while the document and the form were set up, so the test
    // compares differences: three Applies must add exactly 3.
    const int statusUpdates = docHost.selectionUpdates;
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Uno"));
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(Blocks().size(), 1u);
    // A copy of the id is kept, not the pointer, as an Apply may put a new object in the place of
    // the old one. The same id after two more Applies shows that the text was replaced and not
    // joined by others.
    const GUID id = Blocks().front()->GetId();
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Dos"));
    Click(uiTextAutoLayoutForm::kApply);
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Tres"));
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks().front()->GetId(), id);
    EXPECT_EQ(Blocks().front()->GetLine(0)->GetText(), QStringLiteral("Tres"));
    EXPECT_EQ(docHost.selectionUpdates - statusUpdates, 3) << "the status bar shows each new text's size";
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Editar texto"));
    // The versions are Uno, Dos and Tres. One undo must give Dos: Uno would mean the Applies were
    // merged, and no text at all would mean the creation was undone with them.
    document.OnEditUndo();
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks().front()->GetLine(0)->GetText(), QStringLiteral("Dos"));
}

TEST_F(TextFormFixture, EachCommandOpensTheModeASelectedTextWasMadeIn)
{
    Open(true);
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Caja"));
    Click(uiTextAutoLayoutForm::kApply);
    form.reset();
    ASSERT_EQ(Blocks().size(), 1u);
    // Cleared first so that the text is selected exactly once, whatever the Apply left selected;
    // the query answers for a single text.
    document.GetSelection().Clear();
    document.GetSelection().Add(Blocks().front());
    bool autoLayout = false;
    ASSERT_TRUE(uiTextAutoLayoutForm::QuerySelectedText(document, autoLayout));
    EXPECT_TRUE(autoLayout);
    // An older text that says it was laid out at a point.
    BoxFont font;
    auto older = std::make_unique<txtBlock>(QStringLiteral("x"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    // The mode is read from this attribute of the text. The variable still holds true from the
    // query above, so the false expected below must come from the second query.
    older->SetAttributeBool(QStringLiteral("altdAutoLayout"), false);
    txtBlock* raw = older.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(older));
    document.GetSelection().Clear();
    document.GetSelection().Add(raw);
    ASSERT_TRUE(uiTextAutoLayoutForm::QuerySelectedText(document, autoLayout));
    EXPECT_FALSE(autoLayout);
    // With two texts selected there is no single one to take the mode from, and the query answers
    // false.
    document.GetSelection().Add(Blocks().front());
    EXPECT_FALSE(uiTextAutoLayoutForm::QuerySelectedText(document, autoLayout));
}

TEST_F(TextFormFixture, SelectingARectangleMakesItsBoundsTheBoxAndResetsTheStretching)
{
    Open(true);
    // Both lists are moved off their first entry, to 2 and 3, so that the index 0 found at the end
    // proves a reset and is not just the state the form opened in.
    static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kVerticalList))->setCurrentIndex(2);
    static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kHorizontalList))->setCurrentIndex(3);
    auto square = SquareObject(10, 20, 40);
    vcCadObject* raw = square.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
    // Adding to the selection is enough for the open form to follow it. The square has its corner
    // at (10, 20) and a side of 40, so the box runs to 10 + 40 = 50 and 20 + 40 = 60, and the
    // width field shows 50 - 10 = 40.
    document.GetSelection().Add(raw);
    EXPECT_EQ(form->LayoutBox(), geBox2(10, 20, 50, 60));
    EXPECT_EQ(Text(uiTextAutoLayoutForm::kWidth), QStringLiteral("40.0"));
    EXPECT_EQ(static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kVerticalList))->currentIndex(), 0);
    EXPECT_EQ(static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kHorizontalList))->currentIndex(), 0);
}

TEST_F(TextFormFixture, AnOlderTextInMillimetresOpensInAnInchDocumentInInches)
{
    // Puts the document in inches, while the text below says that its numbers are millimetres.
    // Each is divided by 25.4 on opening: the height 25.4 becomes 1, the anchor's x 50.8 becomes 2
    // and its y 76.2 becomes 3.
    document.MaterialBlock().SetUnits(false, false);
    BoxFont font;
    auto older = std::make_unique<txtBlock>(QStringLiteral("x"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    older->SetAttributeBool(QStringLiteral("altdAutoLayout"), false);
    older->SetAttributeBool(QStringLiteral("altdUnitsInMM"), true);
    older->SetAttributeDouble(QStringLiteral("altdTextHeight"), 25.4);
    older->SetAttributeDouble(QStringLiteral("altdAnchorPoint_X"), 50.8);
    // The key ends in a small y, unlike the capital X of the line above. The anchor's y of 3
    // expected below rests on the form finding the value under this very key.
    older->SetAttributeDouble(QStringLiteral("altdAnchorPoint_y"), 76.2);
    older->SetAttributeString(QStringLiteral("altdText"), QStringLiteral("viejo"));
    txtBlock* raw = older.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(older));
    document.GetSelection().Add(raw);
    Open(false);
    EXPECT_NEAR(form->Layout().height, 1.0, 1e-9);
    EXPECT_NEAR(form->Layout().anchor.x, 2.0, 1e-9);
    EXPECT_NEAR(form->Layout().anchor.y, 3.0, 1e-9);
    EXPECT_EQ(static_cast<QPlainTextEdit*>(Control(uiTextAutoLayoutForm::kText))->toPlainText(),
              QStringLiteral("viejo"));
    // Opening on a selected text also makes it the text being edited, known by its id.
    EXPECT_EQ(uiTextAutoLayoutForm::EditedText(), raw->GetId());
}

// The stored form of a drawing object: what a project file keeps of it.
QByteArray StoredBytes(const vcCadObject& object)
{
    // The inner scope ends the archive before the bytes are taken, so that anything it still holds
    // back has been written to the file.
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&object);
    }
    return file.Data();
}

// Compares the first line alone and returns the first match in layer order, or null when there is
// none. A text without a first line is passed over.
txtBlock* FindText(KorvaneCadDoc& document, const QString& text)
{
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        for (vcCadObject* object : layer->Objects()) {
            auto* block = dynamic_cast<txtBlock*>(object);
            if (block && block->GetLine(0) && block->GetLine(0)->GetText() == text)
                return block;
        }
    }
    return nullptr;
}

// A project made where a font is installed, opened where it is missing:
// the texts come back as stored, the text in the missing font is edited in
// fontconfig's stand-in (said once), keeps its font's name, and saving
// loses nothing of the other texts.
TEST_F(TextFormFixture, AProjectWhoseFontIsMissingEditsWithTheStandInSaysSoOnceAndKeepsTheOtherTexts)
{
    TempFolder folder;
    // Makes the texts straight from a layout, without the form, while both fonts are installed.
    // The different y values keep the two apart.
    const auto add = [this](const QString& family, const QString& text, double y) {
        txtAutoLayout layout;
        layout.fontName = family;
        layout.height = 10.0;
        layout.anchor = gePoint2{10.0, y};
        std::unique_ptr<txtBlock> block = layout.CreateTextBlock(text);
        EXPECT_NE(block, nullptr);
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(block));
    };
    add(kDejaVuSans, QStringLiteral("Conservado"), 20.0);
    add(kNimbusSans, QStringLiteral("Hola"), 60.0);
    // Taken before saving, with both fonts present, these bytes are the measure for what is read
    // back later, when one font is missing.
    const QByteArray keptBytes = StoredBytes(*FindText(document, QStringLiteral("Conservado")));
    const QByteArray missingBytes = StoredBytes(*FindText(document, QStringLiteral("Hola")));
    const QString made = folder.file(QStringLiteral("hecho.kfx"));
    ASSERT_TRUE(document.SaveProjectFile(made));

    // This machine has no Nimbus Sans.
    const PrivateFontConfig here({DejaVuSansFile()});
    KorvaneCadDoc opened{docHost};
    ASSERT_TRUE(opened.OnOpenDocument(made));
    txtBlock* kept = FindText(opened, QStringLiteral("Conservado"));
    txtBlock* missing = FindText(opened, QStringLiteral("Hola"));
    ASSERT_TRUE(kept && missing);
    // Equal bytes, for the text in the missing font too, show that loading does not lay a text out
    // again or put another font's name in it.
    EXPECT_EQ(StoredBytes(*kept), keptBytes);
    EXPECT_EQ(StoredBytes(*missing), missingBytes);

    // The host must point at the reopened project, and the text must be selected, before the form
    // opens, since it takes up the selected text as it opens.
    host.document = &opened;
    opened.GetSelection().Add(missing);
    Open(false);
    const auto standInMessages = [this] {
        int count = 0;
        for (const auto& message : messages.Messages())
            count += message.text.contains(QStringLiteral("«Nimbus Sans»")) &&
                     message.text.contains(QStringLiteral("«DejaVu Sans»"));
        return count;
    };
    EXPECT_EQ(standInMessages(), 1);
    EXPECT_EQ(static_cast<uiFontPreviewCombo*>(Control(uiTextAutoLayoutForm::kFaceList))->SelectedFace(),
              kDejaVuSans);
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Chao"));
    Click(uiTextAutoLayoutForm::kApply);
    txtBlock* edited = FindText(opened, QStringLiteral("Chao"));
    ASSERT_NE(edited, nullptr);
    txtAutoLayout editedLayout;
    QString editedText;
    ASSERT_TRUE(editedLayout.Load(edited, editedText));
    EXPECT_EQ(editedLayout.fontName, kNimbusSans);
    form.reset();
    opened.GetSelection().Clear();
    opened.GetSelection().Add(edited);
    Open(false);
    EXPECT_EQ(standInMessages(), 1) << "said once";
    // The form is closed while its project still exists. The reopened project is local to this
    // test, and the form would otherwise live on until the fixture is torn down.
    form.reset();

    const QString resaved = folder.file(QStringLiteral("guardado.kfx"));
    ASSERT_TRUE(opened.SaveProjectFile(resaved));
    KorvaneCadDoc reopened{docHost};
    ASSERT_TRUE(reopened.OnOpenDocument(resaved));
    ASSERT_NE(FindText(reopened, QStringLiteral("Conservado")), nullptr);
    EXPECT_EQ(StoredBytes(*FindText(reopened, QStringLiteral("Conservado"))), keptBytes);
    txtBlock* again = FindText(reopened, QStringLiteral("Chao"));
    ASSERT_NE(again, nullptr);
    // The edited text goes through a save and a load unchanged as well, again with its font
    // missing.
    EXPECT_EQ(StoredBytes(*again), StoredBytes(*edited));
    // Points the host back before the local project is destroyed, so that no dangling pointer is
    // left for the teardown.
    host.document = &document;
}

// Fault: a font file that could not be read was silently unlisted, or gave
// a text without characters.
TEST_F(TextFormFixture, UnreadableFontFilesAreToldOnceAndBuildingWithOneLeavesTheDrawing)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFixtureFont(folder.file(QStringLiteral("bueno.kfont")), QStringLiteral("Trazo")));
    ASSERT_TRUE(WriteFixtureFont(folder.file(QStringLiteral("roto.kfont")), QStringLiteral("Roto")));
    QFile text(folder.file(QStringLiteral("nota.kfont")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("texto");
    text.close();
    // Of the three files the scan refuses just the one holding plain text, which gives one problem
    // here and two fonts in the list below.
    txtKorvaneFontList::Instance().ScanFolder(folder.path(), false);
    ASSERT_EQ(txtKorvaneFontList::Instance().Problems().size(), 1u);

    Open(false);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("nota.kfont")));
    EXPECT_EQ(static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList))->count(), 2);
    form.reset();
    Open(false);
    // Fetched again because the list belongs to the form that was just opened; the earlier one is
    // gone.
    auto* own = static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList));
    EXPECT_EQ(messages.Messages().size(), 1u) << "told once per run";

    // A font whose file went bad after the scan: the text is not made and
    // the message names the file; the drawing stays as it was.
    QFile::remove(folder.file(QStringLiteral("roto.kfont")));
    QFile broken(folder.file(QStringLiteral("roto.kfont")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("roto");
    broken.close();
    // Switches the form to its own fonts; the choice made in their list next counts for the text
    // only in this kind.
    Click(uiTextAutoLayoutForm::kSingleLine);
    static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList))->setCurrentIndex(own->findText("Roto"));
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("AV"));
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_TRUE(messages.Messages()[1].text.startsWith(dz::resources::ResourceString(2408)));
    EXPECT_TRUE(messages.Messages()[1].text.contains(QStringLiteral("roto.kfont")));
    EXPECT_TRUE(Blocks().empty());
    // The refused Apply must not leave an empty undo step behind either.
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 0);

    // The good one writes, a code it lacks becoming a space.
    static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList))->setCurrentIndex(own->findText("Trazo"));
    // The text typed before the failure is still in its field, so changing the font is enough to
    // apply again.
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks().front()->GetLine(0)->GetText(), QStringLiteral("AV"));
}

// "Una línea" picked the first font listed (Cirílica) and the form forgot
// the fonts chosen: the single-line default is Sencilla and each list shows
// the entry last chosen in it; the form always opens with the installed
// faces, and Apply keeps both lists' entries for a later run.
TEST_F(TextFormFixture, SingleLineStartsWithSencillaEachListKeepsItsLastEntryAndTheFormOpensWithFaces)
{
    // Uses the fonts kept in the source tree, as the test looks for Sencilla and Cursiva by name.
    txtKorvaneFontList::Instance().ScanFolder(QStringLiteral(DZ_SOURCE_DIR "/data/Fonts"), false);
    Open(false);
    auto* own = static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList));
    auto* faces = static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kFaceList));
    ASSERT_GE(own->count(), 6);
    ASSERT_GE(faces->count(), 2);
    Click(uiTextAutoLayoutForm::kSingleLine);
    EXPECT_EQ(own->currentText(), QStringLiteral("Sencilla"));

    const int cursive = own->findText(QStringLiteral("Cursiva"));
    ASSERT_GE(cursive, 0);
    own->setCurrentIndex(cursive);
    // Setting the index from code does not make Qt emit activated, which it keeps for a choice by
    // the user. The signal is sent by hand so that the form takes the entry as chosen.
    emit own->activated(cursive);
    Click(uiTextAutoLayoutForm::kTrueType);
    // Takes whichever of the first two faces is not shown now. Finding it again later then proves
    // that the choice was kept, which the default face could not.
    const int otherFace = faces->currentIndex() == 0 ? 1 : 0;
    const QString face = faces->itemText(otherFace);
    faces->setCurrentIndex(otherFace);
    emit faces->activated(otherFace);
    Click(uiTextAutoLayoutForm::kSingleLine);
    EXPECT_EQ(own->currentText(), QStringLiteral("Cursiva"));
    Click(uiTextAutoLayoutForm::kTrueType);
    EXPECT_EQ(faces->currentText(), face);
    // Leaves the form in the single-line kind before it is closed, so that opening with the
    // installed faces cannot be a mere return to the last state.
    Click(uiTextAutoLayoutForm::kSingleLine);

    // Closed with the single-line kind and opened again: the installed
    // faces, with the face chosen; the other list keeps its font.
    form.reset();
    Open(false);
    EXPECT_TRUE(static_cast<QAbstractButton*>(Control(uiTextAutoLayoutForm::kTrueType))->isChecked());
    EXPECT_EQ(static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kFaceList))->currentText(), face);
    Click(uiTextAutoLayoutForm::kSingleLine);
    EXPECT_EQ(static_cast<QComboBox*>(Control(uiTextAutoLayoutForm::kOwnFontList))->currentText(), QStringLiteral("Cursiva"));

    // Applied in the single-line font: the settings hold the last entry of
    // each list, and with the new text no longer selected the next form
    // still opens with the faces.
    Type(uiTextAutoLayoutForm::kText, QStringLiteral("Abierto"));
    Click(uiTextAutoLayoutForm::kApply);
    ASSERT_EQ(Blocks().size(), 1u);
    // The settings keep positions in the lists, not names. The default of -1 matches no position,
    // so a value that was never written fails the check.
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("CreateText"), QStringLiteral("FontIndex"), -1), otherFace);
    EXPECT_EQ(GetProfileIntValue(QStringLiteral("CreateText"), QStringLiteral("KorvaneFontIndex"), -1), cursive);
    form.reset();
    document.ClearSelection();
    Open(false);
    EXPECT_TRUE(static_cast<QAbstractButton*>(Control(uiTextAutoLayoutForm::kTrueType))->isChecked());
}

TEST_F(TextFormFixture, TheFaceListShowsOutlineFacesWithTheirPreviews)
{
    Open(false);
    auto* faces = static_cast<uiFontPreviewCombo*>(Control(uiTextAutoLayoutForm::kFaceList));
    ASSERT_EQ(faces->count(), 2);
    EXPECT_EQ(faces->itemText(0), kDejaVuSans);
    EXPECT_EQ(faces->itemText(1), kNimbusSans);
    // The delegate asks for rows 29 high for the previews, whatever the style option, which is
    // left at its defaults here.
    EXPECT_EQ(faces->itemDelegate()->sizeHint(QStyleOptionViewItem(), faces->model()->index(0, 0)).height(), 29);
    // Arial is not among the two faces. Asking for it must not leave the list without a face:
    // DejaVu Sans is the one selected afterwards.
    faces->SelectFace(QStringLiteral("Arial"));
    EXPECT_EQ(faces->SelectedFace(), kDejaVuSans);
    faces->SelectFace(kNimbusSans);
    EXPECT_EQ(faces->SelectedFace(), kNimbusSans);
    // The function is called on the spot to get the problem as a constant. The path leads to no
    // file, so a reason must come back.
    const txtFontProblem refused = [] {
        txtFontProblem problem;
        dz::text::AddTextFontFile(QStringLiteral("/nonexistent/@Vertical.ttf"), &problem);
        return problem;
    }();
    EXPECT_FALSE(refused.reason.isEmpty());
    // Filling again must replace the entries and not append to them, which would give 4, and the
    // refused file must not have added a face.
    faces->Fill();
    EXPECT_EQ(faces->count(), 2);
}

// ---- The tools on the real view ------------------------------------------------


struct ViewToolsFixture : TextFormFixture {
    vcCadView view;

    ViewToolsFixture()
    {
        view.AttachDocument(&document);
        view.resize(820, 620);
        view.show();
        // A fixed origin and scale put a drawing point on the same pixel in each run. The events
        // still waiting from showing and resizing are then handled before the first click.
        view.SetOriginAndScale(gePoint2{0, 0}, 10.0);
        QCoreApplication::processEvents();
    }
    ~ViewToolsFixture() override
    {
        // The form and the selection are let go while the view is still attached, and the view is
        // detached while the document still exists, which the base fixture destroys later.
        form.reset();
        document.GetSelection().Clear();
        view.AttachDocument(nullptr);
    }

    // The result is a whole pixel of the viewport, so a click lands near the given point and not
    // exactly on it. Checks of a clicked position need a margin or the same conversion there and
    // back.
    QPoint At(const gePoint2& world) const
    {
        const vcPixel p = view.WorldToPixel(world);
        return QPoint(p.x, p.y);
    }
    void Press(const gePoint2& w, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, m, At(w));
    }
    void Move(const gePoint2& w, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Built by hand to state what Qt reports during a drag: no button changed by this event,
        // the left one held down. It is sent at once and not queued, so an event on the stack will
        // do.
        QMouseEvent event(QEvent::MouseMove, At(w), view.viewport()->mapToGlobal(At(w)), Qt::NoButton,
                          Qt::LeftButton, m);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void Release(const gePoint2& w, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, m, At(w));
    }
    // Press and release fall on the same pixel with no move between them, which sets a click apart
    // from a drag.
    void ClickAt(const gePoint2& w, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Press(w, m);
        Release(w, m);
    }
    // "AVA" in DejaVu Sans, 10 high at (20, 20), selected.
    txtBlock* AddSelectedText(const char* text = "AVA")
    {
        txtAutoLayout layout;
        layout.fontName = kDejaVuSans;
        layout.height = 10.0;
        layout.anchor = gePoint2{20, 20};
        std::unique_ptr<txtBlock> block = layout.CreateTextBlock(QString::fromLatin1(text));
        EXPECT_NE(block, nullptr);
        // The pointer is taken before ownership passes to the layer. It is good until an edit
        // replaces the text, so tests read the edited one from the selection.
        txtBlock* raw = block.get();
        document.GetLayerManager().GetActiveLayer()->AddObject(std::move(block));
        document.GetSelection().Add(raw);
        return raw;
    }
};

TEST_F(ViewToolsFixture, AClickWithTheTextEntryToolSetsThePlainTextsAnchor)
{
    Open(false);
    // The tool reaches the form through this service. The function asks the fixture on each call,
    // so it gives the form open at that moment, or null when there is none.
    const ServicesGuard services(Service(&vcEditToolServices::textForm, [this]() -> vcTextFormLink* { return form.get(); }));
    // The test never selects the tool: opening the form has already made it the current one.
    ASSERT_TRUE(document.IsCurrentTool(QStringLiteral("vcTxtEntryTool")));
    ClickAt(gePoint2{30, 40});
    // Turning the point into a pixel and back gives the place the tool really saw, which may
    // differ slightly from (30, 40).
    const gePoint2 clicked = view.PixelToWorld(view.WorldToPixel(gePoint2{30, 40}));
    EXPECT_NEAR(form->Layout().anchor.x, clicked.x, 1e-9);
    EXPECT_NEAR(form->Layout().anchor.y, clicked.y, 1e-9);
    // The field shows the anchor rounded to three decimals while the layout keeps it in full. The
    // fallback of -1 is far from 30, so an unreadable field fails.
    EXPECT_DOUBLE_EQ(dz::util::ReadFieldNumber(Control(uiTextAutoLayoutForm::kAnchorX)).value_or(-1.0),
                     std::round(clicked.x * 1000.0) / 1000.0);
}

TEST_F(ViewToolsFixture, ACharacterClickTightensItAsOneUndoStep)
{
    txtBlock* block = AddSelectedText();
    document.SelectTool(QStringLiteral("vcTextEditTool"));
    // The right half of the V, a quarter of the way up (the arc handles lie
    // in the middle of the text band and above it).
    gePoint2 v;
    block->ForEachPlacement([&](const txtPlacement& p) {
        if (p.character->Code() == 'V')
            v = p.point;
        return true;
    });
    const txtChar& vChar = *block->GetLine(0)->Characters()[1];
    // Both numbers are copied before the click, since the edit may replace the text and the
    // character with it. Index 1 is the V of \"AVA\".
    const double before = vChar.ExtraSpacing();
    const double advance = vChar.Advance();
    ClickAt(v + geVector2{1.0, 2.5});
    auto* edited = dynamic_cast<txtBlock*>(document.GetSelection().GetHead());
    ASSERT_NE(edited, nullptr);
    // One click takes a twentieth of the character's advance off its extra spacing: an advance of
    // 7 would lose 0.35.
    EXPECT_NEAR(edited->GetLine(0)->Characters()[1]->ExtraSpacing(), before - 0.05 * advance, 1e-12);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Kerning del texto"));
    document.OnEditUndo();
    // After the undo the text is looked up in the layer, as its last object, and not through the
    // pointer from before, which the undo may have made stale.
    auto* restored = dynamic_cast<txtBlock*>(document.GetLayerManager().GetActiveLayer()->GetLastObject());
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(restored->GetLine(0)->Characters()[1]->ExtraSpacing(), before, 1e-12);
}

TEST_F(ViewToolsFixture, DraggingTheBendHandleBendsTheTextAsOneStep)
{
    txtBlock* block = AddSelectedText("Hola mundo");
    document.SelectTool(QStringLiteral("vcTextEditTool"));
    ASSERT_TRUE(block->HasArcText());
    // The handle's place is kept as a copy, because the text changes under the drag and the later
    // moves are measured from where it began.
    const gePoint2 handle = block->GetArcText()->GetHandlePoint(txtArcText::kBendUp);
    Press(handle);
    // Several moves, and still one undo step: a step for each move would give a count above 1
    // below. The release comes at the height of the last move.
    for (double dy : {2.0, 6.0, 10.0})
        Move(handle + geVector2{0.0, dy});
    Release(handle + geVector2{0.0, 10.0});
    auto* bent = dynamic_cast<txtBlock*>(document.GetSelection().GetHead());
    ASSERT_NE(bent, nullptr);
    EXPECT_GT(bent->GetArcText()->Radius(), 0.0);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1);
    EXPECT_EQ(document.GetUndoManager().GetUndoDescription(), QStringLiteral("Editar texto"));
}

TEST_F(ViewToolsFixture, ZoomClicksZoomInTwoAndAHalfTimesOrOutWithShift)
{
    document.SelectTool(QStringLiteral("vcZoomTool"));
    const double scale = view.Scale();
    ClickAt(gePoint2{20, 20});
    EXPECT_NEAR(view.Scale(), scale * 2.5, 1e-9);
    ClickAt(gePoint2{20, 20}, Qt::ShiftModifier);
    // Shift multiplies the scale by 0.4, the inverse of 2.5, so the two clicks together bring back
    // the starting scale: 2.5 × 0.4 = 1.
    EXPECT_NEAR(view.Scale(), scale * 2.5 * 0.4, 1e-9);
}

TEST_F(ViewToolsFixture, TabClicksAndDragsEditTabsAndMarkTheDocumentModified)
{
    auto square = SquareObject(10, 10, 30);
    vcCadContour* contour = square.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
    document.GetSelection().Add(contour);
    document.SelectTool(QStringLiteral("vcToolpathTabTool"));
    // Setting up the drawing may have marked the document as modified. The flag is cleared here
    // and again before the drag, so that each edit has to raise it by itself.
    document.SetModifiedFlag(false);
    // The square spans 10 to 40 both ways, so this point is the middle of its lower edge, where
    // there is no tab yet; the click adds one.
    ClickAt(gePoint2{25, 10});
    ASSERT_EQ(contour->GetTabCount(), 1);
    EXPECT_TRUE(document.IsModified());
    document.SetModifiedFlag(false);
    // Pressing on the tab just made takes hold of it, so the count stays at 1 after the drag.
    Press(gePoint2{25, 10});
    Move(gePoint2{30, 10.5});
    // Let go half a unit above the edge, the tab still belongs to the contour. Its x follows the
    // pointer to 32, with a margin because the mouse moves in whole pixels.
    Release(gePoint2{32, 10.5});
    ASSERT_EQ(contour->GetTabCount(), 1);
    EXPECT_NEAR(contour->GetTabs().front()->Position(contour->GetContour()).x, 32.0, 0.2);
    EXPECT_TRUE(document.IsModified());
    // A click on a tab, with no drag, removes it. The position is asked for again as the tab has
    // moved.
    ClickAt(contour->GetTabs().front()->Position(contour->GetContour()));
    EXPECT_EQ(contour->GetTabCount(), 0);
}

} // namespace
