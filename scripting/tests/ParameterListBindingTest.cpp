// The script's ParameterList over a drawing object's attribute slot.

#include "cad/vcCadObject.h"
#include "scripting/binding/luaBind.h"
#include "scripting/binding/luaParameterList.h"
#include "scripting/tests/BindingTestTable.h"
#include "util/utParameterList.h"

#include <memory>

namespace {

// The order of the steps matters: the object must start without attributes, then gain them from
// the script, and be destroyed last.
TEST(ParameterListBinding, ValuesAreMadeOnlyWhenWrittenOrAskedFor)
{
    ScriptState state;
    auto object = std::make_unique<vcCadObject>();
    luabind::globals(state.L())["params"] = luaParameterList::ForObject(*object);

    EXPECT_EQ(state.Run("return params:GetDouble('Depth', 2.5, false), params:ParameterExists('Depth', "
                        "ParameterList.utp_Double)"),
              "2.5, false");
    // A read whose last argument is false returns the fallback 2.5 and creates nothing. This must
    // be checked before the rows below write.
    EXPECT_FALSE(object->HasAttributes());

    // The rows share one object, so later checks rely on 'Passes' being 3. Names ignore case, but
    // the type must match. Fractions drop toward zero, so -2.9 gives -2, while 2^31 is one past
    // the largest 32-bit int and is refused.
    ExpectSnippets(state, {
        {"return ParameterList.utp_Double, ParameterList.utp_Int, ParameterList.utp_Bool, "
         "ParameterList.utp_String, ParameterList.utp_UUID",
         "0, 1, 2, 3, 4"},
        {"params:SetInt('Passes', 3) return params:ParameterExists('Passes', ParameterList.utp_Int), "
         "params:ParameterExists('passes', ParameterList.utp_Double), params:GetInt('PASSES', 0, false)",
         "true, false, 3"},
        {"params:GetString('Name', 'x', true) return params:ParameterExists('name', ParameterList.utp_String)",
         "true"},
        {"params:SetString('Nombre', 'área') params:SetBool('On', true) params:SetDouble('D', 1.5) "
         "return params:GetString('NOMBRE', '', false), params:GetBool('on', false, false), params:GetDouble('d', 0, false)",
         "área, true, 1.5"},
        {"params:SetInt('Cut', 2.9) local a = params:GetInt('Cut', 0, false) params:SetInt('Cut', -2.9) "
         "return a, params:GetInt('Cut', 0, false), params:GetInt('Missing', 7, false)",
         "2, -2, 7"},
        {"params:SetInt('Bad', 0 / 0)", "error: number is not a valid integer"},
        {"params:SetInt('Bad', 2^31)", "error: number is not a valid integer"},
        {"return params:ParameterExists('Passes', 99), params:GetBool('x', true, true)", "false, true"},
    });
    // Reading from C++ shows that the script wrote to the object's own list; 'x' was created by
    // GetBool with true.
    ASSERT_TRUE(object->HasAttributes());
    EXPECT_EQ(object->Attributes()->GetInt(QStringLiteral("passes"), 0), 3);
    EXPECT_TRUE(object->Attributes()->Has(QStringLiteral("x"), utp_Bool));

    // The global params outlives the object, so using it afterwards must raise a script error,
    // which pcall returns as false and the message.
    object.reset();
    EXPECT_EQ(state.Run("return pcall(params.GetInt, params, 'Passes', 1, false)"),
              "false, object no longer exists");
}

} // namespace
