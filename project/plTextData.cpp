/*
 * Holds a table of text lines, each split into fields by one shared separator setting, and answers
 * questions about it by row and column. When the headings flag is set, the first line supplies
 * column names and is left out of the data rows, so row numbers are shifted by one against the
 * stored lines. The table travels whole through an archive or a parameter list, while the profile
 * keeps only the flag and the separator settings. Lines coming from a parameter list are split
 * again on loading, so the separator has to be in place before they are added.
 */
#include "project/plTextData.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "resources/StringTable.h"
#include "project/plTextLine.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/utParameterList.h"

#include <algorithm>

using namespace dz::util;

IMPLEMENT_SERIAL(plTextData, CObject, 1)

namespace {

const QString kVersionKey = QStringLiteral("_pltdVersion");
const QString kHeadingsKey = QStringLiteral("_plpldFirstLineIsHeadings");
const QString kSeparatorKey = QStringLiteral("_plpldSeparator");
const QString kCustomKey = QStringLiteral("_plpldCustomSeparator");
const QString kDataKey = QStringLiteral("_plpldData");
const QString kSettingsVersion = QStringLiteral("pltdVersion");
const QString kSettingsHeadings = QStringLiteral("pltdFirstLineIsHeadings");
const QString kSettingsSeparator = QStringLiteral("pltdSeparator");
const QString kSettingsCustom = QStringLiteral("pltdCustomSeparator");
constexpr int kVersion = 1;
// The smallest field count counts from here, as the dialog shows it.
constexpr int kSmallestCountStart = 9999;
// A stored line takes at least a reference word.
constexpr std::int64_t kSmallestStoredLine = 2;

} // namespace

plTextData::plTextData() = default;
plTextData::~plTextData() = default;

// The reading half must take the values in the order the storing half writes them. Lines read are
// appended to those already held, and a null line is dropped, so fewer lines than the stored count
// may result.
void plTextData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{kVersion} << static_cast<std::uint8_t>(headings_ ? 1 : 0)
           << static_cast<std::int32_t>(separator_) << static_cast<std::int32_t>(customSeparator_)
           << static_cast<std::int32_t>(lines_.size());
        for (const auto& line : lines_)
            ar.WriteObject(line.get());
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "plTextData::Serialize");
    std::uint8_t headings = 0;
    std::int32_t separator = 0;
    std::int32_t custom = 0;
    std::int32_t count = 0;
    ar >> headings >> separator >> custom >> count;
    ar.CheckCount(count, kSmallestStoredLine);
    headings_ = headings != 0;
    separator_ = separator;
    customSeparator_ = custom;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<plTextLine> line = ar.ReadOwned<plTextLine>();
        if (line)
            lines_.push_back(std::move(line));
    }
}

// The line is split with the current separator settings; one that yields no fields is refused and
// leaves the table unchanged.
bool plTextData::AddLine(const QString& text)
{
    auto line = std::make_unique<plTextLine>(text, separator_, customSeparator_);
    if (line->FieldCount() == 0)
        return false;
    lines_.push_back(std::move(line));
    return true;
}

void plTextData::Clear()
{
    lines_.clear();
}

int plTextData::GetRowCount() const
{
    // Without this an empty table with headings on would give -1 rows. Five lines with headings
    // give 4 rows, and a lone heading line gives 0.
    if (lines_.empty())
        return 0;
    return GetLineCount() - (headings_ ? 1 : 0);
}

QString plTextData::GetField(int row, int column) const
{
    if (row < 0 || row >= GetRowCount())
        return QString();
    // With headings on, row 0 reads the second stored line.
    return lines_[static_cast<std::size_t>(row + (headings_ ? 1 : 0))]->GetField(column);
}

