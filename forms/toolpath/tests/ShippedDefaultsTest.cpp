// What a new installation gives the toolpath forms: the committed default
// tool files and texture definitions are what tools/MakeFormDefaults makes,
// every form opened on them starts with tools of kinds it offers, and the
// texture "Predeterminada" loads as the form's own starting values.

#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiKerfexForm.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "forms/toolpath/uiTextureForm.h"
#include "machining/mcTextureParameterData.h"
#include "tools/MakeFormDefaults/FormDefaults.h"
#include "tools/MakeToolDatabase/ShippedTools.h"

#include <algorithm>
#include <functional>

namespace {

// Ends in a slash because callers append a relative path straight onto it.
const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");

// Returns the file's bytes, or an empty array when it can't be opened. A missing file therefore
// shows up as differing bytes in a comparison rather than as an error here.
QByteArray ReadData(const QString& relative)
{
    QFile file(kData + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks both directions: each generated file must match its committed bytes, and the folder must
// hold no file the generator doesn't make.
void ExpectCommittedFolder(const QString& folder, const std::vector<ShippedFile>& made)
{
    // Without this, an empty generator result would match an empty or missing folder. A fatal
    // failure leaves only this helper, so the calling test goes on to its next folder.
    ASSERT_FALSE(made.empty());
    QStringList names;
    for (const ShippedFile& file : made) {
        EXPECT_EQ(ReadData(folder + QStringLiteral("/") + file.name), file.bytes)
            << file.name.toStdString() << ": run tools/MakeFormDefaults again";
        names << file.name;
    }
    // The list comparison depends on order, and the generator's order need not be the name order
    // entryList returns.
    names.sort();
    EXPECT_EQ(QDir(kData + folder).entryList(QDir::Files, QDir::Name), names);
}

// A null tool counts as not offered, so a form that starts without a tool fails the check.
bool Offers(const std::vector<int>& kinds, const mcTool* tool)
{
    return tool != nullptr && std::find(kinds.begin(), kinds.end(), static_cast<int>(tool->GetType())) != kinds.end();
}

class ShippedDefaultsFixture : public ProjectFixture {
protected:
    ShippedDefaultsFixture()
    {
        // The generator supplies only the file names; the bytes come from the committed folder, so
        // the forms are tried on what is in data/Defaults. The files are in place before a test
        // body opens a form.
        for (const ShippedFile& file : MakeDefaultToolFiles(MakeShippedTools()))
            WriteFile(install.path() + QStringLiteral("/Defaults/") + file.name, ReadData("Defaults/" + file.name));
    }
    QString Install() const { return install.path() + QStringLiteral("/"); }
};

} // namespace

TEST(ShippedDefaults, TheCommittedFilesAreTheGeneratorsOutput)
{
    ExpectCommittedFolder(QStringLiteral("Defaults"), MakeDefaultToolFiles(MakeShippedTools()));
    ExpectCommittedFolder(QStringLiteral("VectorTextures"), MakeTexturePresets());
}

TEST_F(ShippedDefaultsFixture, EveryFormStartsWithAToolItOffers)
{
    // The tools returned by open and the entries of kinds run in parallel: kinds[i] lists the
    // types allowed for tool i.
    struct Case {
        const char* form;
        std::function<std::vector<const mcTool*>(const QString&)> open;
        std::vector<std::vector<int>> kinds;
    };
    // Adapts a factory for a form with one tool to the signature of Case::open. It is generic
    // because each factory returns a different form type.
    const auto single = [](auto makeForm) {
        return [makeForm](const QString& install) {
            auto form = makeForm(install);
            EXPECT_TRUE(form->Create(nullptr));
            // The form dies when this lambda returns, so its tool is cloned first. The released
            // pointer belongs to the caller.
            return std::vector<const mcTool*>{form->Tool() ? form->Tool()->Clone(true).release() : nullptr};
        };
    };
    // Nothing is opened while the table is built; each form is created when the loop calls open,
    // and is gone before the next case starts.
    const Case cases[] = {
        {"profile", single([this](const QString&) { return std::make_unique<uiProfileMachineForm>(OpenDocument()); }),
         {uiProfileMachineForm::Kinds()}},
        {"pocket", single([this](const QString&) { return std::make_unique<uiPocketMachineForm>(OpenDocument()); }),
         {uiPocketMachineForm::Kinds()}},
        {"drill", single([this](const QString&) { return std::make_unique<uiDrillForm>(OpenDocument()); }), {uiDrillForm::Kinds()}},
        {"texture", single([this](const QString&) { return std::make_unique<uiTextureForm>(OpenDocument()); }),
         {uiTextureForm::Kinds()}},
        {"quick engrave",
         single([this](const QString& install) { return std::make_unique<uiQuickEngraveDialog>(OpenDocument(), install); }),
         {uiQuickEngraveDialog::Kinds()}},
        {"V-bit carving",
         [this](const QString&) {
             // This form has two tools, so it can't go through single. They are returned V-bit
             // first, then flat, in the order of the kinds below.
             uiKerfexForm form(OpenDocument());
             EXPECT_TRUE(form.Create(nullptr));
             const auto copy = [](const mcTool* tool) { return tool ? tool->Clone(true).release() : nullptr; };
             return std::vector<const mcTool*>{copy(form.VBitTool()), copy(form.FlatTool())};
         },
         {uiKerfexForm::VBitKinds(), uiKerfexForm::FlatToolKinds()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const std::vector<const mcTool*> tools = c.open(Install());
        // Must hold before the loop, which indexes kinds by the position of the tool.
        ASSERT_EQ(tools.size(), c.kinds.size());
        for (std::size_t i = 0; i < tools.size(); ++i) {
            // Takes over the clone released in open, so it is freed whether or not the check
            // passes.
            const std::unique_ptr<const mcTool> owned(tools[i]);
            EXPECT_TRUE(Offers(c.kinds[i], owned.get())) << "tool " << i;
        }
    }
    // Checked once after the loop, so it covers the opening of all the forms together.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ShippedDefaultsFixture, ThePresetPredeterminadaIsTheTextureFormsStartingValues)
{
    const uiTextureReadResult read = uiTextureFile::Parse(ReadData(QStringLiteral("VectorTextures/Predeterminada.vtexture")));
    // Fatal because the definition is dereferenced below.
    ASSERT_TRUE(read.definition);
    // The texture form's default tool, the radius the values are kept for.
    uiTextureForm form(OpenDocument());
    ASSERT_TRUE(form.Create(nullptr));
    ASSERT_TRUE(form.Tool());
    // Default construction provides the reference values, so the test holds no numbers of its own
    // to keep in step.
    const mcTextureParameterData defaults;
    mcTextureParameterData loaded;
    ASSERT_TRUE(uiTextureFile::ApplyTo(*read.definition, form.Tool()->GetRadius(true), loaded));
    EXPECT_DOUBLE_EQ(loaded.Length.GetBaseValue(), defaults.Length.GetBaseValue());
    EXPECT_DOUBLE_EQ(loaded.Depth.GetBaseValue(), defaults.Depth.GetBaseValue());
    EXPECT_DOUBLE_EQ(loaded.Stepover.GetBaseValue(), defaults.Stepover.GetBaseValue());
    EXPECT_DOUBLE_EQ(loaded.Overlap.GetBaseValue(), defaults.Overlap.GetBaseValue());
    EXPECT_EQ(loaded.LengthSlider, defaults.LengthSlider);
    // Every other preset reads too.
    for (const ShippedFile& preset : MakeTexturePresets())
        EXPECT_TRUE(uiTextureFile::Parse(preset.bytes).definition) << preset.name.toStdString();
}
