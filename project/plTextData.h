#pragma once
// The table of text data that plate production makes one plate per row
// from: lines cut into fields at a separator, optionally a first line that
// names the columns. The dialog fills it from its data box (typed or
// imported from a file, plDataFileImport); the table travels with the
// project in the document's parameters and its separator choice in the
// profile.
//
// CONTRACT
// - The table owns its lines; lines without any field (empty lines) are
//   refused.
// - Rows are the lines less the heading line; a field beyond a row's
//   fields, or of a row or column that does not exist, is an empty text.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte headings, int32 separator
// kind, int32 custom separator, int32 line count, the lines through the
// archive's object writer (null entries read are dropped). Loading appends
// the lines to those already held.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>
#include <vector>

class plTextLine;
class utParameterList;

class DZ_EXPORT plTextData : public CObject {
    DECLARE_SERIAL(plTextData)
public:
    using Lines = std::vector<std::unique_ptr<plTextLine>>;
    static constexpr int kDefaultCustomSeparator = 124;  // '|'
    // The default name of a column without a heading, "Campo %d".
    static constexpr int kFieldNameFormat = 450;

    plTextData();
    ~plTextData() override;
    plTextData(const plTextData&) = delete;
    plTextData& operator=(const plTextData&) = delete;

    void Serialize(CArchive& ar) override;

    // A line split with the current separator; false (nothing added) when
    // it gives no field.
    bool AddLine(const QString& text);
    void Clear();
    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    const Lines& GetLines() const { return lines_; }
    int GetRowCount() const;
    QString GetField(int row, int column) const;
    // The heading line's field (trimmed) when there is one that is not
    // blank; else the string-table format with the column number from 0.
    QString GetHeading(int column, int formatId) const;
    // Both 0 without lines.
    void GetFieldCountRange(int& largest, int& smallest) const;
    // Stores both and cuts every line again.
    bool SetSeparator(int kind, int custom);
    int GetSeparator(int& custom) const;
    int GetSeparatorKind() const { return separator_; }
    int GetCustomSeparator() const { return customSeparator_; }
    void SetHeadings(bool on) { headings_ = on; }
    bool GetHeadings() const { return headings_; }
    // Every line followed by CR LF.
    void GetText(QString& text) const;
    QString GetText() const;

    // The document's keys "_pltdVersion", "_plpldFirstLineIsHeadings",
    // "_plpldSeparator", "_plpldCustomSeparator" and "_plpldData".
    bool SaveToParameters(utParameterList& parameters) const;
    // False without the int "_pltdVersion"; otherwise the values (held
    // values as defaults) and the data lines are added to those held.
    bool LoadFromParameters(utParameterList& parameters);
    // The profile keys "pltdVersion", "pltdFirstLineIsHeadings",
    // "pltdSeparator" and "pltdCustomSeparator" in the section.
    void SaveSettings(const QString& section) const;
    void LoadSettings(const QString& section);

private:
    bool headings_ = false;
    int separator_ = 0;
    int customSeparator_ = kDefaultCustomSeparator;
    Lines lines_;
};
