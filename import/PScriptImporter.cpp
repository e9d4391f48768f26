#include "import/PScriptImporter.h"

#include "geometry/geDrawingReach.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/CadDwgConverter.h"
#include "import/PScriptBitmapText.h"
#include "import/PScriptMissingFonts.h"
#include "import/PScriptPatternPictures.h"
#include "import/PScriptShadings.h"
#include "import/PScriptFontCheck.h"
#include "import/PScriptFontInstall.h"
#include "import/PScriptHeader.h"
#include "import/PScriptOutputReader.h"
#include "import/utConsolePipe.h"
#include "resources/StringTable.h"
#include "util/LocaleNumberFormat.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <cstring>

using namespace dz::resources;
using namespace dz::import;

namespace {

// String-table ids of what the job says about a failure.
constexpr int kTimeLimitText = 3101;
constexpr int kCancelledText = 3102;
constexpr int kNotInstalledText = 3103;
constexpr int kMissingProcsetText = 3104;
constexpr int kCrashedText = 3105;
constexpr int kNoFolderText = 3106;
constexpr int kNotPostScriptText = 3107;
constexpr int kBeyondReachText = 43010;
// "La conversión se ha detenido: necesita más memoria de la permitida ..."
constexpr int kMemoryLimitText = 3112;
// "El dibujo de %1 llega más allá de lo que la conversión representa ..."
constexpr int kBeyondConverterText = 47150;
// "La cabecera de %1 da al dibujo un tamaño imposible ..."
constexpr int kImpossibleHeaderBoxText = 47153;
// "pulgadas"
constexpr int kInchesWord = 42010;

static_assert(PScriptImporter::kDefaultMemoryLimitMegabytes == CadDwgConverterOptions::kDefaultMemoryLimitMegabytes,
              "the two conversions of outside drawings have one default memory limit");

// How the interpreter says that it could not get the memory it asked for.
const QString kInterpreterOutOfMemory = QStringLiteral("/VMerror");
// The converter works at 7200 dots per inch (100 per point) on integers of
// 24 bits with a sign: a drawing reaching further than 2^23 dots from the
// page's corner comes out clipped to that, a drawing of about 30 m each way
// whatever its true size. Coordinates this close to the limit are taken as
// clipped.
constexpr double kConverterReachPoints = 0.999 * 8388608.0 / 100.0;
// "%1 ha terminado con el código %2 sin decir por qué."
constexpr int kSilentFailureText = 47140;
// What pdftops's exit codes mean: 1 the PDF cannot be opened, 2 the output
// cannot be written, 3 the PDF's permissions forbid it, 99 any other error.
constexpr int kPdfOpenFailedText = 47141;
constexpr int kPdfOutputFailedText = 47142;
constexpr int kPdfPermissionsText = 47143;
constexpr int kPdfOtherErrorText = 47144;

// The fixed names inside the job's folder.
const QString kSourceName = QStringLiteral("source.ps");
const QString kPdfName = QStringLiteral("source.pdf");
const QString kRewrittenName = QStringLiteral("rewritten.ps");
const QString kInputName = QStringLiteral("input.ps");
const QString kOutputName = QStringLiteral("output.ps");
const QString kFontLinkName = QStringLiteral("psfonts");
const QString kReportingPrologName = QStringLiteral("reporting-prolog.ps");
// What the prologs' report prefixes begin with.
constexpr char kReportPrefix[] = "dz-";

// A PDF names itself within its first 1024 bytes.
constexpr qsizetype kPdfHeaderWindow = 1024;
// The DOS EPS header: magic, then the PostScript section's offset and
// length (little-endian 32-bit words).
constexpr qsizetype kDosHeaderBytes = 12;

// The tolerance of contours handed over, in document units.
constexpr double kMetricTolerance = 0.01;
constexpr double kInchTolerance = 0.0003937007874;

bool IsPdf(const QByteArray& start)
{
    return start.left(kPdfHeaderWindow).contains("%PDF-");
}

quint32 LittleEndian32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Copies `length` bytes from the file's `offset` (the rest of the file for
// -1) into a new file; false when the file is shorter.
bool CopyRange(const QString& from, qint64 offset, qint64 length, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    if (length < 0)
        length = in.size() - offset;
    if (offset < 0 || length < 0 || offset + length > in.size() || !in.seek(offset))
        return false;
    char block[65536];
    while (length > 0) {
        const qint64 got = in.read(block, std::min<qint64>(length, sizeof block));
        if (got <= 0 || out.write(block, got) != got)
            return false;
        length -= got;
    }
    return true;
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The reader's message as the configuration reader words it: what went
// wrong, the line number, the file and the line's text.
void ShowReadingMessage(const QString& message, int line, const QString& file, const QByteArray& text)
{
    dz::util::MessageBoxText(message + QStringLiteral("\nOn line ") + QString::number(line) + QStringLiteral(" of file\n") +
                       Escaped(file) + QLatin1Char('\n') + Escaped(QString::fromLatin1(text)),
                   MB_OK);
}

} // namespace

PScriptImportOptions PScriptImportOptions::FromProgram(const QString& installFolder, utProgressBar* progress)
{
    PScriptImportOptions options;
    options.installFolder = installFolder;
    options.converterProgram = FindPostScriptProgram(PostScriptProgram::converter);
    options.ghostscriptProgram = FindPostScriptProgram(PostScriptProgram::ghostscript);
    options.pdfProgram = FindPostScriptProgram(PostScriptProgram::pdfRewriter);
    options.psFontFolder = ProgramPSFontFolder();
    options.timeLimitSeconds = dz::util::GetProfileIntValue(QStringLiteral("Settings"), QStringLiteral("PostScriptTimeLimit"),
                                                  PScriptImporter::kDefaultTimeLimitSeconds);
    options.memoryLimitMegabytes = dz::util::GetProfileIntValue(
        QStringLiteral("Settings"), QStringLiteral("PostScriptMemoryLimit"), PScriptImporter::kDefaultMemoryLimitMegabytes);
    options.progress = progress;
    return options;
}

// The steps of one import, over the job's folder.
class PScriptImporter::Job {
public:
    Job(PScriptImporter& owner, const QString& path, const PScriptImportOptions& options)
        : owner_(owner), path_(path), options_(options),
          deadline_(std::chrono::seconds(std::max(1, options.timeLimitSeconds)))
    {
    }

