/*
 * Translates an error message by matching its whole text against a table of known English forms.
 * Translate cuts off the position prefix and hands the rest to TranslateBody, which takes the
 * first rule that matches, translates each capture according to its letter and puts the results
 * into the localised format. A capture that is itself a message goes back through Translate, one
 * level deeper. Whatever matches no rule or word table comes out as it went in. The patterns are
 * compiled once, on first use, and shared by later calls.
 */
#include "scripting/luaErrorTranslation.h"

#include "resources/StringTable.h"
#include "scripting/luaStrings.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

using namespace dz::resources;

namespace {

// One message form: the pattern of the whole message (without position),
// the text, and what each capture is:
// 'r' kept as it is, 'm' a message translated in its turn, 't' a type name,
// 'k' a kind of variable, 'o' an operation, 'f' a part of a 'for' loop,
// 'd' the places require looked in.
struct Rule {
    // Written without anchors; CompiledRules adds them.
    const char* pattern;
    // String table id of a format whose %1, %2, ... stand for the captures in pattern order, so a
    // translation may place them in another order.
    int text;
    // One letter for each capturing group, from left to right; "(?:...)" groups get none. A group
    // without a letter would never reach the text.
    const char* parts;
};

// The order matters, since the first match wins. "bad argument #1 to 'f' (number expected, got
// nil)" also fits the general "(.+) expected, got (.+)", so the bad argument rules must stand
// before it. An example of the letters: "attempt to index local 'v' (a nil value)" captures
// "index", "local", "v" and "nil", which "okrt" treats as operation, variable kind, plain text and
// type.
const Rule kRules[] = {
    {"attempt to (index|call|perform arithmetic on|concatenate|get length of) (global|local|field|upvalue|constant|method) '(.*)' \\(a (.+) value\\)", kStrLuaAttemptOnVariable, "okrt"},
    {"attempt to (index|call|perform arithmetic on|concatenate|get length of) a (.+) value", kStrLuaAttemptOnValue, "ot"},
    {"attempt to compare two (.+) values", kStrLuaCompareTwo, "t"},
    {"attempt to compare (.+) with (.+)", kStrLuaCompareWith, "tt"},
    {"bad argument #(\\d+) to '(.*)' \\((.*)\\)", kStrLuaBadArgumentTo, "rrm"},
    {"bad argument #(\\d+) \\((.*)\\)", kStrLuaBadArgument, "rm"},
    {"(.+) expected, got (.+)", kStrLuaExpectedGot, "tt"},
    {"calling '(.*)' on bad self(.*)", kStrLuaBadSelf, "rr"},
    {"invalid option '(.*)'", kStrLuaInvalidOption, "r"},
    {"'for' (initial value|limit|step) must be a number", kStrLuaForNotNumber, "f"},
    {"table index is nil", kStrLuaIndexNil, ""},
    {"table index is NaN", kStrLuaIndexNaN, ""},
    {"(?:C )?stack overflow.*", kStrLuaStackOverflow, ""},
    {"not enough memory", kStrLuaNoMemory, ""},
    {"instruction limit reached", kStrLuaInstructionLimit, ""},
    {"error in error handling", kStrLuaErrorInError, ""},
    {"cannot resume dead coroutine", kStrLuaDeadCoroutine, ""},
    {"cannot resume non-suspended coroutine", kStrLuaNotSuspended, ""},
    {"attempt to yield (?:across a C-call boundary|from outside a coroutine)", kStrLuaYieldOutside, ""},
    {"'(.*)' expected \\(to close '(.*)' at line (\\d+)\\) near (.*)", kStrLuaCloseExpected, "rrrr"},
    {"'(.*)' expected near (.*)", kStrLuaExpectedNear, "rr"},
    {"<name> expected near (.*)", kStrLuaNameExpected, "r"},
    {"unexpected symbol near (.*)", kStrLuaUnexpectedSymbol, "r"},
    {"unfinished string near (.*)", kStrLuaUnfinishedString, "r"},
    {"unfinished long string near (.*)", kStrLuaUnfinishedLongString, "r"},
    {"unfinished long comment near (.*)", kStrLuaUnfinishedComment, "r"},
    {"malformed number near (.*)", kStrLuaMalformedNumber, "r"},
    {"function arguments expected near (.*)", kStrLuaArgumentsExpected, "r"},
    {"syntax error near (.*)", kStrLuaSyntaxError, "r"},
    {"invalid escape sequence near (.*)", kStrLuaEscapeSequence, "r"},
    {"cannot use '\\.\\.\\.' outside a vararg function near (.*)", kStrLuaVarargOutside, "r"},
    {"no visible label '(.*)' for goto at line (\\d+)", kStrLuaNoLabel, "rr"},
    {"module '(.*?)' not found:(.*)", kStrLuaModuleNotFound, "rd"},
    {"error loading module '(.*?)' from file '(.*?)':\\n\\t(.*)", kStrLuaModuleNotLoaded, "rrm"},
    {"attempt to load a binary chunk \\(mode is '(.*)'\\)", kStrLuaBinaryChunk, "r"},
    {"cannot open (.*)", kStrLuaCannotOpen, "r"},
    {"\\(error object is a (.+) value\\)", kStrLuaErrorObject, "t"},
    {"global 'Main' is not a function \\(a (.+) value\\)", kStrScriptMainNotFunction, "t"},
    {"Main returned a (.+) value instead of true or false", kStrScriptMainResult, "t"},
    {"'(.*)' is not available to clipboard scripts", kStrScriptNotForClipboard, "r"},
    {"'debug\\.sethook' is not available: the program watches the script through the hook", kStrScriptNoSethook, ""},
    {"__gc metamethods are not available to scripts", kStrScriptNoGc, ""},
    {"the user values of files and program objects are not available to scripts", kStrScriptNoUserValue, ""},
    {"strings longer than 16 MB cannot be compared in alphabetical order", kStrScriptCollateTooLong, ""},
    {"'(.*)' is reserved for the binding", kStrScriptReservedName, "r"},
    {"No such operator defined", kStrScriptNoOperator, ""},
    {"No matching overload found, candidates:(.*)", kStrScriptNoOverload, "r"},
    {"Ambiguous, candidates:(.*)", kStrScriptAmbiguous, "r"},
    {"script cancelled", kStrScriptCancelled, ""},
    {"'setfenv' cannot change environment of given object", kStrScriptSetfenvObject, ""},
    {"level must be non-negative", kStrScriptLevelNegative, ""},
    {"invalid level", kStrScriptInvalidLevel, ""},
    {"size must be non-negative", kStrScriptSizeNegative, ""},
    {"coroutine expected", kStrScriptCoroutineExpected, ""},
    {"(.+) is not a finite number", kStrBindingNotFinite, "r"},
    {"(.+) is too large", kStrBindingTooLarge, "r"},
    {"coordinate is not finite or too large", kStrBindingCoordinate, ""},
    {"tolerance must be a positive finite number", kStrBindingTolerance, ""},
    {"this argument takes nil or a number", kStrBindingNilOrNumber, ""},
    {"object no longer exists", kStrBindingGone, ""},
    {"object expected, got nil", kStrBindingObjectExpected, ""},
    {"object belongs to another owner and cannot be given away", kStrBindingOwned, ""},
    {"not an argument type", kStrBindingArgumentType, ""},
    {"the flag takes nil, a boolean or a number", kStrBindingFlag, ""},
    {"number is not a valid integer", kStrBindingInteger, ""},
    {"kind is not a line kind", kStrBindingLineKind, ""},
    {"tool type is not one of the Tool type constants", kStrBindingToolType, ""},
    {"rate units are not one of the Tool rate constants", kStrBindingRateUnits, ""},
    {"another object of the document has this id", kStrBindingIdTaken, ""},
    {"the object is not on a layer of the document", kStrBindingNotOnLayer, ""},
    {"the layer is not in the document", kStrBindingLayerGone, ""},
    {"colour is not a number from 0 to 4294967295", kStrBindingColour, ""},
    {"the transform gives coordinates that are not finite or too large", kStrBindingTransform, ""},
    {"POSITION does not belong to this list", kStrBindingForeignPosition, ""},
    {"POSITION is out of date: its list has changed", kStrBindingStalePosition, ""},
};

// An English word as it appears inside a message, and the string table id of its translation.
struct Word {
    const char* english;
    int text;
};

// "no value" is Lua's name for an argument that was not passed at all, as distinct from nil.
const Word kTypes[] = {{"nil", kStrLuaTypeNil},           {"boolean", kStrLuaTypeBoolean},
                       {"number", kStrLuaTypeNumber},     {"string", kStrLuaTypeString},
                       {"table", kStrLuaTypeTable},       {"function", kStrLuaTypeFunction},
                       {"userdata", kStrLuaTypeUserdata}, {"thread", kStrLuaTypeThread},
                       {"no value", kStrLuaTypeNoValue}};
const Word kVariables[] = {{"global", kStrLuaVariableGlobal},   {"local", kStrLuaVariableLocal},
                           {"field", kStrLuaVariableField},     {"upvalue", kStrLuaVariableUpvalue},
                           {"constant", kStrLuaVariableConstant}, {"method", kStrLuaVariableMethod}};
// These words repeat the alternatives in the "attempt to ..." patterns. An operation added there
// but not here would show in English inside a translated sentence.
const Word kOperations[] = {{"index", kStrLuaOperationIndex},
                            {"call", kStrLuaOperationCall},
                            {"perform arithmetic on", kStrLuaOperationArithmetic},
                            {"concatenate", kStrLuaOperationConcatenate},
                            {"get length of", kStrLuaOperationLength}};
const Word kForParts[] = {{"initial value", kStrLuaForInitial}, {"limit", kStrLuaForLimit}, {"step", kStrLuaForStep}};

// The array size is deduced, so one function serves all the word tables.
template <std::size_t N>
QString TranslateWord(const QString& english, const Word (&words)[N])
{
    for (const Word& word : words) {
        if (english == QLatin1String(word.english))
            return ResourceString(word.text);
    }
    // A type capture can be more than a basic type name, such as a class name or "nil or number";
    // it stays as it is.
    return english;
}

// A Rule ready for matching, with its pattern compiled and anchored.
struct CompiledRule {
    QRegularExpression pattern;
    int text;
    QByteArray parts;
};

const std::vector<CompiledRule>& CompiledRules()
{
    // A local static is built on the first call, and C++ makes that initialisation thread-safe.
    // Compiling the whole table for each message would be wasted work.
    static const std::vector<CompiledRule> rules = [] {
        std::vector<CompiledRule> list;
        for (const Rule& rule : kRules) {
            // The anchors make a rule match the whole message or nothing, so a script's own text
            // that merely contains a known phrase is left alone. The inner group keeps both
            // anchors bound to the entire pattern. Dots also match line breaks because some
            // captures span lines, such as the places that require searched.
            list.push_back({QRegularExpression(QStringLiteral("\\A(?:") + QString::fromUtf8(rule.pattern) +
                                                   QStringLiteral(")\\z"),
                                               QRegularExpression::DotMatchesEverythingOption),
                            rule.text, QByteArray(rule.parts)});
        }
        return list;
    }();
    return rules;
}

// The format with %1, %2, ... replaced in one pass, so that an argument
// holding "%2" stays as it is.
QString Fill(const QString& format, const QStringList& arguments)
{
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1].isDigit()) {
            // One digit only: with the single argument "x", "%12" becomes "x2". A format can
            // therefore use nine arguments at most.
            const int n = format[i + 1].digitValue();
            if (n >= 1 && n <= arguments.size()) {
                text += arguments[n - 1];
                // Skips the digit; the loop's own step skips the percent sign.
                ++i;
                continue;
            }
        }
        // Also reached by a marker without an argument: "%0", or "%3" when there are two
        // arguments, stays in the text.
        text += format[i];
    }
    return text;
}

