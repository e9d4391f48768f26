#pragma once
// The configurable post-processor: reads a ".pp" definition file (names,
// units, line numbering, capabilities, variable formats and the sections
// of output lines) and, driven as an output sink, writes a machine file:
// it sets its master variables from the toolpath, the tool, the material
// and each move, and writes the sections the moves call for.
//
// CONTRACT
// - Reading reports its first error through the message sink (title,
//   message, line number, path and line; the path and line escaped) and
//   marks the post-processor failed; a failed one refuses to write.
// - Every object has its own master variables: any number may live at once.
// - The file is written through a save file: committed by End only when
//   every byte was written (End is false otherwise), and a run that is not
//   ended leaves no file. Begin replaces an existing file only then.
// - Numbers are written with a decimal point (or the comma a format asks
//   for) whatever the process locale. A value that is not a finite number
//   (in a move, the toolpath's tool, home or material values, or one the
//   run works out from them, such as an arc's centre or a feed rate) fails
//   the run before its line is written, and MetNonFiniteNumber says so.

#include "geometry/gePoint2.h"
#include "machining/mcToolpathOutput.h"
#include "platform/Export.h"
#include "platform/SaveFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConfigTokenizer;
class mcPP_Line;
class mcPP_MasterNumericVariable;
class mcPP_MasterStringVariable;
class mcPP_MasterVariable;
class mcPP_Paragraph;

class DZ_EXPORT mcConfigPostProcessor : public mcToolpathOutput {
    DECLARE_DYNAMIC(mcConfigPostProcessor)
public:
    enum Section : int {
        kHeader,
        kFooter,
        kToolChange,
        kNewSegment,
        kRotaryAIndex,
        kInitialRapidMove,
        kFirstRapidMove,
        kRapidMove,
        kPlungeMove,
        kFirstFeedMove,
        kFeedMove,
        kRetractMove,
        kFeedRateChange,
        kFirstCwArcMove,
        kCwArcMove,
        kFirstCcwArcMove,
        kCcwArcMove,
        kSectionCount
    };
    // The master variables in the order of their table.
    enum Variable : int {
        kSpindleSpeed,
        kPlungeRate,
        kFeedRate,
        kCutRate,
        kLineNumber,
        kXPosition,
        kYPosition,
        kZPosition,
        kXHome,
        kYHome,
        kZHome,
        kSafeZ,
        kXMin,
        kYMin,
        kZMin,
        kXMax,
        kYMax,
        kZMax,
        kXLength,
        kYLength,
        kZLength,
        kWrapDiameter,
        kToolNumber,
        kPreviousToolNumber,
        kToolName,
        kToolpathName,
        kToolpathPathName,
        kToolpathFileName,
        kToolpathDir,
        kToolpathExtension,
        kArcStartX,
        kArcStartY,
        kArcMidX,
        kArcMidY,
        kArcMidXInc,
        kArcMidYInc,
        kArcCentreIInc,
        kArcCentreJInc,
        kArcCentreIAbs,
        kArcCentreJAbs,
        kArcRadius,
        kArcAngle,
        kAPosition,
        kAHome,
        kVariableCount
    };
    // An output line with its line ending holds at most this many bytes.
    static constexpr int kMostOutputLineBytes = 983;

    // Reads the file; ReadingFailed tells the outcome.
    explicit mcConfigPostProcessor(const QString& path);
    ~mcConfigPostProcessor() override;

    bool ReadingFailed() const { return readingFailed_; }
    const QByteArray& GetPostName() const { return postName_; }
    const QByteArray& GetFileExtension() const { return fileExtension_; }
    const QString& GetPath() const { return path_; }
    // Why the last run's machine file could not be saved, in words (a full
    // disk, a folder that refuses it); empty when it was saved or the run
    // failed for another reason.
    const QString& SaveFailureText() const { return saveFailure_; }
    // Whether the last run stopped at a value that is not a finite number.
    bool MetNonFiniteNumber() const { return nonFinite_; }

    bool Supports(int capability) const override;
    bool Begin(mcToolpathOutputData* data, mcToolpath* firstToolpath) override;
    bool NextToolpath(mcToolpathOutputData* data) override;
    bool OutputMove(const mcToolpathMove& move, bool firstRapid) override;
    bool End() override;
    QString GetDirectOutput() const override { return directOutput_; }