    void Run()
    {
        if (!folder_.isValid())
            return Fail(kNoFolderCode, ResourceString(kNoFolderText));
        QFile source(path_);
        if (!source.open(QIODevice::ReadOnly))
            return Fail(PScriptImporter::kUnreadableCode, ResourceString(kNotPostScriptText));
        const QByteArray start = source.read(kScanBytes);
        source.close();

        const std::optional<PScriptHeaderScan> scan = ScanPostScriptHeader(start);
        // A header that gives the drawing an impossible size is refused with
        // that size before anything is converted.
        if (scan && !scan->pageBox.IsEmpty() && !WithinReach(scan->pageBox))
            return Fail(PScriptImporter::kBeyondReachCode,
                        ResourceString(kImpossibleHeaderBoxText)
                            .arg(QFileInfo(path_).fileName(), SizeText(scan->pageBox.XLength()),
                                 SizeText(scan->pageBox.YLength()), UnitText()));
        if (scan) {
            owner_.pageBox_ = scan->pageBox;
            owner_.headerBox_ = scan->pageBox;
        }

        QString input;
        if (IsPdf(start)) {
            if (!CopyRange(path_, 0, -1, Path(kPdfName)))
                return Fail(PScriptImporter::kUnreadableCode, ResourceString(kNotPostScriptText));
            // Each page keeps its own size and place, unscaled. A font the
            // PDF does not embed keeps its name, so that the interpreter
            // says whether it has it.
            if (!RunProgram(options_.pdfProgram, QStringLiteral("pdftops"),
                            {QStringLiteral("-q"), QStringLiteral("-level3"), QStringLiteral("-rasterize"),
                             QStringLiteral("never"), QStringLiteral("-origpagesizes"), QStringLiteral("-noshrink"),
                             QStringLiteral("-nocenter"), QStringLiteral("-passfonts"), kPdfName, kRewrittenName}))
                return;
            if (!HookPdfShadings())
                return Fail(kNoFolderCode, ResourceString(kNoFolderText));
            input = kInputName;
        } else {
            input = PostScriptInput(start, scan);
            if (input.isEmpty())
                return;
        }

        if (!WriteReportingProlog())
            return Fail(kNoFolderCode, ResourceString(kNoFolderText));
        if (!RunProgram(options_.converterProgram, QStringLiteral("pstoedit"),
                        {QStringLiteral("-q"), QStringLiteral("-dt"), QStringLiteral("-f"), QStringLiteral("ps"),
                         QStringLiteral("-include"), kReportingPrologName, QStringLiteral("-psarg"),
                         InterpreterArguments(), input, kOutputName}))
            return;
        ReadOutput();
    }

private:
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // The interpreter's resolution and, when the program's font folder has
    // a font map, that folder first on its search and font paths, through
    // a link in the job's folder (the interpreter runs there).
    QString InterpreterArguments() const
    {
        QString arguments = QStringLiteral("-r7200");
        if (options_.psFontFolder.isEmpty() ||
            !QFileInfo(QDir(options_.psFontFolder).filePath(QLatin1String(kFontmapName))).isFile())
            return arguments;
        if (!QFile::link(QDir(options_.psFontFolder).absolutePath(), Path(kFontLinkName)))
            return arguments;
        return arguments + QStringLiteral(" -I") + kFontLinkName + QStringLiteral(" -sFONTPATH=") + kFontLinkName;
    }