// Declared ahead because TranslateBody and Translate call each other.
QString Translate(const QString& message, const QString& source, int depth);

// require's list of where it looked: "\n\tno field package.preload['x']",
// "\n\tno file 'path'" lines.
QString TranslateSearchedPlaces(QString places)
{
    // Matching from the line break on touches only the start of an entry. "package.preload" is put
    // back as it was because it is Lua code, not prose.
    places.replace(QStringLiteral("\n\tno field package.preload"),
                   QStringLiteral("\n\t") + ResourceString(kStrLuaNotPreloaded) + QStringLiteral(" package.preload"));
    // The opening quote is part of the searched text and is put back, so "no file './m.lua'"
    // changes only its words and keeps the path.
    places.replace(QStringLiteral("\n\tno file '"),
                   QStringLiteral("\n\t") + ResourceString(kStrLuaNoFile) + QStringLiteral(" '"));
    return places;
}

// A message without its position prefix.
QString TranslateBody(const QString& body, const QString& source, int depth)
{
    for (const CompiledRule& rule : CompiledRules()) {
        const QRegularExpressionMatch match = rule.pattern.match(body);
        if (!match.hasMatch())
            continue;
        QStringList arguments;
        for (int i = 0; i < rule.parts.size(); ++i) {
            // Capture 0 is the whole match, so letter i belongs to capture i + 1.
            const QString captured = match.captured(i + 1);
            switch (rule.parts[i]) {
            // "bad argument #1 to 'insert' (table expected, got nil)" passes "table expected, got
            // nil" on here, where the "tt" rule translates both type names. The inner message may
            // also carry a position of its own, as a module's syntax error does.
            case 'm': arguments << Translate(captured, source, depth + 1); break;
            case 't': arguments << TranslateWord(captured, kTypes); break;
            case 'k': arguments << TranslateWord(captured, kVariables); break;
            case 'o': arguments << TranslateWord(captured, kOperations); break;
            case 'f': arguments << TranslateWord(captured, kForParts); break;
            case 'd': arguments << TranslateSearchedPlaces(captured); break;
            default: arguments << captured; break;
            }
        }
        return Fill(ResourceString(rule.text), arguments);
    }
    return body;
}

