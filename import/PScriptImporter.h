#pragma once
// One import of an EPS, AI, PostScript or PDF file: the file's header is
// scanned, the source is copied into a private folder (with the procsets
// its header names written in), a PDF is first rewritten as PostScript
// (pdftops), the PostScript converter turns the drawing into flattened
// paths, and those are read into contours grouped by page. All the work is
// done by the constructor.
//
// CONTRACT
// - Every job has a private temporary folder that holds the copy of the
//   source under a fixed name, the converter's output and every temporary
//   file of the programs it runs (utConsolePipe). No path of the user's
//   reaches a command line or a PostScript string, so any file name
//   imports. The folder is gone when the constructor returns.
// - The programs run with a time limit (the options; the program takes
//   "PostScriptTimeLimit" of "Settings", 120 s by default) and a memory
//   limit ("PostScriptMemoryLimit", megabytes, 2048 by default as the DWG
//   conversion's): each process of the job (pdftops, the converter, the
//   interpreter it starts) may map no more, and all of them together may
//   keep no more resident. Past the memory limit, at the time limit and on
//   the progress bar's Cancel the job stops; none of its processes is left
//   when the constructor returns.
// - ImportState: 0 when the conversion ran (contours or none), 1 when the
//   converter's output could not be opened, 3 when a program failed, did
//   not start, ran out of time or memory or was cancelled. ErrorCode (the job
//   interface's) is then the program's exit code or one of the negative
//   codes below; Detail says what happened in the user's words.
// - A header that names a procset the installation lacks ends the import
//   with state 0, no contours and a Detail naming the procset.
// - Reading errors show the reader's message (line number and text) and
//   keep the contours read before them.
// - TakeContours moves the lower-left corner of what the drawing covers
//   when drawn (its strokes' half widths included, as a bounding box holds
//   them) onto the lower-left corner of the header's bounding box (when the
//   file gives one) and scales points into document units; contours keep
//   their page numbers as ids. A page size alone (a PDF's page, a PostScript file without a
//   bounding box) moves nothing: the drawing keeps its place on the page,
//   whose lower-left corner is the origin.
// - A PDF is rewritten as PostScript by pdftops with rasterizing switched
//   off, so that a page with a transparent shape keeps its vectors (drawn
//   opaque) instead of becoming one picture (Ghostscript's rewriting turns
//   a transparent shape into a picture, or without transparency into
//   strips a tenth of a point high). The rewriting substitutes no font: a
//   font the PDF does not embed reaches the interpreter by its name, and
//   is named when it is not installed. Its smooth shadings are counted
//   instead of being filled as strips (PScriptShadings).
// - Pictures counts the pictures the converter's output holds and those
//   of coloured patterns' cells (PScriptPatternPictures). ShadedPaints
//   counts the shapes painted with a shading pattern, whose outlines come
//   in.
// - Text in bitmap fonts is counted by the interpreter (PScriptBitmapText)
//   and left out, as pictures are.
// - Sizes in Detail are written in the options' units, as the read-outs
//   write lengths (3 decimals in millimetres, 4 in inches).
// - The interpreter finds the program's PostScript fonts through a link in
//   the job's folder, so that the folder's path (which may hold blanks)
//   never reaches a command line.

#include "geometry/geBox2.h"
#include "import/PostScriptImportJob.h"
#include "platform/Export.h"
#include "util/UnitFactors.h"

#include <QString>

#include <memory>
#include <set>

class utProgressBar;
class vdContourGroup;

struct DZ_EXPORT PScriptImportOptions {
    // The installation folder; its "PSInclude" folder holds the procsets.
    QString installFolder;
    // Absolute paths of the programs; empty when not installed.
    QString converterProgram;
    QString ghostscriptProgram;
    QString pdfProgram;
    // The program's PostScript font folder; when it holds a font map, the
    // interpreter looks there first for fonts. Empty: the interpreter's own
    // fonts only.
    QString psFontFolder;
    // For the whole job, both programs together.
    int timeLimitSeconds = 120;
    int memoryLimitMegabytes = 2048;
    // The units of the job the drawing goes into, for sizes in messages.
    bool metric = true;
    // Borrowed; may be null (nothing can cancel then).
    utProgressBar* progress = nullptr;

    // The installed programs and the profile's time and memory limits.
    static PScriptImportOptions FromProgram(const QString& installFolder, utProgressBar* progress);
};

class DZ_EXPORT PScriptImporter : public PostScriptImportJob {
public:
    // Codes for failures that are not a program's own exit code.
    static constexpr int kTimeLimitCode = -1;
    static constexpr int kCancelledCode = -2;
    static constexpr int kNotInstalledCode = -3;
    static constexpr int kCrashedCode = -4;
    static constexpr int kNoFolderCode = -5;
    // The source cannot be read, or its PostScript section cut out.
    static constexpr int kUnreadableCode = -6;
    // The drawing reaches beyond the drawing's reach: nothing is imported.
    static constexpr int kBeyondReachCode = -7;
    // A program of the job needed more memory than the limit.
    static constexpr int kMemoryLimitCode = -8;

    // The defaults of the profile's limits.
    static constexpr int kDefaultTimeLimitSeconds = 120;
    static constexpr int kDefaultMemoryLimitMegabytes = 2048;

    PScriptImporter(const QString& path, const PScriptImportOptions& options);
    ~PScriptImporter() override;

    int ImportState() const { return importState_; }
    int ErrorCode() const override { return errorCode_; }
    int PageCount() const override { return pageNumber_; }
    QString Detail() const override { return detail_; }
    int PictureCount() const override { return pictures_; }
    int BitmapTextCharacters() const override { return bitmapTextCharacters_; }
    int StrokedDots() const override { return strokedDots_; }
    QStringList MissingFonts() const override { return {missingFonts_.begin(), missingFonts_.end()}; }
    int Shadings() const override { return shadings_; }
    int ShadedPaints() const override { return shadedPaints_; }
    std::unique_ptr<vdContourGroup> TakeContours(bool metric) override;

    const geBox2& PageBox() const { return pageBox_; }
    // The process group of the last program run (0: none ran), for tests
    // that check nothing of it is left.
    qint64 LastProcessGroup() const { return lastProcessGroup_; }

    // The scale from points to document units.
    static constexpr double kMillimetresPerPoint = kMmPerInch / 72.0;
    static constexpr double kInchesPerPoint = 1.0 / 72.0;

private:
    class Job;

    int importState_ = 0;
    int errorCode_ = 0;
    int pageNumber_ = 0;
    int pictures_ = 0;
    int bitmapTextCharacters_ = 0;
    int strokedDots_ = 0;
    std::set<QString> missingFonts_;
    int shadings_ = 0;
    int shadedPaints_ = 0;
    QString detail_;
    geBox2 pageBox_;
    // The header's bounding box: the box the drawing is placed on.
    geBox2 headerBox_;
    // What the drawing covers (PScriptOutputReader::InkBox).
    geBox2 inkBox_;
    qint64 lastProcessGroup_ = 0;
    std::unique_ptr<vdContourGroup> group_;
};
