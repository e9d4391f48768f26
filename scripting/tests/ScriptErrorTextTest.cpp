// Script error texts in the program's language: the frame of the box and
// the message forms of Lua, the binding and the program; a script's own
// words and the names a message quotes stay as they are.

#include "scripting/luaErrorText.h"
#include "scripting/luaErrorTranslation.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dz::scripting;

namespace {

TEST(ScriptErrorText, KnownMessagesAreTranslatedAndTheirPositionsAndNamesKept)
{
    const struct {
        const char* source;
        const char* english;
        const char* spanish;
    } cases[] = {
        {"", "attempt to index local 't' (a nil value)", "se intenta indexar la variable local «t», que es de tipo nil"},
        {"/s/x.lua", "/s/x.lua:3: attempt to call global 'Dibuja' (a nil value)",
         "/s/x.lua:3: se intenta llamar a la variable global «Dibuja», que es de tipo nil"},
        // The clipboard's short source holds ": " and digits of its own.
        {"[string \"x = 'a:1: b'\"]", "[string \"x = 'a:1: b'\"]:2: attempt to perform arithmetic on a string value",
         "[string \"x = 'a:1: b'\"]:2: se intenta hacer aritmética con un valor de tipo cadena"},
        {"", "attempt to compare number with nil", "se intenta comparar un valor de tipo número con uno de tipo nil"},
        {"", "bad argument #1 to 'getn' (table expected, got nil)",
         "argumento #1 de «getn» no válido (se esperaba tabla y se recibió nil)"},
        {"", "x.lua:1: 'end' expected (to close 'function' at line 1) near <eof>",
         "x.lua:1: se esperaba «end» (para cerrar «function» de la línea 1) cerca de <eof>"},
        {"", "module 'util' not found:\n\tno field package.preload['util']\n\tno file '/s/util.lua'",
         "no se encontró el módulo «util»:\n\tno está en package.preload['util']\n\tno existe el archivo '/s/util.lua'"},
        {"", "error loading module 'm' from file '/s/m.lua':\n\t/s/m.lua:2: unexpected symbol near '='",
         "error al cargar el módulo «m» del archivo «/s/m.lua»:\n\t/s/m.lua:2: símbolo inesperado cerca de '='"},
        {"", "'io.open' is not available to clipboard scripts",
         "«io.open» no está disponible en los scripts pegados del portapapeles"},
        {"", "tolerance is not a finite number", "«tolerance» no es un número finito"},
        {"", "not enough memory", "memoria insuficiente"},
        {"", "the user values of files and program objects are not available to scripts",
         "los valores de usuario de los archivos y de los objetos del programa no están disponibles para los scripts"},
        // A quoted name that looks like a placeholder stays as it is.
        {"", "attempt to index field '%2' (a nil value)", "se intenta indexar el campo «%2», que es de tipo nil"},
        // A script's own words are not the program's to translate.
        {"", "x.lua:4: the plate is too small", "x.lua:4: the plate is too small"},
        {"", "attempt to do something new", "attempt to do something new"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslateScriptMessage(QString::fromUtf8(c.english), QString::fromUtf8(c.source)),
                  QString::fromUtf8(c.spanish))
            << c.english;
    }
}

TEST(ScriptErrorText, TheBoxNamesTheScriptTheLineAndTheFunction)
{
    luaErrorPlace place;
    std::strcpy(place.source, "/s/x.lua");
    place.line = 12;
    EXPECT_EQ(ScriptErrorText(place, QStringLiteral("boom")), QStringLiteral("Script: /s/x.lua\nLínea: 12 boom"));
    std::strcpy(place.kind, "global");
    std::strcpy(place.name, "Dibuja");
    EXPECT_EQ(ScriptErrorText(place, QStringLiteral("/s/x.lua:12: attempt to call a nil value")),
              QStringLiteral("Script: /s/x.lua\nLínea: 12\n(función global Dibuja)\n "
                             "/s/x.lua:12: se intenta llamar a un valor de tipo nil"));
    // A pasted script is named after its first line, which may hold what
    // looks like a place marker.
    luaErrorPlace pasted;
    std::strcpy(pasted.source, "[string \"r = ('%0'):rep(3) .. '%1'\"]");
    pasted.line = 4;
    EXPECT_EQ(ScriptErrorText(pasted, QStringLiteral("boom")),
              QStringLiteral("Script: [string \"r = ('%0'):rep(3) .. '%1'\"]\nLínea: 4 boom"));
}

} // namespace
