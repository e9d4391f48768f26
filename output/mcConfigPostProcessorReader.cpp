// Reading a post-processor definition file into an mcConfigPostProcessor:
// statements before the first section, then sections of output lines.

#include "output/mcConfigPostProcessor.h"

#include "output/mcPP_Line.h"
#include "output/mcPP_MasterVariable.h"
#include "util/ConfigTokenizer.h"
#include "util/MessageBoxes.h"
#include "util/TextConversion.h"

#include <limits>
#include <optional>

using namespace dz::util;

namespace {

// Comment lines start with one of these.
const QByteArray kCommentCharacters = "|+#";

// In the order of the Section enum: ReadSection takes the index of the matching name as the
// section, so a name moved here without the enum would file its lines under another section.
constexpr const char* kSectionNames[mcConfigPostProcessor::kSectionCount] = {
    "HEADER",         "FOOTER",          "TOOLCHANGE",        "NEW_SEGMENT",  "ROTARY_A_INDEX",
    "INITIAL_RAPID_MOVE", "FIRST_RAPID_MOVE", "RAPID_MOVE",   "PLUNGE_MOVE",  "FIRST_FEED_MOVE",
    "FEED_MOVE",      "RETRACT_MOVE",    "FEED_RATE_CHANGE",  "FIRST_CW_ARC_MOVE", "CW_ARC_MOVE",
    "FIRST_CCW_ARC_MOVE", "CCW_ARC_MOVE",
};

// Matches whole tokens whatever their case, so "begin", "Begin" and "BEGIN" are the same keyword.
bool Is(const QByteArray& token, const char* word)
{
    return token.compare(word, Qt::CaseInsensitive) == 0;
}

// A run of the digits 0 to 9 within 32 bits.
std::optional<int> ReadInteger(const QByteArray& text)
{
    // Without this an empty text would pass through the loop untouched and be read as 0.
    if (text.isEmpty())
        return std::nullopt;
    // Checked after each digit, so before the next one it is at most 2147483647, and ten times
    // that plus 9 fits easily in 64 bits. However many digits the text has, it cannot overflow:
    // "2147483648" is refused at its last digit.
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

// The spindle range's values: an optional sign and the leading digits,
// within 32 bits; anything else after the digits is not looked at.
std::optional<int> ReadLeadingInteger(const QByteArray& text)
{
    // For example "-12abc" gives -12 and "+5" gives 5. Only digits that pass the int maximum give
    // nothing.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The size is tested before the sign is applied, so the range is even on both sides:
        // -2147483647 is read and -2147483648 is refused.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// An empty result means neither word was given, which is not the same as NO: test the optional
// before using its value.
std::optional<bool> ReadYesNo(const QByteArray& text)
{
    if (Is(text, "YES"))
        return true;
    if (Is(text, "NO"))
        return false;
    return std::nullopt;
}

// For statuses other than ok and endOfFile. The default covers what has no case of its own, so a
// status added to the tokenizer would be worded as too many tokens until it gets one.
QString TokenizerMessage(int status)
{
    switch (status) {
    case ConfigTokenizer::unclosedQuote:
        return QStringLiteral("No closing quote found on line");
    case ConfigTokenizer::unclosedBracket:
        return QStringLiteral("No closing bracket found on line");
    default:
        return QStringLiteral("Too many tokens on line");
    }
}

} // namespace

// Only shows the message; stopping is up to the caller, which normally returns false next. The
// title is escaped too, because ParseOutputLine passes a bracketed name from the file as the
// title.
void mcConfigPostProcessor::Report(const ConfigTokenizer& t, const QString& title, const QString& message)
{
    // The message box shows rich text: what came from the file is escaped.
    const QString text = title.toHtmlEscaped() + QLatin1Char('\n') + message + QStringLiteral("\nOn line ") +
                         QString::number(t.GetLineNumber()) + QStringLiteral(" of file\n") +
                         path_.toHtmlEscaped() + QLatin1Char('\n') + ToWide(t.GetLineText()).toHtmlEscaped();
    MessageBoxText(text, MB_OK);
}

// Hands each line to ReadStatement and stops at the first failure, leaving the settings read so
// far in place. The master variables must exist before this runs, since VAR statements and
// bracketed names in output lines are looked up among them.
bool mcConfigPostProcessor::ReadFile()
{
    ConfigTokenizer t(path_, kCommentCharacters);
    if (t.GetStatus() != ConfigTokenizer::ok) {
        Report(t, QStringLiteral("Configurable PP"), QStringLiteral("Failed to open file"));
        return false;
    }
    const QString configFile = QStringLiteral("Config File");
    int status = t.ReadNextLine();
    while (status != ConfigTokenizer::endOfFile) {
        if (status != ConfigTokenizer::ok) {
            Report(t, configFile, TokenizerMessage(status));
            return false;
        }
        ReadOn readOn = ReadOn::nextLine;
        if (!ReadStatement(t, readOn))
            return false;
        // The file ended inside a section, which is a normal end: there is no further line to ask
        // for, and the checks below still apply.
        if (readOn == ReadOn::endOfFile)
            break;
        // After a section the tokenizer already holds the next "begin" line. Reading on here would
        // lose that line, and the section's output lines would then be taken for statements.
        status = readOn == ReadOn::currentLine ? t.GetStatus() : t.ReadNextLine();
    }
    // Statements may come in any order, so what is missing is known only now. The flags are needed
    // because the members have defaults, such as "No Description!", that do not tell whether a
    // statement was given.
    if (!unitsRead_) {
        Report(t, configFile, QStringLiteral("No UNITS = directive found in file"));
        return false;
    }
    if (!postNameRead_) {
        Report(t, configFile, QStringLiteral("No POST_NAME = directive found in file"));
        return false;
    }
    if (!extensionRead_) {
        Report(t, configFile, QStringLiteral("No FILE_EXTENSION = directive found in file"));
        return false;
    }
    // The only section a file must have. One without output lines is enough, since ReadSection
    // stores its paragraph even when empty.
    if (!HasSection(kFeedMove)) {
        Report(t, configFile, QStringLiteral("No FEED_MOVE section found in file"));
        return false;
    }
    return true;
}

// BEGIN, VAR and SPINDLE_SPEED_RANGE have shapes of their own and go to their own readers; the
// rest share the form NAME = value and are handled here. Only ReadSection changes readOn.
bool mcConfigPostProcessor::ReadStatement(ConfigTokenizer& t, ReadOn& readOn)
{
    const QByteArray first = t.GetToken(0);
    const int count = t.GetTokenCount();
    static constexpr const char* kThreeTokenStatements[] = {
        "POST_NAME",    "FILE_EXTENSION", "UNITS",         "LINE_ENDING",   "LINE_NUMBER_START",
        "LINE_NUMBER_INCREMENT", "LINE_NUMBER_MAXIMUM", "PRINT_DIRECT", "ROTARY_SUPPORT", "ROTARY_WRAP_X",
        "ROTARY_WRAP_Y", "DIRECT_OUTPUT",
    };
    if (Is(first, "BEGIN"))
        return ReadSection(t, readOn);
    if (Is(first, "VAR"))
        return ReadVar(t);
    if (Is(first, "SPINDLE_SPEED_RANGE"))
        return ReadSpindleRange(t);
    // Points to the table's spelling, not the file's: "units" becomes "UNITS", so the comparisons
    // below can be exact and the message titles look alike.
    const char* statement = nullptr;
    for (const char* name : kThreeTokenStatements)
        if (Is(first, name))
            statement = name;
    if (!statement) {
        Report(t, QStringLiteral("Config File"), QStringLiteral("Unknown statement found in file"));
        return false;
    }
    const QString title = QString::fromLatin1(statement);
    if (count != 3) {
        Report(t, title, QStringLiteral("Wrong number of tokens"));
        return false;
    }
    if (t.GetToken(1) != "=") {
        Report(t, title, QStringLiteral("No = sign in correct position"));
        return false;
    }
    const QByteArray value = t.GetToken(2);
    const QByteArray name(statement);
    if (name == "POST_NAME") {
        postName_ = value;
        postNameRead_ = true;
    } else if (name == "FILE_EXTENSION") {
        fileExtension_ = value;
        extensionRead_ = true;
    } else if (name == "UNITS") {
        if (Is(value, "MM"))
            SetMetricOutput(true);
        else if (Is(value, "INCHES"))
            SetMetricOutput(false);
        else {
            Report(t, title, QStringLiteral("Units must be either MM or INCHES"));
            return false;
        }
        unitsRead_ = true;
    } else if (name == "LINE_ENDING") {
        // Takes effect while sections are read: ReadSection appends it to each output line before
        // the line is parsed, so a bracketed code in it, such as [10], is turned into its
        // character like one in the line itself.
        lineEnding_ = value;
    } else if (name.startsWith("LINE_NUMBER_")) {
        const std::optional<int> n = ReadInteger(value);
        if (!n) {
            Report(t, title, QStringLiteral("Invalid integer"));
            return false;
        }
        if (name == "LINE_NUMBER_START")
            lineNumberStart_ = *n;
        else if (name == "LINE_NUMBER_INCREMENT")
            lineNumberIncrement_ = *n;
        else
            lineNumberMaximum_ = *n;
    } else if (name == "DIRECT_OUTPUT") {
        directOutput_ = ToWide(value);
    } else {
        // The names left at this point are the yes/no statements. A name added to the table needs
        // its own branch, or it would land here and, with YES, be taken for ROTARY_WRAP_Y.
        const std::optional<bool> yes = ReadYesNo(value);
        if (!yes) {
            Report(t, title, title + QStringLiteral(" must be either YES or NO"));
            return false;
        }
        if (name == "PRINT_DIRECT") {
            printDirect_ = *yes;
        } else if (name == "ROTARY_SUPPORT") {
            rotarySupport_ = *yes;
        } else if (*yes) {
            // Wrapping is for one axis: a second YES is reported and wins.
            if (wrapMode_ != 0)
                Report(t, title, title + QStringLiteral(" must be specified alone"));
            // 1 wraps X, 2 wraps Y and 0 means no wrapping. NO does not reset it: ROTARY_WRAP_X =
            // YES followed by ROTARY_WRAP_Y = NO stays at 1.
            wrapMode_ = name == "ROTARY_WRAP_X" ? 1 : 2;
        }
    }
    return true;
}

// Reads VAR name = format and applies the format to the master variable itself. The name here is
// the long one, while output lines refer to variables by their short names.
bool mcConfigPostProcessor::ReadVar(ConfigTokenizer& t)
{
    if (t.GetTokenCount() != 4) {
        Report(t, QStringLiteral("VAR"), QStringLiteral("Wrong number of tokens"));
        return false;
    }
    if (t.GetToken(2) != "=") {
        Report(t, QStringLiteral("var"), QStringLiteral("No = sign in correct position"));
        return false;
    }
    const QString title = QStringLiteral("var =");
    mcPP_MasterVariable* master = FindByLongName(t.GetToken(1));
    if (!master) {
        Report(t, title, QStringLiteral("Unknown variable name specified"));
        return false;
    }
    // Also what makes the static_cast below valid, as that cast checks nothing at run time.
    if (!master->numeric) {
        Report(t, title, QStringLiteral("Format can not be specified for this variable"));
        return false;
    }
    QString message;
    const std::optional<mcPP_VariableFormat> format = mcPP_VariableFormat::Parse(t.GetToken(3), &message);
    if (!format) {
        Report(t, title, message);
        return false;
    }
    static_cast<mcPP_MasterNumericVariable*>(master)->ApplyFormat(*format);
    return true;
}

// Takes the output range first, then the rpm range: "SPINDLE_SPEED_RANGE = 0 255 0 24000" sets
// outputs 0 to 255 for 0 to 24000 rpm. The members are set only after all four values have passed,
// so a refused statement changes none of them.
bool mcConfigPostProcessor::ReadSpindleRange(ConfigTokenizer& t)
{
    const QString title = QStringLiteral("SPINDLE_SPEED_RANGE");
    if (t.GetTokenCount() != 6) {
        Report(t, title, QStringLiteral("Wrong number of tokens"));
        Report(t, QStringLiteral("SPINDLE_SPEED_RANGE must be 4 integers seperated by spaces"),
               QStringLiteral("\ne.g.\n\n   SPINDLE_SPEED_RANGE = min_output_value max_output_value "
                              "min_real_rpm max_real_rpm\n"));
        return false;
    }
    if (t.GetToken(1) != "=") {
        Report(t, title, QStringLiteral("No = sign in correct position"));
        return false;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> v = ReadLeadingInteger(t.GetToken(2 + i));
        if (!v) {
            Report(t, title, QStringLiteral("Invalid integer"));
            return false;
        }
        values[i] = *v;
    }
    // Equal ends are refused too, here and for the rpm below, so neither range can have zero
    // width.
    if (values[1] <= values[0]) {
        Report(t, title, QStringLiteral("Max output value must be greater than min output value"));
        return false;
    }
    if (values[3] <= values[2]) {
        Report(t, title, QStringLiteral("Max real rpm must be greater than min real rpm"));
        return false;
    }
    minOutput_ = values[0];
    maxOutput_ = values[1];
    minRpm_ = values[2];
    maxRpm_ = values[3];
    spindleRangeOn_ = true;
    return true;
}

// Collects output lines until the next "begin" or the end of the file; there is no closing
// keyword. Settings must therefore come before the first section: a line such as UNITS = MM after
// it has three tokens and is reported as an error.
bool mcConfigPostProcessor::ReadSection(ConfigTokenizer& t, ReadOn& readOn)
{
    readOn = ReadOn::nextLine;
    if (t.GetTokenCount() != 2) {
        Report(t, QStringLiteral("BEGIN"), QStringLiteral("Wrong number of tokens"));
        return false;
    }
    int section = -1;
    for (int i = 0; i < kSectionCount; ++i)
        if (Is(t.GetToken(1), kSectionNames[i]))
            section = i;
    if (section < 0) {
        Report(t, QStringLiteral("begin"), QStringLiteral("Unknown section name for begin"));
        return false;
    }
    // Built apart and stored only once the section is complete, so an error halfway leaves
    // sections_ as it was.
    auto paragraph = std::make_unique<mcPP_Paragraph>(QByteArray(kSectionNames[section]));
    for (;;) {
        const int status = t.ReadNextLine();
        if (status == ConfigTokenizer::endOfFile) {
            readOn = ReadOn::endOfFile;
            break;
        }
        if (status != ConfigTokenizer::ok) {
            Report(t, QStringLiteral("Config File"), TokenizerMessage(status));
            return false;
        }
        // The token count tells output lines from statements, so an output line must arrive as one
        // token. As this is tested first, a line with the single word "begin" is output text and
        // does not end the section.
        if (t.GetTokenCount() == 1) {
            std::unique_ptr<mcPP_Line> line = ParseOutputLine(t, t.GetToken(0) + lineEnding_);
            if (!line)
                return false;
            paragraph->Add(std::move(line));
            continue;
        }
        if (Is(t.GetToken(0), "begin")) {
            // The line stays in the tokenizer, unread as a statement, for ReadFile to hand to
            // ReadStatement.
            readOn = ReadOn::currentLine;
            break;
        }
        Report(t, QStringLiteral("begin"), QStringLiteral("Expected 'begin SECTION' to terminate current section"));
        return false;
    }
    // A section given again replaces the earlier one.
    sections_[static_cast<std::size_t>(section)] = std::move(paragraph);
    return true;
}

// Cuts the text into constants, character codes and variable instances, kept in order. If X is a
// short name, "G1[X]" with a CR LF ending becomes the constant "G1", an instance of X and a
// constant with the two ending bytes. A null result has already been reported.
std::unique_ptr<mcPP_Line> mcConfigPostProcessor::ParseOutputLine(ConfigTokenizer& t, const QByteArray& text)
{
    // Measures the definition text, with bracketed names as spelled and the line ending included,
    // not the line as written with its values.
    if (text.size() > kMostOutputLineBytes) {
        Report(t, QStringLiteral("line"), QStringLiteral("Output line too long"));
        return nullptr;
    }
    auto line = std::make_unique<mcPP_Line>();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf('[', pos);
        // Without a further bracket the rest of the text is constant. The test below avoids empty
        // constants, as between the two parts of "[X][Y]".
        const qsizetype constantEnd = open < 0 ? text.size() : open;
        if (constantEnd > pos)
            line->Add(std::make_unique<mcPP_ConstantVariable>(text.mid(pos, constantEnd - pos)));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(']', open + 1);
        if (close < 0) {
            Report(t, QStringLiteral("line"), QStringLiteral("No closing ] for variable instance"));
            return nullptr;
        }
        const QByteArray inside = text.mid(open + 1, close - open - 1);
        // The first character decides: a digit means a character code, so a short name starting
        // with a digit could not be reached. The empty test keeps inside[0] from being read for
        // "[]", which goes to the name lookup instead.
        if (!inside.isEmpty() && inside[0] >= '0' && inside[0] <= '9') {
            // A character constant: the leading digits give the code.
            int code = 0;
            for (qsizetype i = 0; i < inside.size() && inside[i] >= '0' && inside[i] <= '9'; ++i) {
                code = code * 10 + (inside[i] - '0');
                // Stopping here keeps a long run of digits from overflowing the int; the check
                // after the loop then refuses the code. "[13]" gives 13, while "[0]" and "[256]"
                // are refused.
                if (code > 255)
                    break;
            }
            if (code < 1 || code > 255) {
                Report(t, QStringLiteral("line"), QStringLiteral("Invalid value for character constant"));
                return nullptr;
            }
            line->Add(std::make_unique<mcPP_CharVariable>(static_cast<unsigned char>(code)));
        } else {
            // The instance is given the shared master variable, not one of its own, so the master
            // variables must not be replaced while the sections are in use.
            mcPP_MasterVariable* master = FindByShortName(inside);
            if (!master) {
                Report(t, ToWide(inside), QStringLiteral("Unknown variable name"));
                return nullptr;
            }
            line->Add(std::make_unique<mcPP_InstanceVariable>(master));
        }
        pos = close + 1;
    }
    return line;
}
