// The script's HTML_Dialog with a recording host in place of the web view:
// declarations, the values before and after OK and Cancel, the messages of
// undeclared ids (plain text in the rich-text box), and the size.

#include "scripting/luaHTML_Dialog.h"
#include "scripting/tests/BindingTestTable.h"
#include "util/MessageBoxes.h"

namespace {

// Records what it was shown and answers as the user would: OK after
// writing `typed` into the fields, or Cancel.
class RecordingDialogHost : public luaHTML_DialogHost {
public:
    // Registers itself and keeps the host it displaced. previous_ is declared last, so the other
    // members already hold their initial values when the registration happens.
    RecordingDialogHost() : previous_(dz::scripting::SetHTML_DialogHost(this)) {}
    // Puts the displaced host back, so hosts must be destroyed in the reverse order of their
    // creation.
    ~RecordingDialogHost() override { dz::scripting::SetHTML_DialogHost(previous_); }

    // Copies what the test checks, because the dialog is created by the script and the checks run
    // after the script has returned.
    bool Show(luaHTML_Dialog& dialog) override
    {
        page = dialog.Page();
        width = dialog.Width();
        height = dialog.Height();
        labels = dialog.labels.size();
        // Cancel leaves before any field is written, but after the page and size are recorded, so
        // a cancelled run can still be checked for its size.
        if (!ok)
            return false;
        for (auto& field : dialog.texts)
            if (field.id == QStringLiteral("nombre"))
                field.value = QStringLiteral("Tecleado");
        // Flipping makes the answer differ from the declared value: 'marcas' is declared true and
        // reads false after OK.
        for (auto& field : dialog.checkBoxes)
            field.value = !field.value;
        return true;
    }

    bool ok = true;
    QString page;
    int width = 0;
    int height = 0;
    std::size_t labels = 0;

private:
    luaHTML_DialogHost* previous_;
};

// Prepended to a snippet, so each one starts from a freshly declared dialog. Lua halves the
// doubled backslashes of the path.
const std::string kDialog = R"lua(
local d = HTML_Dialog('C:\\Scripts\\forma.html', 0, 400.7)
d:AddLabelField('titulo', '<b>Hola</b>')
d:AddTextField('nombre', 'Uno')
d:AddDoubleField('radio', 2.5)
d:AddIntegerField('cantidad', 3)
d:AddCheckBox('marcas', true)
d:AddRadioGroup('modo', 2)
)lua";

TEST(HTMLDialogBinding, DeclarationsAndValuesBeforeAndAfterTheUsersAnswer)
{
    utRecordingMessageSink sink;
    RecordingDialogHost host;
    ScriptState state;
    // Ids are case-sensitive and shared by all kinds of field: 'Nombre' is new beside 'nombre',
    // but a number field named 'nombre' is refused. Empty and nil ids are refused too. The
    // fraction of 2.9 is dropped, giving 2.
    ExpectSnippets(state, {
        {kDialog + "return d:AddTextField('nombre', 'Dos'), d:GetTextField('nombre'), d:AddTextField('Nombre', nil), "
                   "d:GetTextField('Nombre'), d:AddCheckBox('', true), d:AddLabelField(nil, 'x'), d:AddDoubleField('nombre', 1)",
         "false, Uno, true, , false, false, true"},
        {kDialog + "return d:ShowDialog(), d:GetTextField('nombre'), d:GetCheckBox('marcas'), "
                   "d:GetRadioIndex('modo'), d:GetDoubleField('radio'), d:GetIntegerField('cantidad')",
         "true, Tecleado, false, 2, 2.5, 3"},
        {kDialog + "d:AddRadioGroup('ninguno', 0) return d:GetRadioIndex('ninguno'), d:AddIntegerField('n', 2.9), "
                   "d:GetIntegerField('n')",
         "0, true, 2"},
        {kDialog + "return d:AddDoubleField('x', 0 / 0)", "error: number field value is not a finite number"},
        {"return HTML_Dialog('p', 0 / 0, 1)", "error: number is not a valid integer"},
    });
    // Only the second row calls ShowDialog(), so these are the values recorded there.
    EXPECT_EQ(host.page, QStringLiteral("C:\\Scripts\\forma.html"));
    // Width 0: the dialog keeps the resource's size.
    EXPECT_EQ(host.width, luaHTML_Dialog::kDefaultWidth);
    // The script asked for a height of 400.7, yet a width of 0 brings back the default for both.
    EXPECT_EQ(host.height, luaHTML_Dialog::kDefaultHeight);
    EXPECT_EQ(host.labels, 1u);
    EXPECT_TRUE(sink.Messages().empty());

    // After Cancel the getters return the declared values.
    host.ok = false;
    EXPECT_EQ(state.Run(kDialog + "return d:ShowDialog(), d:GetTextField('nombre'), d:GetCheckBox('marcas'), "
                                  "d:GetRadioIndex('modo')"),
              "false, Uno, true, 2");
    EXPECT_EQ(state.Run("local d = HTML_Dialog('p', 200, 150.9) return d:ShowDialog()"), "false");
    EXPECT_EQ(host.width, 200);
    EXPECT_EQ(host.height, 150);
}

TEST(HTMLDialogBinding, UndeclaredIdsShowTheirMessageWithTheIdAsText)
{
    utRecordingMessageSink sink;
    ScriptState state;
    EXPECT_EQ(state.Run(kDialog + "return d:GetCheckBox('Marcas'), d:GetTextField('<b>x</b>'), d:GetDoubleField('r'), "
                                  "d:GetIntegerField('c'), d:GetRadioIndex('m'), d:GetTextField(''), d:GetCheckBox(nil)"),
              "false, , 0, 0, 0, , false");
    // Seven getters run but five messages appear: the empty and nil ids return their defaults
    // silently.
    ASSERT_EQ(sink.Messages().size(), 5u);
    EXPECT_EQ(sink.Messages()[0].text,
              QStringLiteral("HTML_Dialog:GetCheckBox - No check box with id\n\nMarcas\n\nhas been defined with a call "
                             "to AddCheckBox()"));
    // The id's angle brackets arrive escaped, so the box shows them as text instead of bold type.
    EXPECT_EQ(sink.Messages()[1].text,
              QStringLiteral("HTML_Dialog:GetTextField - No text field with id\n\n&lt;b&gt;x&lt;/b&gt;\n\nhas been "
                             "defined with a call to AddTextField()"));
    EXPECT_TRUE(sink.Messages()[4].text.startsWith(QStringLiteral("HTML_Dialog:GetRadioIndex - No radio group")));
    // Without a host nothing is shown and the answer is Cancel.
    EXPECT_EQ(state.Run(kDialog + "return d:ShowDialog(), d:GetCheckBox('marcas')"), "false, true");
}

} // namespace