    // For tests and the saver's list.
    bool HasSection(Section section) const { return sections_[section] != nullptr; }
    mcPP_MasterVariable* FindByLongName(const QByteArray& name) const;
    mcPP_MasterVariable* FindByShortName(const QByteArray& name) const;
    // Only for the numeric variables of the table.
    mcPP_MasterNumericVariable& Numeric(Variable v) const { return *numerics_[static_cast<std::size_t>(v)]; }
    int GetLineNumberStart() const { return lineNumberStart_; }
    int GetLineNumberIncrement() const { return lineNumberIncrement_; }
    int GetLineNumberMaximum() const { return lineNumberMaximum_; }
    int GetWrapMode() const { return wrapMode_; }

private:
    // ---- Reading (mcConfigPostProcessorReader.cpp) ----------------------
    bool ReadFile();
    // Where reading goes on after a statement: with the next line, with the
    // line already read (a section ended at the next "begin"), or nowhere
    // (the file ended inside a section).
    enum class ReadOn { nextLine, currentLine, endOfFile };
    bool ReadStatement(ConfigTokenizer& t, ReadOn& readOn);
    bool ReadSection(ConfigTokenizer& t, ReadOn& readOn);
    bool ReadVar(ConfigTokenizer& t);
    bool ReadSpindleRange(ConfigTokenizer& t);
    std::unique_ptr<mcPP_Line> ParseOutputLine(ConfigTokenizer& t, const QByteArray& text);
    void Report(const ConfigTokenizer& t, const QString& title, const QString& message);

    // ---- Writing --------------------------------------------------------
    void MakeMasterVariables();
    mcPP_MasterStringVariable& Text(Variable v) const;
    bool UnitsDiffer() const;
    double Length(double value) const;
    double WrapX(double x) const;
    double WrapY(double y) const;
    double WrapZ(double z) const;
    int MapSpindleSpeed(int speed) const;
    bool SetToolpathVariables(bool first);
    // Stops the run: a value is not a finite number.
    void RefuseNonFinite();
    void WriteSection(Section section);
    void WriteLineBytes(const std::string& bytes);
    void AdvanceLineNumber();
    bool WriteMove();
    Section FeedSection() const;
    // Arcs as the controller reads them: the written start and end, and the
    // centre's offsets written from the start.
    struct WrittenArc {
        gePoint2 start;
        gePoint2 end;
        gePoint2 offsets;
        // The offsets suit the written ends (not so on a wrapped axis).
        bool fromWrittenEnds = false;
    };
    gePoint2 WrittenPosition(double x, double y) const;
    // Nothing when no written centre suits the written ends.
    std::optional<WrittenArc> ChooseWrittenArc(const mcToolpathMove& move) const;
    void SetArcVariables(const mcToolpathMove& move, const WrittenArc& arc);
    // An arc that no written centre suits: as two arcs that meet at its
    // middle, or, when it is short, as feed moves whose chords keep within
    // the resolution of the written positions.
    bool OutputArcInPieces(const mcToolpathMove& move);

    QString path_;
    bool readingFailed_ = false;
    QByteArray postName_ = "No Description!";
    QByteArray fileExtension_ = "No Extension!";
    int lineNumberStart_ = 10;
    int lineNumberIncrement_ = 1;
    int lineNumberMaximum_ = 999999;
    QByteArray lineEnding_ = "\r\n";
    std::array<std::unique_ptr<mcPP_Paragraph>, kSectionCount> sections_;
    std::vector<std::unique_ptr<mcPP_MasterVariable>> variables_;
    // The numeric ones among them by table index (null for texts): every
    // move asks for several.
    std::array<mcPP_MasterNumericVariable*, kVariableCount> numerics_{};
    QString directOutput_;
    std::unique_ptr<dz::platform::SaveFile> file_;
    // Why the last run's file could not be saved; empty when it was.
    QString saveFailure_;
    bool writeFailed_ = false;
    bool nonFinite_ = false;
    int currentKind_ = 9;
    int previousKind_ = 9;
    // The written texts of X, Y, Z and A after the last move.
    std::array<std::string, 4> lastTexts_;
    // The line being written, its room kept from line to line.
    std::string line_;
    // Z of the last move handed over, in document units: where an arc
    // written as lines starts.
    std::optional<double> previousEndZ_;
    int moveCount_ = 0;
    bool printDirect_ = false;
    bool rotarySupport_ = false;
    int wrapMode_ = 0;
    double wrapCircumference_ = 0.0;
    double wrapZOffset_ = 0.0;
    bool spindleRangeOn_ = false;
    int minOutput_ = 0;
    int maxOutput_ = 100000;
    int minRpm_ = 0;
    int maxRpm_ = 100000;
    // What the reading met, for the end-of-file checks.
    bool unitsRead_ = false;
    bool postNameRead_ = false;
    bool extensionRead_ = false;
};