    // The rewritten PDF with the line that keeps its shadings from being
    // filled as strips; false when it cannot be written.
    bool HookPdfShadings() const
    {
        QFile in(Path(kRewrittenName));
        QFile out(Path(kInputName));
        return in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
               dz::import::WriteWithPdfShadingHook(in, out) && out.flush();
    }

    // The interpreter's prologs that count text in bitmap fonts, name the
    // fonts that are not installed, count smooth shadings and the shapes
    // painted with them, and count the pictures in coloured patterns, in
    // the job's folder under a fixed name.
    bool WriteReportingProlog() const
    {
        QFile prolog(Path(kReportingPrologName));
        const QByteArray text = BitmapTextProlog() + dz::import::MissingFontProlog() +
                                dz::import::ShadingProlog() + dz::import::PatternPictureProlog();
        return prolog.open(QIODevice::WriteOnly) && prolog.write(text) == text.size() && prolog.flush();
    }

    void Fail(int code, const QString& detail)
    {
        owner_.importState_ = 3;
        owner_.errorCode_ = code;
        owner_.detail_ = detail;
    }

    // The PostScript the converter reads: the source's PostScript section,
    // with the procsets its header names written in. Empty when the
    // import ends here.
    QString PostScriptInput(const QByteArray& start, const std::optional<PScriptHeaderScan>& scan)
    {
        QString section = path_;
        if (IsDosEpsHeader(start)) {
            if (start.size() < kDosHeaderBytes ||
                !CopyRange(path_, LittleEndian32(start, 4), LittleEndian32(start, 8), Path(kSourceName))) {
                Fail(PScriptImporter::kUnreadableCode, ResourceString(kNotPostScriptText));
                return QString();
            }
            section = Path(kSourceName);
        }
        if (!scan || scan->procsets.empty()) {
            if (section != Path(kSourceName) && !CopyRange(section, 0, -1, Path(kSourceName))) {
                Fail(PScriptImporter::kUnreadableCode, ResourceString(kNotPostScriptText));
                return QString();
            }
            return kSourceName;
        }

        QFile in(section);
        QFile out(Path(kInputName));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            Fail(PScriptImporter::kUnreadableCode, ResourceString(kNotPostScriptText));
            return QString();
        }
        const PScriptCopyResult copied =
            WriteProcsetCopy(in, out, *scan, QDir(options_.installFolder).filePath(QStringLiteral("PSInclude")));
        if (copied.status == PScriptCopyResult::missingProcset || copied.status == PScriptCopyResult::badProcsetName) {
            // The import ends without contours; the document says why.
            owner_.detail_ = ResourceString(kMissingProcsetText, QString::fromLatin1(copied.procset));
            return QString();
        }
        if (copied.status != PScriptCopyResult::ok) {
            owner_.detail_ = ResourceString(kNotPostScriptText);
            return QString();
        }
        return kInputName;
    }

