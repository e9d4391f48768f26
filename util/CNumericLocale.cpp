// Every number the program writes or reads through the C library, a script's
// tostring and string.format among them, takes a decimal point, whatever the
// user's locale. QCoreApplication sets the whole C locale from the
// environment when it is made; the numeric part goes back to "C" at once,
// for the program, its tools and its test programs alike. The read-outs keep
// the user's decimal comma: they format through the program's own number
// formats, which do not ask the C library.

#include <QCoreApplication>

#include <clocale>

namespace {

void KeepCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(KeepCNumericLocale)
