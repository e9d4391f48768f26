// The vector texture form: an overlap of 150 %, 0 or -5, a depth of 0 or a
// stepover of -5 is named by Calculate and Guardar (and never cut to 99 %),
// a definition saved with a 6 mm tool halves its lengths for
// a 3 mm tool, a refused file changes nothing, a texture over the material
// without a selection remembers no source vectors, and a field that holds
// no number is named while the slider values read in the user's numbers.

#include "resources/StringTable.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcToolpath.h"
#include "forms/toolpath/uiTextureForm.h"
#include "machining/mcTextureParameterData.h"
#include "tests/support/FileDialogsDouble.h"
#include "util/ProfileSettings.h"
#include "tests/support/UserLocaleScope.h"
#include "util/widgets/uiTextRoom.h"

#include <QLineEdit>
#include <QSlider>
#include <QAbstractButton>
#include <QTest>

using namespace dz::resources;

namespace {

class TextureFixture : public ProjectFixture {
protected:
    std::unique_ptr<uiTextureForm> OpenForm(double toolDiameter)
    {
        auto form = std::make_unique<uiTextureForm>(OpenDocument());
        EXPECT_TRUE(form->Create(nullptr));
        form->SetTool(MakeEndMill(toolDiameter));
        return form;
    }
    static void Type(const uiFormControls& controls, int id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(controls.Find(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    FileDialogsDouble dialogs;
};

} // namespace

// An overlap of 150 %, a depth of 0 or a stepover of -5 greyed Calcular
// and Guardar without a word, and an overlap of -5 was calculated: both
// stay on, name the field, its text and the limit it breaks, and do
// nothing else.
TEST_F(TextureFixture, AValueTheTextureCannotTakeIsNamedByCalculateAndSave)
{
    auto form = OpenForm(6);
    const uiFormControls& c = form->Controls();
    struct Case {
        int field;
        const char* typed;
        const char* said;
    };
    for (const Case k : {Case{uiTextureForm::kOverlap, "150", "El valor de «Solape máximo %» tiene que ser como máximo 99.0: «150»."},
                         Case{uiTextureForm::kOverlap, "-5", "El valor de «Solape máximo %» tiene que ser mayor que cero: «-5»."},
                         Case{uiTextureForm::kOverlap, "0", "«Solape máximo %»"},
                         Case{uiTextureForm::kDepth, "0", "El valor de «Profundidad máxima» tiene que ser mayor que cero: «0»."},
                         Case{uiTextureForm::kStepover, "-5", "El valor de «Paso» tiene que ser mayor que cero: «-5»."}}) {
        SCOPED_TRACE(k.typed);
        const QString shown = c.Text(k.field);
        Type(c, k.field, QString::fromLatin1(k.typed));
        for (const int button : {int{uiTextureForm::kOk}, int{uiTextureForm::kSaveTexture}}) {
            ASSERT_TRUE(c.IsEnabled(button));
            messages.Clear();
            QTest::mouseClick(c.FindButton(button), Qt::LeftButton);
            ASSERT_EQ(messages.Messages().size(), 1u) << button;
            EXPECT_TRUE(messages.Messages()[0].text.contains(QString::fromUtf8(k.said)))
                << messages.Messages()[0].text.toStdString();
        }
        EXPECT_TRUE(c.IsEnabled(uiTextureForm::kLoadTexture));
        EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
        EXPECT_TRUE(dialogs.requests.empty()) << "Guardar asked for a file";
        Type(c, k.field, shown);
    }
}

// Reading the form (as choosing a tool does) rewrote an overlap of 150 %
// as 99 without a word: the field keeps what was typed, for Calcular to
// name.
TEST_F(TextureFixture, AnOverlapAbove99PercentIsNotCutWhenTheFormIsRead)
{
    auto form = OpenForm(6);
    Type(form->Controls(), uiTextureForm::kOverlap, QStringLiteral("150"));
    form->Validate();
    EXPECT_EQ(form->Record().Overlap.GetBaseValue(), 1.5);
    EXPECT_EQ(form->Controls().Text(uiTextureForm::kOverlap), QStringLiteral("150"));
}

TEST_F(TextureFixture, ADefinitionSavedWithA6mmToolHalvesForA3mmToolAndABadFileChangesNothing)
{
    const QString path = install.file(QStringLiteral("Rayado.vtexture"));
    {
        auto six = OpenForm(6);
        dialogs.answers.push_back(path);
        six->OnSaveTexture();
        ASSERT_EQ(six->LastTexturePath(), path);
        // The dialog proposed the installation's default texture first.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].proposed, install.path() + QStringLiteral("/VectorTextures/Predeterminada"));
        EXPECT_EQ(dialogs.requests[0].defaultSuffix, QStringLiteral("vtexture"));
    }
    auto three = OpenForm(3);
    dialogs.answers.push_back(path);
    three->OnLoadTexture();
    EXPECT_EQ(three->Record().Length.GetBaseValue(), 5.0);
    EXPECT_EQ(three->Record().Depth.GetBaseValue(), 2.0);
    EXPECT_EQ(three->Record().Stepover.GetBaseValue(), 1.5);
    EXPECT_EQ(three->Record().Overlap.GetBaseValue(), 0.3);
    EXPECT_EQ(three->Controls().Text(uiTextureForm::kLength), QStringLiteral("5.0"));

    // Units 3: refused, nothing changes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    WriteFile(path, QByteArray(good).replace("Units: 1", "Units: 3"));
    dialogs.answers.push_back(path);
    three->OnLoadTexture();
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, ResourceString(44151));
    EXPECT_EQ(three->Record().Length.GetBaseValue(), 5.0);
    EXPECT_EQ(three->Controls().Text(uiTextureForm::kLength), QStringLiteral("5.0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(good).replace("Units: 1", "Units: 3"));
}

TEST_F(TextureFixture, WithNothingSelectedTheMaterialIsTexturedWithoutSourceVectors)
{
    mcTextureParameterData record;
    record.Length.Set(20, 1, 1);
    record.Stepover.Set(50, 1, 1);
    record.Overlap.Set(0.1, 1, 1);
    record.Depth.Set(1, 1, 1);
    const auto tool = MakeEndMill(3);
    ASSERT_TRUE(uiTextureCalculation::CreateTextureToolpath(&document, FormFeedback(), record, mcToolpathPosData(), tool.get(), nullptr));
    mcToolpath* made = document.ToolpathManager().GetToolpath(0);
    EXPECT_EQ(made->GetEntityGroup(), nullptr);
    EXPECT_EQ(made->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("TextureForm"));
    EXPECT_FALSE(made->Has(QStringLiteral("ToolpathType"), utp_String));
    // Every cut lies on the 300 x 200 material and no deeper than 1.
    made->ComputeBoundingBox();
    const geBox3& box = made->GetBoundingBox();
    EXPECT_GE(box.minX, -1.5);
    EXPECT_LE(box.maxX, 301.5);
    EXPECT_GE(box.minZ, -1.0 - 1e-6);
}

// A shop typed "abc" as the depth: the buttons greyed without a word and
// the slider showed "Profundidad mínima 0.0 mm"; the stepover's "±0.875 mm"
// was cut to "±0.875 mn". Calcular and Guardar now name the field, and the
// slider values show the user's comma, whole in their labels.
TEST_F(TextureFixture, ADepthThatIsNoNumberIsNamedAndTheSliderValuesReadInSpanish)
{
    const UserLocaleScope spanish(UserLocaleScope::Spanish());
    auto form = OpenForm(6);
    form->show();
    const uiFormControls& c = form->Controls();
    Type(c, uiTextureForm::kStepover, QStringLiteral("1,75"));
    static_cast<QSlider*>(c.Find(uiTextureForm::kStepoverSlider))->setValue(100);
    EXPECT_EQ(c.Text(uiTextureForm::kStepoverLabel), QStringLiteral("±0,875 mm"));
    const QWidget* spread = c.Find(uiTextureForm::kStepoverLabel);
    EXPECT_GE(spread->width(), dz::util::TextWidthNeeded(*spread));

    Type(c, uiTextureForm::kDepth, QStringLiteral("abc"));
    EXPECT_TRUE(c.IsEnabled(uiTextureForm::kOk));
    EXPECT_TRUE(c.IsEnabled(uiTextureForm::kSaveTexture));
    EXPECT_EQ(c.Text(uiTextureForm::kDepthLabel), QString());
    for (const int button : {int{uiTextureForm::kOk}, int{uiTextureForm::kSaveTexture}}) {
        messages.Clear();
        QTest::mouseClick(c.FindButton(button), Qt::LeftButton);
        ASSERT_EQ(messages.Messages().size(), 1u) << button;
        EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("«Profundidad máxima»"))) << button;
        EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("«abc»"))) << button;
    }
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    EXPECT_TRUE(dialogs.requests.empty()) << "Guardar asked for a file";
}