    // Runs one program in the folder; false (the failure recorded) unless
    // it ran and exited with 0.
    bool RunProgram(const QString& program, const QString& name, const QStringList& arguments)
    {
        if (program.isEmpty()) {
            Fail(kNotInstalledCode, ResourceString(kNotInstalledText, name));
            return false;
        }
        // Every process of the job maps at most the limit, and all of them
        // together keep at most the limit resident.
        const qint64 memoryBytes = qint64{std::max(1, options_.memoryLimitMegabytes)} * 1024 * 1024;
        utConsolePipe::Options pipe;
        pipe.mostResidentBytes = memoryBytes;
        pipe.mostAddressSpaceBytes = memoryBytes;
        // The prologs' reports share the start of their prefixes.
        pipe.reportPrefix = kReportPrefix;
        pipe.onReport = [this](const QByteArray& tail) {
            const QByteArray report = kReportPrefix + tail;
            if (report.startsWith(kBitmapTextReportPrefix)) {
                const int characters =
                    dz::import::BitmapTextCharacters(report.mid(qsizetype{sizeof kBitmapTextReportPrefix} - 1))
                        .value_or(0);
                owner_.bitmapTextCharacters_ += std::min(characters, INT_MAX - owner_.bitmapTextCharacters_);
            } else if (report.startsWith(kMissingFontReportPrefix)) {
                if (const auto name = dz::import::MissingFontName(
                        report.mid(qsizetype{sizeof kMissingFontReportPrefix} - 1)))
                    owner_.missingFonts_.insert(*name);
            } else if (report.trimmed() == kShadingReport) {
                owner_.shadings_ += owner_.shadings_ < INT_MAX ? 1 : 0;
            } else if (report.trimmed() == kShadedPaintReport) {
                owner_.shadedPaints_ += owner_.shadedPaints_ < INT_MAX ? 1 : 0;
            } else if (report.trimmed() == kPatternPictureReport) {
                patternPictures_ += patternPictures_ < INT_MAX ? 1 : 0;
            }
        };
        const utConsolePipe::Result result =
            utConsolePipe::Run(program, arguments, folder_.path(), deadline_, options_.progress, pipe);
        owner_.lastProcessGroup_ = result.processGroup;
        switch (result.outcome) {
        case utConsolePipe::Outcome::finished:
            if (result.exitCode == 0)
                return true;
            // The address-space limit makes the interpreter's allocations
            // fail: it says so as running out of memory.
            if (RanOutOfMemory(result))
                Fail(kMemoryLimitCode, MemoryLimitDetail());
            else
                Fail(result.exitCode, ExitDetail(name, result));
            return false;
        case utConsolePipe::Outcome::failedToStart:
            Fail(kNotInstalledCode, ResourceString(kNotInstalledText, name));
            return false;
        case utConsolePipe::Outcome::crashed:
            Fail(kCrashedCode, ResourceString(kCrashedText, name) + QLatin1Char('\n') + OutputLines(name, result));
            return false;
        case utConsolePipe::Outcome::memoryExceeded:
            Fail(kMemoryLimitCode, MemoryLimitDetail());
            return false;
        case utConsolePipe::Outcome::timedOut:
            Fail(kTimeLimitCode, ResourceString(kTimeLimitText).replace(QStringLiteral("%d"),
                                                                        QString::number(options_.timeLimitSeconds)));
            return false;
        case utConsolePipe::Outcome::cancelled:
            Fail(kCancelledCode, ResourceString(kCancelledText));
            return false;
        }
        return false;
    }

    static bool RanOutOfMemory(const utConsolePipe::Result& result)
    {
        if (result.errorLine.contains(kInterpreterOutOfMemory))
            return true;
        for (const QString& line : result.lastLines)
            if (line.startsWith(QLatin1String("Error:")) && line.contains(kInterpreterOutOfMemory))
                return true;
        return false;
    }

    QString MemoryLimitDetail() const
    {
        return ResourceString(kMemoryLimitText).arg(options_.memoryLimitMegabytes);
    }

    // What the program's exit code means, as a line of its own; empty for
    // a program whose codes say nothing beyond failure.
    static QString ExitMeaning(const QString& name, int exitCode)
    {
        if (name != QStringLiteral("pdftops"))
            return {};
        switch (exitCode) {
        case 1: return ResourceString(kPdfOpenFailedText);
        case 2: return ResourceString(kPdfOutputFailedText);
        case 3: return ResourceString(kPdfPermissionsText);
        default: return ResourceString(kPdfOtherErrorText);
        }
    }

    // What the failed program's exit code means, then its last lines; a
    // program that printed nothing and whose codes mean nothing is named
    // with its code, so that the message never ends at its name.
    static QString ExitDetail(const QString& name, const utConsolePipe::Result& result)
    {
        const QString meaning = ExitMeaning(name, result.exitCode);
        const QString lines = OutputLines(name, result);
        if (lines.isEmpty() && meaning.isEmpty())
            return ResourceString(kSilentFailureText).arg(name, QString::number(result.exitCode));
        if (meaning.isEmpty() || lines.isEmpty())
            return meaning + lines;
        return meaning + QLatin1Char('\n') + lines;
    }