// Messages nest (a bad argument holds a message of its own); a few levels
// are all Lua makes.
constexpr int kDeepestNesting = 4;

QString Translate(const QString& message, const QString& source, int depth)
{
    // The outermost message has depth 0, so depths 0 to 4 are translated and anything deeper is
    // kept in English. This bounds the recursion for script text that nests brackets at will.
    if (depth > kDeepestNesting)
        return message;
    // "<source>:<line>: ", the script's own source first: it may hold ": "
    // and digits itself.
    static const QRegularExpression anyPosition(QStringLiteral("\\A[^\\n]*?:\\d+: "));
    qsizetype prefix = 0;
    if (!source.isEmpty() && message.startsWith(source + u':')) {
        static const QRegularExpression line(QStringLiteral("\\A:\\d+: "));
        // The view starts at the colon after the source, which is where \A must hold.
        const QRegularExpressionMatch match = line.match(QStringView(message).mid(source.size()));
        if (match.hasMatch())
            prefix = source.size() + match.capturedLength();
    }
    // Also the way for an error from another file, such as a required module, whose name differs
    // from the given source.
    if (prefix == 0) {
        const QRegularExpressionMatch match = anyPosition.match(message);
        if (match.hasMatch())
            prefix = match.capturedLength();
    }
    // The prefix goes back unchanged, so a message that fits no rule comes out exactly as it came
    // in.
    return message.left(prefix) + TranslateBody(message.mid(prefix), source, depth);
}

} // namespace

QString dz::scripting::TranslateScriptMessage(const QString& message, const QString& source)
{
    return Translate(message, source, 0);
}