// Falls back to the numbered format when headings are off, the column is outside the first line,
// or its heading is blank after trimming. The number shown is the column index as passed, with
// nothing added.
QString plTextData::GetHeading(int column, int formatId) const
{
    if (headings_ && !lines_.empty() && column >= 0 && lines_.front()->FieldCount() > column) {
        const QString heading = lines_.front()->GetField(column).trimmed();
        if (!heading.isEmpty())
            return heading;
    }
    return FillPrintfFormat(dz::resources::ResourceString(formatId), {QString::number(column)});
}

// The heading line counts too. Lines of 3 and 5 fields give largest 5 and smallest 3; an empty
// table gives 0 for both.
void plTextData::GetFieldCountRange(int& largest, int& smallest) const
{
    largest = 0;
    smallest = kSmallestCountStart;
    for (const auto& line : lines_) {
        largest = std::max(largest, line->FieldCount());
        smallest = std::min(smallest, line->FieldCount());
    }
    if (smallest == kSmallestCountStart)
        smallest = 0;
}

bool plTextData::SetSeparator(int kind, int custom)
{
    separator_ = kind;
    customSeparator_ = custom;
    bool ok = true;
    // Split stands before ok in the condition so that every line is split again even after one has
    // failed. The new settings stay in force whatever the result.
    for (const auto& line : lines_)
        ok = line->Split(kind, custom) && ok;
    return ok;
}

int plTextData::GetSeparator(int& custom) const
{
    custom = customSeparator_;
    return separator_;
}

void plTextData::GetText(QString& text) const
{
    text.clear();
    for (const auto& line : lines_)
        text += line->GetText() + QStringLiteral("\r\n");
}

QString plTextData::GetText() const
{
    QString text;
    GetText(text);
    return text;
}

bool plTextData::SaveToParameters(utParameterList& parameters) const
{
    parameters.SetInt(kVersionKey, kVersion);
    parameters.SetBool(kHeadingsKey, headings_);
    parameters.SetInt(kSeparatorKey, separator_);
    parameters.SetInt(kCustomKey, customSeparator_);
    QString data;
    // Each line, the last included, ends in a line feed, because the loader drops text that has
    // none after it.
    for (const auto& line : lines_)
        data += line->GetText() + QLatin1Char('\n');
    parameters.SetString(kDataKey, data);
    return true;
}

bool plTextData::LoadFromParameters(utParameterList& parameters)
{
    // A list without the version key leaves the table untouched.
    if (!parameters.Has(kVersionKey, utp_Int))
        return false;
    parameters.GetInt(kVersionKey, kVersion, false);
    headings_ = parameters.GetBool(kHeadingsKey, headings_, false);
    separator_ = parameters.GetInt(kSeparatorKey, separator_, false);
    customSeparator_ = parameters.GetInt(kCustomKey, customSeparator_, false);
    const QString data = parameters.GetString(kDataKey, QString(), false);
    // Pieces end at each line feed; what follows the last one is no line.
    qsizetype from = 0;
    for (qsizetype at = data.indexOf(QLatin1Char('\n')); at >= 0; at = data.indexOf(QLatin1Char('\n'), from)) {
        // Empty pieces are skipped: "a;b\n\nc" adds only "a;b", since the second piece is empty
        // and "c" has no line feed.
        if (at > from)
            AddLine(data.mid(from, at - from));
        from = at + 1;
    }
    return true;
}

void plTextData::SaveSettings(const QString& section) const
{
    WriteProfileIntValue(section, kSettingsVersion, kVersion);
    WriteProfileBool(section, kSettingsHeadings, headings_);
    WriteProfileIntValue(section, kSettingsSeparator, separator_);
    WriteProfileIntValue(section, kSettingsCustom, customSeparator_);
}

// The current values serve as defaults for missing entries. Lines already held are not split again
// here; SetSeparator does that.
void plTextData::LoadSettings(const QString& section)
{
    GetProfileIntValue(section, kSettingsVersion, kVersion);
    headings_ = GetProfileBool(section, kSettingsHeadings, headings_);
    separator_ = GetProfileIntValue(section, kSettingsSeparator, separator_);
    customSeparator_ = GetProfileIntValue(section, kSettingsCustom, customSeparator_);
}