    // The program's last lines after its name; empty when it printed none.
    static QString OutputLines(const QString& name, const utConsolePipe::Result& result)
    {
        QStringList lines;
        if (!result.errorLine.isEmpty() && !result.lastLines.contains(result.errorLine))
            lines << result.errorLine;
        lines << result.lastLines;
        lines.removeAll(QString());
        if (lines.isEmpty())
            return {};
        return name + QStringLiteral(":\n") + lines.join(QLatin1Char('\n'));
    }

    void ReadOutput()
    {
        QFile output(Path(kOutputName));
        const QString sourceName = QFileInfo(path_).fileName();
        if (!output.open(QIODevice::ReadOnly)) {
            owner_.importState_ = 1;
            ShowReadingMessage(QStringLiteral("Failed to open file"), 0, sourceName, QByteArray());
            return;
        }
        PScriptOutputReader reader(owner_.pageBox_);
        if (!reader.Read(output)) {
            const PScriptOutputReader::Failure& failure = *reader.Failed();
            ShowReadingMessage(QStringLiteral("Error processing file"), failure.line, sourceName, failure.text);
        }
        owner_.pageBox_ = reader.PageBox();
        owner_.pageNumber_ = reader.PageCount();
        owner_.pictures_ = reader.PictureCount() + std::min(patternPictures_, INT_MAX - reader.PictureCount());
        owner_.strokedDots_ = reader.StrokedDots();
        owner_.inkBox_ = reader.InkBox();
        owner_.group_ = reader.TakeContours();
        geBox2 box;
        if (owner_.group_)
            owner_.group_->MergeBoundingBox(box);
        if (!WithinReach(box)) {
            owner_.group_.reset();
            Fail(PScriptImporter::kBeyondReachCode, ResourceString(kBeyondReachText, sourceName));
        } else if (ClippedByConverter(box)) {
            owner_.group_.reset();
            Fail(PScriptImporter::kBeyondReachCode,
                 ResourceString(kBeyondConverterText)
                     .arg(sourceName, SizeText(box.XLength()), SizeText(box.YLength()), UnitText()));
        }
    }

    // Whether a box in points lies within the drawing's reach (a point is
    // smaller than a millimetre or an inch, so it then lies within the
    // reach in document units too).
    static bool WithinReach(const geBox2& box)
    {
        return box.IsEmpty() || (WithinDrawingReach(gePoint2(box.minX, box.minY)) &&
                                 WithinDrawingReach(gePoint2(box.maxX, box.maxY)));
    }

    static bool ClippedByConverter(const geBox2& box)
    {
        return !box.IsEmpty() && (std::fabs(box.minX) >= kConverterReachPoints ||
                                  std::fabs(box.minY) >= kConverterReachPoints ||
                                  std::fabs(box.maxX) >= kConverterReachPoints ||
                                  std::fabs(box.maxY) >= kConverterReachPoints);
    }

    // A length in points in the job's units for a message, as the read-outs
    // write lengths in them.
    QString SizeText(double points) const
    {
        return dz::util::FormatUserSize(points * (options_.metric ? PScriptImporter::kMillimetresPerPoint
                                                                  : PScriptImporter::kInchesPerPoint),
                                        options_.metric);
    }

    QString UnitText() const
    {
        return options_.metric ? QStringLiteral("mm") : ResourceString(kInchesWord);
    }

    PScriptImporter& owner_;
    QString path_;
    PScriptImportOptions options_;
    QDeadlineTimer deadline_;
    // Pictures in coloured patterns' cells, which the interpreter reports
    // and the converter's output does not hold.
    int patternPictures_ = 0;
    QTemporaryDir folder_{QDir(QDir::tempPath()).filePath(QStringLiteral("dz-postscript-XXXXXX"))};
};

PScriptImporter::PScriptImporter(const QString& path, const PScriptImportOptions& options)
{
    Job(*this, path, options).Run();
}

PScriptImporter::~PScriptImporter() = default;

std::unique_ptr<vdContourGroup> PScriptImporter::TakeContours(bool metric)
{
    if (!group_)
        return nullptr;
    geBox2 drawing = inkBox_;
    if (drawing.IsEmpty())
        group_->MergeBoundingBox(drawing);
    if (!headerBox_.IsEmpty() && !drawing.IsEmpty()) {
        group_->Transform(
            dz::geometry::TranslationMatrix2D(geVector2{headerBox_.minX - drawing.minX, headerBox_.minY - drawing.minY}));
    }
    group_->SetTolerance(metric ? kMetricTolerance : kInchTolerance);
    const double scale = metric ? kMillimetresPerPoint : kInchesPerPoint;
    group_->Transform(dz::geometry::ScalingMatrix2D(geVector2{scale, scale}));
    return std::move(group_);
}
