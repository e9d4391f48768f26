// DWG drawings imported through the installation's converter (node and the
// npm package staged in DZ_STAGE_DIR/DwgConverter): each drawing of
// tests/data/dwg against its DXF twin, written by the program that wrote the
// DWG, which the DXF reader alone reads (but for a short table of entities
// no reading of the DWG can match, each reason checked by ezdxf); and the
// failures, each with its message and the document untouched. Texts are laid
// out as the program lays them out: the engine's shaper over the installed
// fonts and the program's own single-line fonts, so that a text style that
// loses its font draws other letters than its twin's.

#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ProjectFileFixtures.h"
#include "machining/mcMaterialBlock.h"
#include "platform/CMemFile.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdContour.h"
#include "import/CadDwgConverter.h"
#include "import/CadDwgOutputReader.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"
#include "resources/StringTable.h"
#include "text/txtCadTextShaper.h"
#include "text/txtKorvaneFontList.h"
#include "tests/support/DamagedDwgCopy.h"
#include "tests/support/DamagedOldDwg.h"
#include "tests/support/LayeredOldDwg.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>

using namespace dz::import;

namespace {

QString Data(const QString& name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/") + name;
}

QString StageFolder()
{
    return QStringLiteral(DZ_STAGE_DIR);
}

// What an import left in a document: per layer its switches and colour,
// and its contours as span lists (kind, ends and points along the span)
// with their lengths, in drawing order.
constexpr double kSpanSamples[] = {0.25, 0.5, 0.75};
struct SpanRecord {
    int type = 0;
    // The start, the points at the samples' parameters, the end: point by
    // point, a turned or bent span stands apart from its twin even where
    // its ends and length agree.
    std::vector<gePoint2> points;
};
struct ContourRecord {
    std::vector<SpanRecord> spans;
    bool closed = false;
    double length = 0.0;
};
struct LayerRecord {
    QString name;
    utColourRef colour = 0;
    bool visible = true;
    bool locked = false;
    std::vector<ContourRecord> contours;
};

std::vector<LayerRecord> Record(KorvaneCadDoc& document)
{
    std::vector<LayerRecord> layers;
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        if (!layer->IsOrdinary())
            continue;
        LayerRecord record{layer->GetName(), layer->GetColour(), layer->IsVisible(), layer->IsLocked(), {}};
        for (vcCadObject* object : layer->Objects()) {
            const vdContour* contour = object->GetContour();
            if (contour == nullptr)
                continue;
            ContourRecord c;
            c.closed = contour->IsClosed();
            c.length = contour->Length();
            for (const auto& span : contour->Spans()) {
                SpanRecord s{span->Type(), {span->Start().XY()}};
                for (const double t : kSpanSamples)
                    s.points.push_back(span->PointAtParameter(t));
                s.points.push_back(span->End().XY());
                c.spans.push_back(std::move(s));
            }
            record.contours.push_back(std::move(c));
        }
        layers.push_back(std::move(record));
    }
    return layers;
}

::testing::AssertionResult SameDrawing(const std::vector<LayerRecord>& dwg, const std::vector<LayerRecord>& dxf,
                                       double tolerance)
{
    if (dwg.size() != dxf.size())
        return ::testing::AssertionFailure() << dwg.size() << " layers from the DWG, " << dxf.size() << " from the DXF";
    for (std::size_t l = 0; l < dwg.size(); ++l) {
        const LayerRecord& a = dwg[l];
        const LayerRecord& b = dxf[l];
        const std::string name = a.name.toStdString();
        if (a.name != b.name || a.colour != b.colour || a.visible != b.visible || a.locked != b.locked)
            return ::testing::AssertionFailure() << "layer " << name << " differs from " << b.name.toStdString()
                                                 << " (colour, visibility or lock)";
        if (a.contours.size() != b.contours.size())
            return ::testing::AssertionFailure() << "layer " << name << ": " << a.contours.size()
                                                 << " contours from the DWG, " << b.contours.size() << " from the DXF";
        for (std::size_t c = 0; c < a.contours.size(); ++c) {
            const ContourRecord& x = a.contours[c];
            const ContourRecord& y = b.contours[c];
            if (x.spans.size() != y.spans.size() || x.closed != y.closed)
                return ::testing::AssertionFailure() << "layer " << name << " contour " << c << ": " << x.spans.size()
                                                     << " spans against " << y.spans.size();
            for (std::size_t s = 0; s < x.spans.size(); ++s) {
                const SpanRecord& p = x.spans[s];
                const SpanRecord& q = y.spans[s];
                double far = 0.0;
                for (std::size_t k = 0; k < p.points.size(); ++k)
                    far = std::max(far, (p.points[k] - q.points[k]).Length());
                if (p.type != q.type || far > tolerance)
                    return ::testing::AssertionFailure()
                           << "layer " << name << " contour " << c << " span " << s << ": type " << p.type << " against "
                           << q.type << ", points " << far << " apart";
            }
            // Curves between the same ends may still bend otherwise.
            if (std::fabs(x.length - y.length) > tolerance)
                return ::testing::AssertionFailure() << "layer " << name << " contour " << c << ": " << x.length
                                                     << " long against " << y.length;
        }
    }
    return ::testing::AssertionSuccess();
}

struct DwgFixture : ::testing::Test {
    ScopedTestProfile profile;
    txtCadTextShaper shaper;
    CadTextShaper* previousShaper = SetCadTextShaper(&shaper);
    // The own fonts the program finds in its installation at start-up.
    DwgFixture() { txtKorvaneFontList::Instance().ScanFolder(StageFolder() + QStringLiteral("/Fonts"), false); }
    ~DwgFixture() override { SetCadTextShaper(previousShaper); }

    struct Import {
        bool ok = false;
        std::vector<LayerRecord> layers;
        std::string messages;
    };

    // The converter's output for a drawing of tests/data/dwg, written into
    // the folder as NAME-converted.dxf.
    QString Converted(const QString& name, const TempFolder& folder)
    {
        const CadDwgConversion conversion = ConvertDwg(Data(name + QStringLiteral(".dwg")),
                                                       CadDwgConverterOptions::FromProgram(StageFolder(), nullptr));
        EXPECT_EQ(conversion.outcome, CadDwgOutcome::converted) << conversion.reason.toStdString();
        const QString converted = folder.file(name + QStringLiteral("-converted.dxf"));
        QFile file(converted);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(conversion.output);
        return converted;
    }

    // Runs the ezdxf judge on each drawing's twin and the converter's output.
    void ExpectTwinsJudgeAgrees(const char* judge, std::initializer_list<const char*> names)
    {
        TempFolder folder;
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const QString twin = QString::fromLatin1(name);
            const JudgeResult judged =
                RunPythonJudge(judge, QStringList{Data(twin + QStringLiteral(".dxf")), Converted(twin, folder)});
            EXPECT_TRUE(judged.Ok()) << judged.Transcript().toStdString();
        }
    }

    // The file imported into a new job of the given units.
    Import Run(const QString& path, bool metric, const QString& installFolder = StageFolder())
    {
        TestDocumentHost host;
        host.installFolder = installFolder;
        host.startingMaterial.SetBlock(metric, 300, 200, 10, 0, gePoint2(0, 0), 0);
        KorvaneCadDoc document{host};
        document.MaterialBlock().SetBlock(metric, 300, 200, 10, 0, gePoint2(0, 0), 0);
        utRecordingMessageSink sink;
        Import result;
        result.ok = document.ImportCadFile(path, nullptr, false);
        result.layers = Record(document);
        for (const auto& message : sink.Messages())
            result.messages += message.text.toStdString() + "\n";
        return result;
    }
};

// What the CAD program changed when it wrote a twin, which no reading of the
// DWG gives back. The entity of the handle is left out of the twin and of
// the converter's output before the two are compared, once Debian's ezdxf
// has seen that the reason holds: on the twin, as the check says, and in
// the converter's output, an entity of the kind named.
struct TwinException {
    const char* drawing;
    const char* handle;
    // approximated: a spline of a fit tolerance whose control-point curve
    // misses its interior fit points, each by no more than the tolerance;
    // anonymous-insert: an INSERT of an anonymous block; proxy: an
    // ACAD_PROXY_ENTITY; absent: no entity of that handle.
    const char* twinCheck;
    const char* ours;
    const char* why;
};

const TwinException kTwinExceptions[] = {
    {"example_2000", "894", "approximated", "SPLINE",
     "fit tolerance 1.0: the CAD program wrote a curve near the fit points, no curve through them"},
    {"example_2018", "894", "approximated", "SPLINE",
     "fit tolerance 1.0: the CAD program wrote a curve near the fit points, no curve through them"},
    {"example_2004", "894", "approximated", "SPLINE",
     "fit tolerance 1.0: the CAD program wrote a curve near the fit points, no curve through them"},
    {"example_2007", "894", "approximated", "SPLINE",
     "fit tolerance 1.0: the CAD program wrote a curve near the fit points, no curve through them"},
    {"example_r14", "894", "approximated", "SPLINE",
     "fit tolerance 1.0: the CAD program wrote a curve near the fit points, no curve through them"},
    {"example_r14", "399", "anonymous-insert", "ARC_DIMENSION",
     "a twin of an R14 drawing holds the arc dimension as an insert of an anonymous block"},
    {"example_r14", "4F2", "anonymous-insert", "ACAD_TABLE",
     "a twin of an R14 drawing holds the table as an insert of an anonymous block"},
    {"example_r14", "640", "proxy", "MULTILEADER", "a twin of an R14 drawing holds the multileader as proxy data"},
    {"example_r14", "75E", "absent", "LIGHT", "a twin of an R14 drawing leaves the light out"},
    {"r14_Leader", "732", "proxy", "MULTILEADER", "a twin of an R14 drawing holds the multileader as proxy data"},
};

// Checks the exceptions' reasons (arguments: twin, converter output, the
// two reduced files to write, then handle,check,kind for each) and writes
// both files as they are but for the excepted entities of model space (with
// the attributes or vertices that follow them); ezdxf reads the reduced
// files back to see that nothing else went.
const char kTwinJudge[] = R"(
import sys, ezdxf
from ezdxf.math import BSpline, Vec3

twin_path, ours_path, twin_out, ours_out = sys.argv[1:5]
cases = [a.split(',') for a in sys.argv[5:]]
twin, ours = ezdxf.readfile(twin_path), ezdxf.readfile(ours_path)
failed = []

def kind(doc, handle):
    e = doc.entitydb.get(handle)
    return e.dxftype() if e is not None else None

def miss(curve, point):
    # The curve's nearest approach: a fine walk, then a ternary search
    # around the best sample.
    n = 4000
    step = curve.max_t / n
    best = min((i * step for i in range(n + 1)), key=lambda t: (curve.point(t) - point).magnitude)
    lo, hi = max(0.0, best - step), min(curve.max_t, best + step)
    for _ in range(100):
        a, b = lo + (hi - lo) / 3, hi - (hi - lo) / 3
        if (curve.point(a) - point).magnitude < (curve.point(b) - point).magnitude:
            hi = b
        else:
            lo = a
    return (curve.point((lo + hi) / 2) - point).magnitude

for handle, check, our_kind in cases:
    if kind(ours, handle) != our_kind:
        failed.append(f'{handle}: the converter wrote {kind(ours, handle)}, not {our_kind}')
    e = twin.entitydb.get(handle)
    if check == 'absent':
        if e is not None:
            failed.append(f'{handle}: the twin holds a {e.dxftype()}')
    elif e is None:
        failed.append(f'{handle}: the twin lacks it')
    elif check == 'approximated':
        if e.dxftype() != 'SPLINE':
            failed.append(f'{handle}: the twin holds a {e.dxftype()}')
            continue
        tolerance = e.dxf.get('fit_tolerance', 0.0)
        fits = [Vec3(p) for p in e.fit_points]
        curve = BSpline(e.control_points, e.dxf.degree + 1, e.knots, e.weights or None)
        misses = [miss(curve, p) for p in fits[1:-1]]
        if tolerance <= 0 or not misses or not all(0.001 < m <= tolerance + 1e-9 for m in misses):
            failed.append(f'{handle}: fit tolerance {tolerance}, fit points missed by {misses}')
    elif check == 'anonymous-insert':
        if e.dxftype() != 'INSERT' or not e.dxf.name.startswith('*'):
            failed.append(f'{handle}: the twin holds a {e.dxftype()} {e.dxf.get("name", "")}')
    elif check == 'proxy':
        if e.dxftype() != 'ACAD_PROXY_ENTITY':
            failed.append(f'{handle}: the twin holds a {e.dxftype()}')
    else:
        failed.append(f'{handle}: no check {check}')

def reduce(source, target, handles):
    lines = open(source, 'rb').read().splitlines(keepends=True)
    pairs = [(lines[i].strip(), lines[i], lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    out, section, dropping, owned = [], None, False, False
    i = 0
    while i < len(pairs):
        j = i + 1
        while j < len(pairs) and pairs[j][0] != b'0':
            j += 1
        record = pairs[i:j]
        name = record[0][2].strip()
        if record[0][0] == b'0' and name == b'SECTION':
            section = next((v.strip() for c, _, v in record if c == b'2'), None)
        if section == b'ENTITIES' and record[0][0] == b'0':
            if owned and name in (b'ATTRIB', b'VERTEX', b'SEQEND'):
                owned = name != b'SEQEND'
            else:
                handle = next((v.strip().decode() for c, _, v in record if c == b'5'), '')
                dropping = owned = handle in handles
        if not dropping:
            for _, code, value in record:
                out += [code, value]
        i = j
    out += lines[len(pairs) * 2:]
    open(target, 'wb').write(b''.join(out))

handles = {h for h, _, _ in cases}
for source, target, doc in ((twin_path, twin_out, twin), (ours_path, ours_out, ours)):
    reduce(source, target, handles)
    kept = [e.dxf.handle for e in ezdxf.readfile(target).modelspace()]
    expected = [e.dxf.handle for e in doc.modelspace() if e.dxf.handle not in handles]
    if kept != expected:
        failed.append(f'{target}: left {kept}, not {expected}')
print('\n'.join(failed))
sys.exit(1 if failed else 0)
)";

// The drawings of tests/data/dwg that have a twin.
const char* const kTwins[] = {"sample_2000",   "2000_entities-2d", "2007_Arc",        "2007_Ellipse",
                              "2007_Polyline", "2007_Text",        "2010_gh209_1",    "example_2000",
                              "example_2018",  "r2.10_entities",   "r11_entities-2d", "example_r14",
                              "2000_TS1",      "r10_entities",     "r2.6_dim",        "2004_Leader",
                              "r14_Leader",    "2010_Leader",      "2013_gh109_1",    "example_2004",
                              "example_2007"};

// Every drawing against its twin, in a job of millimetres and of inches: the
// same layers (name, colour, lock, visibility), the same contours span by
// span and of the same lengths, and the same message (units and what was
// left out). A drawing with
// exceptions is compared as the converter's output and the twin, each
// without the excepted entities.
TEST_F(DwgFixture, EachDrawingImportsAsItsDxfTwin)
{
    TempFolder folder;
    for (const char* twin : kTwins) {
        SCOPED_TRACE(twin);
        const QString name = QString::fromLatin1(twin);
        QString drawing = Data(name + QStringLiteral(".dwg"));
        QString dxfTwin = Data(name + QStringLiteral(".dxf"));
        QStringList excepted;
        std::string reasons;
        for (const TwinException& e : kTwinExceptions)
            if (name == QLatin1String(e.drawing)) {
                excepted << QStringLiteral("%1,%2,%3").arg(QLatin1String(e.handle), QLatin1String(e.twinCheck),
                                                            QLatin1String(e.ours));
                reasons += std::string("\n  left out ") + e.handle + ": " + e.why;
            }
        SCOPED_TRACE(reasons);
        if (!excepted.isEmpty()) {
            const CadDwgConversion conversion =
                ConvertDwg(drawing, CadDwgConverterOptions::FromProgram(StageFolder(), nullptr));
            ASSERT_EQ(conversion.outcome, CadDwgOutcome::converted) << conversion.reason.toStdString();
            // Read as a DXF file, the output loses only its counts of what the
            // conversion left out, which are all 0 here.
            ASSERT_TRUE(conversion.output.startsWith(
                "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n999\nlost 0\n"));
            const QString converted = folder.file(name + QStringLiteral("-converted.dxf"));
            QFile file(converted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(conversion.output);
            file.close();
            QDir(folder.path()).mkpath(QStringLiteral("ours"));
            QDir(folder.path()).mkpath(QStringLiteral("twin"));
            drawing = folder.file(QStringLiteral("ours/") + name + QStringLiteral(".dxf"));
            const QString reducedTwin = folder.file(QStringLiteral("twin/") + name + QStringLiteral(".dxf"));
            const JudgeResult judged =
                RunPythonJudge(kTwinJudge, QStringList{dxfTwin, converted, reducedTwin, drawing} + excepted);
            ASSERT_TRUE(judged.Ok()) << judged.Transcript().toStdString();
            dxfTwin = reducedTwin;
        }
        for (const bool metric : {true, false}) {
            SCOPED_TRACE(metric ? "in millimetres" : "in inches");
            const Import dwg = Run(drawing, metric);
            const Import dxf = Run(dxfTwin, metric);
            ASSERT_EQ(dwg.ok, dxf.ok);
            EXPECT_TRUE(SameDrawing(dwg.layers, dxf.layers, metric ? 0.001 : 0.001 / 25.4));
            // A refusal names the file it refused: the twin's name stands in.
            QString dwgMessages = QString::fromStdString(dwg.messages);
            dwgMessages.replace(drawing, dxfTwin);
            EXPECT_EQ(dwgMessages.toStdString(), dxf.messages);
        }
    }
}

// Each named text style of the converter's output against its twin's: the
// family and flags of the CAD program's extended data (1000 and 1071 under
// "ACAD"), which name the font of a style whose font file is empty
// (arguments: twin and converter output, pair after pair). Prints how many
// of the twins' styles name a family.
const char kStyleJudge[] = R"(
import sys, ezdxf

def families(path):
    found = {}
    for style in ezdxf.readfile(path).styles:
        if style.dxf.name:
            data = style.get_xdata('ACAD') if style.has_xdata('ACAD') else []
            found[style.dxf.name.upper()] = [(code, value) for code, value in data if code in (1000, 1071)]
    return found

failed, named = [], 0
for twin_path, ours_path in zip(sys.argv[1::2], sys.argv[2::2]):
    twin, ours = families(twin_path), families(ours_path)
    named += sum(1 for data in twin.values() if data)
    for name in sorted(set(twin) | set(ours)):
        if twin.get(name) != ours.get(name):
            failed.append(f'{twin_path} {name}: twin {twin.get(name)}, converter {ours.get(name)}')
print('\n'.join(failed))
print(f'families {named}')
sys.exit(1 if failed else 0)
)";

TEST_F(DwgFixture, EachStyleNamesItsTwinsFontFamily)
{
    TempFolder folder;
    QStringList pairs;
    for (const char* twin : kTwins) {
        SCOPED_TRACE(twin);
        const QString name = QString::fromLatin1(twin);
        pairs << Data(name + QStringLiteral(".dxf")) << Converted(name, folder);
    }
    const JudgeResult judged = RunPythonJudge(kStyleJudge, pairs);
    EXPECT_TRUE(judged.Ok()) << judged.Transcript().toStdString();
    // The twins of 2007 and later, and the leaders', name their fonts so.
    const qsizetype at = judged.output.indexOf(QStringLiteral("families "));
    ASSERT_GE(at, 0);
    EXPECT_GT(judged.output.mid(at + 9).trimmed().toInt(), 0) << judged.Transcript().toStdString();
}

// A DXF text with its text styles' "ACAD" extended data left out, each STYLE
// record's run from its 1001 up to the next run or record.
QByteArray WithoutStyleFamilies(const QByteArray& dxf)
{
    const QList<QByteArray> lines = dxf.split('\n');
    QByteArray kept;
    bool inStyle = false;
    bool dropping = false;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray code = lines[i].trimmed();
        const QByteArray value = lines[i + 1].trimmed();
        if (code == "0")
            inStyle = value == "STYLE";
        if (code == "0" || code == "1001")
            dropping = inStyle && code == "1001" && value == "ACAD";
        if (!dropping)
            kept += lines[i] + '\n' + lines[i + 1] + '\n';
    }
    return kept;
}

// Two imports of one drawing give the same total length to a millionth: the
// span ends agree to 0.001 mm (SameDrawing), and letters lost to another
// font change the total by percents.
constexpr double kSameLengthShare = 1e-6;

struct Totals {
    std::size_t contours = 0;
    double length = 0.0;
};

Totals TotalsOf(const std::vector<LayerRecord>& layers)
{
    Totals totals;
    for (const LayerRecord& layer : layers)
        for (const ContourRecord& contour : layer.contours) {
            ++totals.contours;
            totals.length += contour.length;
        }
    return totals;
}

// Texts whose style names its font by family alone (font file empty, the
// family in the style's extended data): 2013_gh109_1's dimension texts and
// its two "900" come in that font's outline letters, as many contours of
// the same length as its twin gives. Its twin without the styles' families
// draws them in the single-line font, which the totals tell apart.
TEST_F(DwgFixture, AStyleNamedByItsFamilyKeepsItsOutlineFont)
{
    TempFolder folder;
    QFile twin(Data(QStringLiteral("2013_gh109_1.dxf")));
    ASSERT_TRUE(twin.open(QIODevice::ReadOnly));
    const QString withoutFamilies = folder.file(QStringLiteral("sin-familias.dxf"));
    QFile stripped(withoutFamilies);
    ASSERT_TRUE(stripped.open(QIODevice::WriteOnly));
    stripped.write(WithoutStyleFamilies(twin.readAll()));
    stripped.close();

    const Import dwg = Run(Data(QStringLiteral("2013_gh109_1.dwg")), true);
    const Import dxf = Run(Data(QStringLiteral("2013_gh109_1.dxf")), true);
    const Import singleLine = Run(withoutFamilies, true);
    ASSERT_TRUE(dwg.ok && dxf.ok && singleLine.ok) << dwg.messages << dxf.messages << singleLine.messages;
    const Totals ours = TotalsOf(dwg.layers);
    const Totals expected = TotalsOf(dxf.layers);
    const Totals lost = TotalsOf(singleLine.layers);
    EXPECT_EQ(ours.contours, expected.contours);
    EXPECT_NEAR(ours.length, expected.length, expected.length * kSameLengthShare);
    EXPECT_FALSE(lost.contours == expected.contours &&
                 std::fabs(lost.length - expected.length) <= expected.length * kSameLengthShare)
        << "the families make no difference: " << lost.contours << " contours";
}

// Each SPLINE of a twin that holds fit points as well as its curve, against
// the converter's: the same knots and control points, which the drawing
// does not hold but a CAD program makes from the fit points and the end
// tangents. A spline of a fit tolerance only passes near its fit points,
// by a curve the converter does not make (kTwinExceptions).
const char kSplineJudge[] = R"(
import sys, ezdxf
from ezdxf.math import Vec3

twin, ours = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
failed, seen = [], 0
for e in (x for x in twin.entitydb.values() if x.dxftype() == 'SPLINE'):
    if not len(e.fit_points) or not len(e.control_points) or e.dxf.get('fit_tolerance', 0.0) > 1e-9:
        continue
    seen += 1
    mine = ours.entitydb.get(e.dxf.handle)
    if mine is None or mine.dxftype() != 'SPLINE':
        failed.append(f'{e.dxf.handle}: no spline written')
        continue
    knots, points = list(mine.knots), [Vec3(p) for p in mine.control_points]
    if len(knots) != len(e.knots) or any(abs(a - b) > 1e-9 for a, b in zip(knots, e.knots)):
        failed.append(f'{e.dxf.handle} knots: twin {list(e.knots)}, converter {knots}')
    if len(points) != len(e.control_points) or any((a - Vec3(b)).magnitude > 1e-9 for a, b in zip(points, e.control_points)):
        failed.append(f'{e.dxf.handle} control points: twin {list(e.control_points)}, converter {points}')
if seen == 0:
    failed.append('the twin holds no spline by fit points')
print('\n'.join(failed))
sys.exit(1 if failed else 0)
)";

// 2000_TS1's spline has no end tangents (its ends do not bend), those of
// the example drawings have both.
TEST_F(DwgFixture, EachFitSplineCarriesItsTwinsCurve)
{
    ExpectTwinsJudgeAgrees(kSplineJudge,
                           {"2000_TS1", "example_2000", "example_2004", "example_2007", "example_2018", "example_r14"});
}

// Each LEADER of the converter's output against its twin's: the arrowhead
// switch, the hookline's side, the x direction, the block and annotation
// offsets, and the box height where the drawing stores one (before 2010)
// and the twin writes one.
// The box width is left out: a CAD program measures the annotation again
// when it writes, so the twins of one leader differ in it.
const char kLeaderJudge[] = R"(
import sys, ezdxf
from ezdxf.math import Vec3

twin, ours = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
fields = (('has_arrowhead', 1), ('hookline_direction', 1), ('horizontal_direction', Vec3(1, 0, 0)),
          ('leader_offset_block_ref', Vec3()), ('leader_offset_annotation_placement', Vec3()))
failed, seen = [], 0
for e in (x for x in twin.entitydb.values() if x.dxftype() == 'LEADER'):
    seen += 1
    mine = ours.entitydb.get(e.dxf.handle)
    if mine is None or mine.dxftype() != 'LEADER':
        failed.append(f'{e.dxf.handle}: no leader written')
        continue
    stored = mine.dxf.hasattr('text_height') and e.dxf.hasattr('text_height')
    checked = list(fields) + ([('text_height', None)] if stored else [])
    for name, default in checked:
        a, b = e.dxf.get(name, default), mine.dxf.get(name, default)
        if (Vec3(a) - Vec3(b)).magnitude > 1e-9 if isinstance(a, Vec3) else a != b:
            failed.append(f'{e.dxf.handle} {name}: twin {a}, converter {b}')
if seen == 0:
    failed.append('the twin holds no leader')
print('\n'.join(failed))
sys.exit(1 if failed else 0)
)";

TEST_F(DwgFixture, EachLeaderCarriesItsTwinsFields)
{
    ExpectTwinsJudgeAgrees(kLeaderJudge, {"r14_Leader", "2000_TS1", "2004_Leader", "2010_Leader"});
}

// Each ACAD_TABLE of the converter's output against its twin's: the
// insertion point, the direction, the row and column counts, each row's
// height and each column's width. In the 2004 and 2007 drawings the
// library reads every field after the insertion point one field late, so
// that only a reading of the drawing's own bits gives the twin's values.
const char kTableJudge[] = R"(
import sys, ezdxf
from ezdxf.math import Vec3

def tables(path):
    found = {}
    for e in ezdxf.readfile(path).entitydb.values():
        if e.dxftype() != 'ACAD_TABLE':
            continue
        def first(subclass, code):
            return next((t.value for t in e.xtags.get_subclass(subclass) if t.code == code), None)
        def every(code):
            return [t.value for t in e.xtags.get_subclass('AcDbTable') if t.code == code]
        rows, columns = first('AcDbTable', 91), first('AcDbTable', 92)
        found[e.dxf.handle] = {
            'insertion': Vec3(first('AcDbBlockReference', 10)), 'direction': Vec3(first('AcDbTable', 11)),
            'rows': rows, 'columns': columns, 'heights': every(141)[:rows], 'widths': every(142)[:columns]}
    return found

def same(a, b):
    if isinstance(a, Vec3):
        return (a - b).magnitude <= 1e-9
    if isinstance(a, list):
        return len(a) == len(b) and all(abs(x - y) <= 1e-9 for x, y in zip(a, b))
    return a == b

twin, ours = tables(sys.argv[1]), tables(sys.argv[2])
failed = [] if twin else ['the twin holds no table']
for handle, fields in twin.items():
    mine = ours.get(handle)
    if mine is None:
        failed.append(f'{handle}: no table written')
        continue
    failed += [f'{handle} {name}: twin {value}, converter {mine[name]}' for name, value in fields.items()
               if not same(value, mine[name])]
print('\n'.join(failed))
sys.exit(1 if failed else 0)
)";

TEST_F(DwgFixture, EachTableCarriesItsTwinsFields)
{
    ExpectTwinsJudgeAgrees(kTableJudge, {"2000_TS1", "example_2000", "example_2004", "example_2007"});
}

// Each entity of a kind the converter writes from the library's raw data,
// or whose fields it mends from it, against the same entity of the twin,
// value by value: images' and wipeouts' placement, size, switches and clip
// boundary; traces' corners; lines' ends; polylines' switches and
// vertices; leaders' vertices; splines' switches and curves; inserts'
// blocks, placement and attributes; attribute definitions' placement and
// texts; and every entity's layer. Points are compared in the plane, where
// the program draws, to a millionth (the twins of old drawings write six
// decimals). Output holding what the drawing does not (memory read past a
// list, a field read from the wrong place) differs from its twin here. The
// twin of a drawing before R13 numbers its entities anew: they are paired
// in the order of each kind in each block. Arguments: name, twin,
// converter output, "handles" or "order", then HANDLE=field,... for the
// fields left out of one entity's comparison, and "--"; it prints how many
// images and entities it compared.
const char kRawValuesJudge[] = R"(
import sys, math, ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler
from ezdxf.math import Vec3

# Per kind: the fields compared, and the lists of points or records.
FIELDS = {
    'TRACE': ['vtx0', 'vtx1', 'vtx2', 'vtx3'],
    'LINE': ['start', 'end'],
    'POLYLINE': ['flags', 'm_count', 'n_count'],
    'LEADER': [],
    'SPLINE': ['flags', 'degree'],
    'INSERT': ['name', 'insert', 'xscale', 'yscale', 'zscale', 'rotation', 'column_count', 'row_count',
               'column_spacing', 'row_spacing'],
    'ATTDEF': ['insert', 'text', 'tag', 'height', 'rotation', 'width', 'flags'],
}
VERTEX = ['location', 'bulge', 'start_width', 'end_width', 'flags']
ATTRIB = ['layer', 'insert', 'text', 'tag', 'height', 'rotation', 'width', 'flags']
SAME_KIND = {'3DLINE': 'LINE'}
failed = []
compared = {'images': 0, 'entities': 0}

def number(a, b):
    return math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-6)

def close(a, b):
    if isinstance(a, str) or isinstance(b, str):
        return str(a).upper() == str(b).upper()
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return number(a, b)
    try:
        a, b = Vec3(a), Vec3(b)
    except Exception:
        return a == b
    # The plane: the program draws what lies in it.
    return number(a.x, b.x) and number(a.y, b.y)

# The old line in space, which ezdxf keeps as its tags alone.
OLD_LINE_CODES = {'layer': 8, 'start': 10, 'end': 11}

def value(e, name):
    if e.dxftype() == '3DLINE':
        code = OLD_LINE_CODES.get(name)
        return next((t.value for sub in e.xtags.subclasses for t in sub if t.code == code), None)
    if e.dxf.hasattr(name):
        return e.dxf.get(name)
    try:
        return e.dxf.get_default(name)
    except Exception:
        return None

def fields(e, names):
    return [(name, value(e, name)) for name in names if e.dxftype() == '3DLINE' or e.dxf.is_supported(name)]

def lists(e):
    kind = e.dxftype()
    if kind == 'POLYLINE':
        return {'vertices': [fields(v, VERTEX) for v in e.vertices]}
    if kind == 'LEADER':
        return {'vertices': [Vec3(p) for p in e.vertices]}
    if kind == 'SPLINE':
        return {'controls': [Vec3(p) for p in e.control_points], 'knots': list(e.knots),
                'fits': [Vec3(p) for p in e.fit_points]}
    if kind == 'INSERT':
        return {'attribs': [fields(a, ATTRIB) for a in e.attribs]}
    return {}

def same(a, b):
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(p, q) for p, q in zip(a, b))
    if isinstance(a, tuple) and len(a) == 2 and isinstance(a[0], str):
        return isinstance(b, tuple) and a[0] == b[0] and close(a[1], b[1])
    return close(a, b)

def compare(label, ours, twin, skipped):
    compared['entities'] += 1
    if ours.dxf.is_supported('layer') and not close(ours.dxf.layer, value(twin, 'layer')):
        failed.append(f"{label} layer: ours {ours.dxf.layer}, twin {value(twin, 'layer')}")
    kind = ours.dxftype()
    for (name, mine), (_, theirs) in zip(fields(ours, FIELDS.get(kind, [])), fields(twin, FIELDS.get(kind, []))):
        if name not in skipped and not close(mine, theirs):
            failed.append(f'{label} {name}: ours {mine}, twin {theirs}')
    theirs = lists(twin)
    for name, mine in lists(ours).items():
        if name not in skipped and not same(mine, theirs.get(name)):
            failed.append(f'{label} {name}: ours {mine}, twin {theirs.get(name)}')

# Images as their tags: ezdxf drops an image whose definition object is
# missing, and the converter writes none (the program draws no image).
IMAGE_CODES = (10, 11, 12, 13, 70, 280, 71, 91)

def images(path, encoding):
    found, record = {}, None
    with open(path, encoding=encoding, errors='replace') as stream:
        for tag in tag_compiler(iter(ascii_tags_loader(stream))):
            if tag.code == 0:
                record = [] if tag.value in ('IMAGE', 'WIPEOUT') else None
            elif record is not None:
                if tag.code == 5:
                    found[tag.value.upper()] = record
                record.append((tag.code, tag.value))
    return found

def compare_images(name, twin_path, ours_path):
    theirs = images(twin_path, 'cp1252')
    for handle, mine in images(ours_path, 'utf-8').items():
        label = f'{name} IMAGE {handle}'
        compared['images'] += 1
        twin = theirs.get(handle)
        if twin is None:
            failed.append(f'{label}: not in the twin')
            continue
        for code in IMAGE_CODES:
            a = next((v for c, v in mine if c == code), None)
            b = next((v for c, v in twin if c == code), None)
            if a is None or b is None or not close(a, b):
                failed.append(f'{label} code {code}: ours {a}, twin {b}')
        a, b = [v for c, v in mine if c == 14], [v for c, v in twin if c == 14]
        if not same(a, b):
            failed.append(f'{label} boundary: ours {a}, twin {b}')

def layouts(doc):
    found = {'': list(doc.modelspace())}
    for b in doc.blocks:
        if not b.name.upper().startswith(('*MODEL_SPACE', '*PAPER_SPACE')):
            found[b.name.upper()] = list(b)
    return found

def kind(e):
    return SAME_KIND.get(e.dxftype(), e.dxftype())

args = sys.argv[1:]
while args:
    name, twin_path, ours_path, match = args[:4]
    args = args[4:]
    skips = {}
    while args[0] != '--':
        handle, names = args.pop(0).split('=')
        skips[handle.upper()] = set(names.split(','))
    args.pop(0)
    compare_images(name, twin_path, ours_path)
    twin, ours = ezdxf.readfile(twin_path), ezdxf.readfile(ours_path, encoding='utf-8')
    theirs_by_layout = layouts(twin)
    for where, entities in layouts(ours).items():
        others = theirs_by_layout.get(where, [])
        for k in sorted({kind(e) for e in entities}):
            mine = [e for e in entities if kind(e) == k]
            theirs = [e for e in others if kind(e) == k]
            if match == 'order':
                if len(mine) != len(theirs):
                    failed.append(f'{name} {where or "model space"}: {len(mine)} {k} against {len(theirs)}')
                pairs = list(zip(mine, theirs))
            else:
                by_handle = {e.dxf.handle: e for e in theirs}
                pairs = [(e, by_handle[e.dxf.handle]) for e in mine if e.dxf.handle in by_handle]
            for e, t in pairs:
                label = f'{name} {where or "model space"} {k} {e.dxf.handle}'
                compare(label, e, t, skips.get(e.dxf.handle.upper(), set()))
print('\n'.join(failed))
print(f"compared {compared['images']} images {compared['entities']} entities")
sys.exit(1 if failed else 0)
)";

// The drawings before R13 among the twins.
const char* const kOldTwins[] = {"r2.10_entities", "r11_entities-2d", "r10_entities", "r2.6_dim"};

TEST_F(DwgFixture, EachRawReadKindHoldsOnlyItsTwinsValues)
{
    TempFolder folder;
    QStringList arguments;
    for (const char* twin : kTwins) {
        const QString name = QString::fromLatin1(twin);
        const bool old = std::any_of(std::begin(kOldTwins), std::end(kOldTwins),
                                     [&](const char* o) { return name == QLatin1String(o); });
        arguments << name << Data(name + QStringLiteral(".dxf")) << Converted(name, folder)
                  << (old ? QStringLiteral("order") : QStringLiteral("handles"));
        // A spline the twin holds near its fit points, not through them.
        for (const TwinException& e : kTwinExceptions)
            if (name == QLatin1String(e.drawing) && qstrcmp(e.twinCheck, "approximated") == 0)
                arguments << QStringLiteral("%1=controls,knots").arg(QLatin1String(e.handle));
        arguments << QStringLiteral("--");
    }
    const JudgeResult judged = RunPythonJudge(kRawValuesJudge, arguments);
    EXPECT_TRUE(judged.Ok()) << judged.Transcript().toStdString();
    // The leaders' drawings hold images, the example drawings wipeouts.
    const QStringList counts = judged.output.section(QStringLiteral("compared "), 1).split(QLatin1Char(' '));
    ASSERT_GE(counts.size(), 3) << judged.Transcript().toStdString();
    EXPECT_GT(counts[0].toInt(), 0) << judged.Transcript().toStdString();
    EXPECT_GT(counts[2].toInt(), 0) << judged.Transcript().toStdString();
}

// The converter's output of 2013_gh44-error and 2018_Dynblocks (arguments,
// in that order), as ezdxf reads it: the blocks of 2013_gh44-error's two
// external references, and no other, are flagged as such and name the
// drawings they stand for by their paths, and BA3F and BA93 insert them;
// 2018_Dynblocks' inserts C195 and C19F, placed beyond 1 000 000 mm (the
// drawing is in inches), bring their blocks' items back to about x 3 060
// and 3 180.
const char kReferenceJudge[] = R"(
import sys, ezdxf
from ezdxf import bbox

references, far = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
failed = []
drawings = {'BA3F': 'C1203-TCL-ME-20.01-011_iss2_revC2.dwg', 'BA93': 'C1203-TCL-ME-20.01-012_iss2_revC2.dwg'}
for handle, drawing in drawings.items():
    insert = references.entitydb.get(handle)
    block = references.blocks.get(insert.dxf.name).block if insert is not None else None
    if block is None or not block.dxf.flags & 4:
        failed.append(f'{handle} inserts no external reference')
    elif not block.dxf.get('xref_path', '').endswith('\\' + drawing):
        failed.append(f'{handle}: its block names {block.dxf.get("xref_path", "")!r}, not {drawing}')
flagged = sorted(b.name for b in references.blocks if b.block.dxf.flags & 4)
if len(flagged) != len(drawings):
    failed.append(f'blocks flagged as external references: {flagged}')
for handle, x in (('C195', 3060), ('C19F', 3180)):
    insert = far.entitydb.get(handle)
    if insert is None or insert.dxf.insert.magnitude < 1e6 / 25.4:
        failed.append(f'{handle} is not placed far away')
        continue
    box = bbox.extents(insert.virtual_entities())
    if not (x - 5 < box.extmin.x < x + 5 and 200 < box.extmin.y < 300):
        failed.append(f'{handle} brings its items to {box.extmin}, not near x {x}')
print('\n'.join(failed))
sys.exit(1 if failed else 0)
)";

TEST_F(DwgFixture, ReferencesAndFarInsertsAreWrittenAsTheDrawingHoldsThem)
{
    TempFolder folder;
    const JudgeResult judged = RunPythonJudge(kReferenceJudge, {Converted(QStringLiteral("2013_gh44-error"), folder),
                                                                Converted(QStringLiteral("2018_Dynblocks"), folder)});
    EXPECT_TRUE(judged.Ok()) << judged.Transcript().toStdString();
}

// A helix comes in as its spline seen from above: each helix drawing (the
// same widening helix of three turns saved by three versions, the newest
// with other control points) gives one open contour of curve spans, from
// the same start to the same end in all three.
TEST_F(DwgFixture, AHelixImportsAsItsSplineSeenFromAbove)
{
    std::vector<ContourRecord> helices;
    for (const char* name : {"2000_Helix", "2010_Helix", "2018_Helix"}) {
        SCOPED_TRACE(name);
        const Import run = Run(Data(QString::fromLatin1(name) + QStringLiteral(".dwg")), true);
        ASSERT_TRUE(run.ok) << run.messages;
        std::vector<ContourRecord> contours;
        for (const LayerRecord& layer : run.layers)
            contours.insert(contours.end(), layer.contours.begin(), layer.contours.end());
        ASSERT_EQ(contours.size(), 1u);
        const ContourRecord& helix = contours.front();
        EXPECT_FALSE(helix.closed);
        ASSERT_GT(helix.spans.size(), 4u);
        for (const SpanRecord& span : helix.spans)
            EXPECT_EQ(span.type, static_cast<int>(vdSpanType::Bezier));
        helices.push_back(helix);
    }
    const auto apart = [](const gePoint2& a, const gePoint2& b) { return std::sqrt(DistBetweenPointsSq(a, b)); };
    const ContourRecord& first = helices.front();
    for (const ContourRecord& helix : helices) {
        EXPECT_LT(apart(helix.spans.front().points.front(), first.spans.front().points.front()), 0.001);
        EXPECT_LT(apart(helix.spans.back().points.back(), first.spans.back().points.back()), 0.001);
    }
    // The helix widens as it turns: it ends well away from where it starts.
    EXPECT_GT(apart(first.spans.back().points.back(), first.spans.front().points.front()), 1.0);
}

// How many contours of the import run from a to b (either way) as one
// straight span.
int LinesBetween(const std::vector<LayerRecord>& layers, const gePoint2& a, const gePoint2& b)
{
    constexpr double kSamePoint = 1e-9;
    const auto near = [](const gePoint2& p, const gePoint2& q) { return (p - q).Length() <= kSamePoint; };
    int count = 0;
    for (const LayerRecord& layer : layers)
        for (const ContourRecord& contour : layer.contours) {
            if (contour.spans.size() != 1 || contour.spans.front().type != static_cast<int>(vdSpanType::NormalLine))
                continue;
            const gePoint2& start = contour.spans.front().points.front();
            const gePoint2& end = contour.spans.front().points.back();
            if ((near(start, a) && near(end, b)) || (near(start, b) && near(end, a)))
                ++count;
        }
    return count;
}

// Where an insert at `at`, scaled by `scale` and turned by `degrees`, puts a
// point of its block whose base point is `base`.
gePoint2 Placed(const gePoint2& point, const gePoint2& base, const gePoint2& at, double scale, double degrees)
{
    const double turn = degrees * std::acos(-1.0) / 180.0;
    const double x = (point.x - base.x) * scale;
    const double y = (point.y - base.y) * scale;
    return {at.x + x * std::cos(turn) - y * std::sin(turn), at.y + x * std::sin(turn) + y * std::cos(turn)};
}

// Whether the import's message says that the drawing lacks a block.
bool BlamesTheDrawingForABlock(const std::string& messages)
{
    const QString line = CadString(CadStrings::kSkippedMissingBlocks, QString(), QString());
    return messages.find(line.left(line.indexOf(QStringLiteral(" ("))).toStdString()) != std::string::npos;
}

// An R1.4 drawing defines BLOCK1 among its entities (BLOCK, a line from
// (6, 1) to (7, 2) about the base point (6, 1), ENDBLK) and inserts it once
// at (6, 1), scaled 0.5 and turned 30 degrees, storing no z scale. The
// line is drawn there once, and not also where the block defines it.
TEST_F(DwgFixture, AnOldDrawingsInlineBlockIsDrawnByItsInsertOnly)
{
    const Import run = Run(Data(QStringLiteral("r1.4_entities.dwg")), true);
    ASSERT_TRUE(run.ok) << run.messages;
    const gePoint2 base(6, 1);
    const gePoint2 end = Placed(gePoint2(7, 2), base, gePoint2(6, 1), 0.5, 30);
    EXPECT_EQ(LinesBetween(run.layers, gePoint2(6, 1), end), 1) << run.messages;
    EXPECT_EQ(LinesBetween(run.layers, gePoint2(6, 1), gePoint2(7, 2)), 0);
    EXPECT_FALSE(BlamesTheDrawingForABlock(run.messages)) << run.messages;
}

// Inserts C195 and C19F stand beyond the drawing's reach, and their blocks
// bring their items back about 3,060 and 3,180 inches (77 700 and 80 700
// mm) along x: the items are measured where the inserts place them, so
// they are drawn, and nothing is counted beyond the reach.
TEST_F(DwgFixture, InsertsBeyondTheReachWhoseItemsComeBackAreDrawn)
{
    const Import run = Run(Data(QStringLiteral("2018_Dynblocks.dwg")), true);
    ASSERT_TRUE(run.ok) << run.messages;
    const auto contoursWithin = [&](const geBox2& window) {
        int count = 0;
        for (const LayerRecord& layer : run.layers)
            for (const ContourRecord& contour : layer.contours) {
                bool inside = true;
                for (const SpanRecord& span : contour.spans)
                    for (const gePoint2& p : span.points)
                        inside = inside && window.IsInsideOrOn(p, 0.001);
                count += inside ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(contoursWithin(geBox2(77707.4, 6843.0, 77809.1, 6944.7)), 0) << run.messages;
    EXPECT_GT(contoursWithin(geBox2(80713.7, 6482.4, 81475.7, 7156.7)), 0) << run.messages;
    const QString beyond = CadString(CadStrings::kSkippedOutOfReach, QString());
    EXPECT_EQ(run.messages.find(beyond.toStdString()), std::string::npos) << run.messages;
}

// Inserts BA3F and BA93 stand for two other drawings (external
// references): nothing of them is drawn, and the message names the two
// drawings they point to, once each, on the line of external references.
TEST_F(DwgFixture, ExternalReferencesAreNamedByTheDrawingsTheyPointTo)
{
    const Import run = Run(Data(QStringLiteral("2013_gh44-error.dwg")), true);
    // The line with no drawing named, cut where the names go.
    const std::string bare = CadString(CadStrings::kSkippedExternalReferences, QString(), QStringLiteral("2")).toStdString();
    const std::size_t names = bare.find("()");
    ASSERT_NE(names, std::string::npos) << bare;
    const std::size_t at = run.messages.find(bare.substr(0, names + 1));
    ASSERT_NE(at, std::string::npos) << run.messages;
    const std::string line = run.messages.substr(at, run.messages.find('\n', at) - at);
    EXPECT_NE(line.find("C1203-TCL-ME-20.01-011"), std::string::npos) << line;
    EXPECT_NE(line.find("C1203-TCL-ME-20.01-012"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(bare.substr(names + 1))) << line;
}

// An R11 insert names its block by its place in the block table and stores
// only the scales it has (the library reads one it lacks as 0). Its
// record in r11_entities-2d (BLOCK1, whose line runs from (0, 0) to (1, 1),
// inserted at (6, 1), scaled 0.5, turned 30 degrees), rewritten: without
// scales (rotation and extrusion in their bytes) it draws its block at
// scale 1; naming a place beyond the three-block table, it draws nothing,
// and the message says the conversion could not read its block, not that
// the drawing lacks one.
TEST_F(DwgFixture, AnOldInsertsBlockAndScaleComeFromItsRecord)
{
    using namespace dz::test;
    const QByteArray drawing = DwgDrawing("r11_entities-2d");
    ASSERT_EQ(drawing.mid(r11::kInsert, 8), QByteArray("\x0e\x04\x44\x00\x00\x00\x0f\x00", 8));
    ASSERT_EQ(WithCheckWord(drawing, r11::kInsert), drawing);
    QByteArray unscaled = Patched(drawing, r11::kInsertOptions, QByteArray("\x04\x01", 2));
    unscaled = Patched(unscaled, r11::kInsertXScale,
                       StoredDouble(30 * std::acos(-1.0) / 180.0) + StoredDouble(0) + StoredDouble(0) +
                           StoredDouble(1));
    const QByteArray beyondTable = Patched(drawing, r11::kInsertBlockPlace, QByteArray("\x03\x00", 2));

    const std::string unread = CadString(CadStrings::kSkippedUnreadBlocks, QStringLiteral("1")).toStdString();
    struct Case {
        const char* name;
        QByteArray bytes;
        double scale;  // 0: the block is not drawn
    };
    const Case cases[] = {{"no scales stored", WithCheckWord(unscaled, r11::kInsert), 1.0},
                          {"a place beyond the block table", WithCheckWord(beyondTable, r11::kInsert), 0.0}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.file(QString::fromLatin1(c.name) + QStringLiteral(".dwg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const Import run = Run(file.fileName(), true);
        ASSERT_TRUE(run.ok) << run.messages;
        const gePoint2 at(6, 1);
        for (const double scale : {0.5, 1.0})
            EXPECT_EQ(LinesBetween(run.layers, at, Placed(gePoint2(1, 1), gePoint2(0, 0), at, scale, 30)),
                      scale == c.scale ? 1 : 0)
                << "scale " << scale;
        EXPECT_EQ(run.messages.find(unread) != std::string::npos, c.scale == 0.0) << run.messages;
        EXPECT_FALSE(BlamesTheDrawingForABlock(run.messages)) << run.messages;
    }
}

// An angle of 1e307 radians, finite, is still an angle once in degrees,
// where it would overflow: reduced to one turn first, it turns the R11
// insert of BLOCK1 by what it stands for.
TEST_F(DwgFixture, AnOldInsertTurnedAHugeAngleIsTurnedByIt)
{
    using namespace dz::test;
    constexpr double kHugeTurn = 1e307;
    const double pi = std::acos(-1.0);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("huge-turn.dwg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WithCheckWord(Patched(DwgDrawing("r11_entities-2d"), r11::kInsertRotation, StoredDouble(kHugeTurn)),
                             r11::kInsert));
    file.close();
    const Import run = Run(path, true);
    ASSERT_TRUE(run.ok) << run.messages;
    const double degrees = std::fmod(kHugeTurn, 2 * pi) * 180 / pi;
    const gePoint2 at(6, 1);
    EXPECT_EQ(LinesBetween(run.layers, at, Placed(gePoint2(1, 1), gePoint2(0, 0), at, 0.5, degrees)), 1)
        << degrees << "\n" << run.messages;
    EXPECT_EQ(run.messages.find(CadString(CadStrings::kSkippedDamagedRecords, QString()).toStdString()),
              std::string::npos)
        << run.messages;
}

std::size_t ContourCount(const std::vector<LayerRecord>& layers)
{
    return TotalsOf(layers).contours;
}

// Each entity of a DXF text in order: the block it belongs to ("" for the
// entities section), its kind and its layer.
struct WrittenEntity {
    QString block;
    QString kind;
    QString layer;
};

std::vector<WrittenEntity> WrittenEntities(const QByteArray& dxf)
{
    const QList<QByteArray> lines = dxf.split('\n');
    std::vector<WrittenEntity> entities;
    QString section;
    QString block;
    bool inEntity = false;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray code = lines[i].trimmed();
        const QString value = QString::fromUtf8(lines[i + 1].trimmed());
        if (code == "0") {
            inEntity = false;
            if (value == QLatin1String("SECTION"))
                section.clear();
            else if (value == QLatin1String("ENDSEC"))
                section = QStringLiteral("-");
            else if (value == QLatin1String("BLOCK"))
                block = QStringLiteral("?");
            else if (value == QLatin1String("ENDBLK"))
                block.clear();
            else if (section == QLatin1String("ENTITIES") || section == QLatin1String("BLOCKS")) {
                entities.push_back({block, value, QString()});
                inEntity = true;
            }
        } else if (code == "2" && section.isEmpty()) {
            section = value;
        } else if (code == "2" && block == QLatin1String("?")) {
            block = value;
        } else if (code == "8" && inEntity && entities.back().layer.isEmpty()) {
            entities.back().layer = value;
        }
    }
    return entities;
}

// An R11 drawing of 13 layers that keeps handles (LayeredOldDwg.h): each
// entity comes in on the layer its record names by its place in the layer
// table, in model space and in blocks, those written from their raw
// records (a trace) as the others; every other entity stays on layer 0.
// It imports as the same drawing without stored handles does, layer by
// layer and contour by contour; the dimension's definition points, on
// DEFPOINTS, are not drawn, as the DXF reader leaves a dimension's
// definition points out.
TEST_F(DwgFixture, AnOldDrawingsEntitiesKeepTheirLayers)
{
    using namespace dz::test::r11layers;
    struct Case {
        const char* what;
        const char* block;
        const char* kind;
        int nth;  // among the entities of that kind in that block
        qsizetype record;
        quint16 layer;
    };
    const Case cases[] = {
        {"a point", "", "POINT", 0, kPoint, 8},
        {"a line", "", "LINE", 0, kLine, 9},
        {"an arc", "", "ARC", 0, kArc, 10},
        {"a circle", "", "CIRCLE", 0, kCircle, 11},
        {"a text", "", "TEXT", 0, kText, 12},
        {"a trace, written from its raw record", "", "TRACE", 0, kTrace, 10},
        {"an insert", "", "INSERT", 0, kInsert, 8},
        {"a dimension", "", "DIMENSION", 0, kDimension, 9},
        {"a line of the dimension's block", "*D2", "LINE", 0, kDimensionLine, 12},
        {"a definition point", "*D2", "POINT", 0, kDefinitionPoints[0], kDefinitionPointsLayer},
        {"a definition point", "*D2", "POINT", 1, kDefinitionPoints[1], kDefinitionPointsLayer},
        {"a definition point", "*D2", "POINT", 2, kDefinitionPoints[2], kDefinitionPointsLayer},
    };
    std::map<qsizetype, quint16> layers;
    for (const Case& c : cases)
        layers[c.record] = c.layer;
    const QByteArray drawing = dz::test::LayeredOldDrawing(layers);
    ASSERT_FALSE(drawing.isEmpty());
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("layered-r11.dwg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(drawing);
    file.close();

    const CadDwgConversion conversion = ConvertDwg(path, CadDwgConverterOptions::FromProgram(StageFolder(), nullptr));
    ASSERT_EQ(conversion.outcome, CadDwgOutcome::converted) << conversion.reason.toStdString();
    ASSERT_TRUE(conversion.output.contains("999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n"));
    std::vector<WrittenEntity> written = WrittenEntities(conversion.output);
    std::vector<bool> named(written.size(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int seen = 0;
        const auto found = std::find_if(written.begin(), written.end(), [&](const WrittenEntity& e) {
            return e.block == QLatin1String(c.block) && e.kind == QLatin1String(c.kind) && seen++ == c.nth;
        });
        ASSERT_NE(found, written.end()) << c.kind << " " << c.nth << " in '" << c.block << "'";
        EXPECT_EQ(found->layer.toStdString(), kLayers[c.layer]);
        named[found - written.begin()] = true;
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (!named[i] && written[i].kind != QLatin1String("SEQEND") && written[i].kind != QLatin1String("VERTEX")) {
            EXPECT_EQ(written[i].layer.toStdString(), "0")
                << written[i].kind.toStdString() << " in '" << written[i].block.toStdString() << "'";
        }
    }

    const QString unhandledPath = folder.file(QStringLiteral("layered-r11-without-handles.dwg"));
    QFile unhandledFile(unhandledPath);
    ASSERT_TRUE(unhandledFile.open(QIODevice::WriteOnly));
    unhandledFile.write(dz::test::LayeredOldDrawing(layers, dz::test::StoredHandles::no));
    unhandledFile.close();
    const Import layered = Run(path, true);
    const Import unhandled = Run(unhandledPath, true);
    ASSERT_TRUE(layered.ok && unhandled.ok) << layered.messages << unhandled.messages;
    EXPECT_TRUE(SameDrawing(layered.layers, unhandled.layers, 1e-9));
    EXPECT_EQ(layered.messages, unhandled.messages);
    // The point, line, arc, circle and text draw on L8 to L12.
    int drawnOnTheirLayers = 0;
    for (const LayerRecord& layer : layered.layers) {
        if (layer.name == QLatin1String(kLayers[kDefinitionPointsLayer])) {
            EXPECT_TRUE(layer.contours.empty()) << layer.contours.size() << " contours on DEFPOINTS";
        }
        for (quint16 place = 8; place <= 12; ++place)
            drawnOnTheirLayers += layer.name == QLatin1String(kLayers[place]) && !layer.contours.empty() ? 1 : 0;
    }
    EXPECT_EQ(drawnOnTheirLayers, 5);
}

// Damaged copies of the old drawings, each imported against the drawing it
// was made from: a record with a field that is not a finite number, whose
// check word fails or whose option bits announce more fields than it holds
// is left out whole and counted as damaged (never drawn from a stand-in, a
// misread or its damaged bytes); an insert or dimension whose block cannot
// be told draws nothing and is counted as the conversion's loss, and a
// block definition's entities never become model space's. Each case says
// what its import counts and how many of the drawing's contours it loses.
// BLOCK1's line (drawn at (6, 1), scaled 0.5 and turned 30 degrees, by the
// first insert of r11_entities-2d) must not be drawn where its insert is
// lost, nor anywhere else: the count of contours tells. r11_entities-2d
// draws 31 contours: its dimension 5 of them (three lines, two arrowheads),
// the attribute of BLOCK2's insert 2. r2.10_entities draws 27, its first
// insert one line; with all that insert's option bits set the library reads
// 4 columns and 42 rows from bytes of other fields (194 contours). A record
// whose option bits announce fields it does not hold is read by the library
// from the next record's bytes (the text "FOO", 5 contours, turned 2e-268
// radians; a vertex given widths and a bulge): it is damaged. A polyline's
// vertex sequence broken by a kind changed in one record (a vertex, the
// polyline or its SEQEND) loses the polyline alone, its one contour, and
// draws no stray line from the changed record. A block table read one
// entry away from where it lies names no block: its inserts and dimension
// draw nothing, as with a table of no entries, and the table is damage.
TEST_F(DwgFixture, DamagedOldRecordsAreLeftOutAndCounted)
{
    using namespace dz::test;
    const QByteArray r11Drawing = DwgDrawing("r11_entities-2d");
    const QByteArray r210Drawing = DwgDrawing("r2.10_entities");
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinite = std::numeric_limits<double>::infinity();
    const auto r11InsertWith = [&](qsizetype at, double value) {
        return WithCheckWord(Patched(r11Drawing, at, StoredDouble(value)), r11::kInsert);
    };
    const QByteArray r11Block1Nameless =
        WithCheckWord(Patched(Patched(r11Drawing, r11::kBlock1RecordName, QByteArray(6, '\0')),
                              r11::kBlock1EntryName, QByteArray(6, '\0')),
                      r11::kBlock1Record);
    struct Case {
        const char* name;
        bool r11;
        QByteArray bytes;
        int damaged;
        int unreadInserts;
        int unreadDimensions;
        std::size_t contoursLost;
        bool block1Drawn;
    };
    const Case cases[] = {
        {"R11 insert point not a number", true, r11InsertWith(r11::kInsertPoint, notANumber), 1, 0, 0, 1, false},
        {"R11 insert scale infinite", true, r11InsertWith(r11::kInsertXScale, infinite), 1, 0, 0, 1, false},
        {"R11 insert rotation not a number", true, r11InsertWith(r11::kInsertRotation, -notANumber), 1, 0, 0, 1,
         false},
        {"R11 insert point's bit flipped", true, WithBitFlipped(r11Drawing, r11::kInsertPoint + 6, 4), 1, 0, 0, 1,
         false},
        {"R11 line end not a number", true,
         WithCheckWord(Patched(r11Drawing, r11::kLineEndY, StoredDouble(notANumber)), r11::kLine), 1, 0, 0, 1, true},
        {"R2.10 insert point not a number", false,
         Patched(r210Drawing, r210::kInsertPoint, StoredDouble(notANumber)), 1, 0, 0, 1, true},
        {"R2.10 insert with all option bits", false,
         Patched(r210Drawing, r210::kInsertOptions, QByteArray("\xff\x01", 2)), 1, 0, 0, 1, true},
        {"R11 block table of no entries", true, Patched(r11Drawing, r11::kBlockCount, QByteArray(2, '\0')), 0, 2, 1,
         8, false},
        {"R11 BLOCK1 without its name", true, r11Block1Nameless, 0, 1, 0, 1, false},
        {"R11 dimension's block beyond the table", true,
         WithCheckWord(Patched(r11Drawing, r11::kDimensionBlockPlace, QByteArray("\x07\x00", 2)), r11::kDimension),
         0, 0, 1, 5, true},
        {"R11 text announcing a rotation it does not hold", true,
         WithCheckWord(Patched(r11Drawing, r11::kTextOptions, QByteArray("\x61\x00", 2)), r11::kText), 1, 0, 0, 5,
         true},
        {"R11 vertex announcing every option", true,
         WithCheckWord(Patched(r11Drawing, r11::kFirstVertex + 6, QByteArray("\xff\xff", 2)), r11::kFirstVertex), 1,
         0, 0, 1, true},
        {"R2.10 vertex announcing every option", false,
         Patched(r210Drawing, r210::kSecondVertex + 6, QByteArray("\xff\xff", 2)), 1, 0, 0, 1, true},
        {"R11 vertex turned line", true,
         WithCheckWord(Patched(r11Drawing, r11::kSecondVertex, RecordKind(1)), r11::kSecondVertex), 1, 0, 0, 1, true},
        {"R2.10 vertex turned line", false, Patched(r210Drawing, r210::kSecondVertex, RecordKind(1)), 1, 0, 0, 1,
         true},
        {"R11 sequence end turned vertex", true,
         WithCheckWord(Patched(r11Drawing, r11::kPolylineEnd, RecordKind(20)), r11::kPolylineEnd), 1, 0, 0, 1, true},
        {"R11 polyline turned line", true,
         WithCheckWord(Patched(r11Drawing, r11::kPolyline, RecordKind(1)), r11::kPolyline), 1, 0, 0, 1, true},
        {"R11 block table moved one entry on", true,
         WithBlockTableMoved(r11Drawing, r11::kBlockTableAddress, r11::kBlockEntrySize, 1), 1, 2, 1, 8, false},
        {"R11 block table moved one entry back", true,
         WithBlockTableMoved(r11Drawing, r11::kBlockTableAddress, r11::kBlockEntrySize, -1), 1, 2, 1, 8, false},
    };
    const Import r11 = Run(Data(QStringLiteral("r11_entities-2d.dwg")), true);
    const Import r210 = Run(Data(QStringLiteral("r2.10_entities.dwg")), true);
    ASSERT_TRUE(r11.ok && r210.ok) << r11.messages << r210.messages;
    const gePoint2 at(6, 1);
    const gePoint2 block1End = Placed(gePoint2(1, 1), gePoint2(0, 0), at, 0.5, 30);
    ASSERT_EQ(LinesBetween(r11.layers, at, block1End), 1);
    ASSERT_EQ(ContourCount(r11.layers), 31u);
    ASSERT_EQ(ContourCount(r210.layers), 27u);
    const auto says = [](const std::string& messages, int id, int count) {
        return messages.find(CadString(id, QString::number(count)).toStdString()) != std::string::npos;
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name) + QStringLiteral(".dwg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const Import run = Run(path, true);
        ASSERT_TRUE(run.ok) << run.messages;
        const Import& whole = c.r11 ? r11 : r210;
        EXPECT_EQ(ContourCount(run.layers) + c.contoursLost, ContourCount(whole.layers)) << run.messages;
        if (c.r11) {
            EXPECT_EQ(LinesBetween(run.layers, at, block1End), c.block1Drawn ? 1 : 0);
        }
        namespace S = CadStrings;
        const std::pair<int, int> counts[] = {{S::kSkippedDamagedRecords, c.damaged},
                                              {S::kSkippedUnreadBlocks, c.unreadInserts},
                                              {S::kSkippedUnreadDimensionBlocks, c.unreadDimensions}};
        for (const auto& [id, count] : counts) {
            const QString line = CadString(id, QString());
            if (count > 0)
                EXPECT_TRUE(says(run.messages, id, count)) << id << "\n" << run.messages;
            else
                EXPECT_EQ(run.messages.find(line.toStdString()), std::string::npos) << run.messages;
        }
        EXPECT_FALSE(BlamesTheDrawingForABlock(run.messages)) << run.messages;
    }
}

// A refusal takes the converter's start and a walk over the file's
// records: far less than this, under any load, and far less than the
// conversion's time limit.
constexpr qint64 kOldRefusalMilliseconds = 10000;

// An old drawing whose records, walked by the sizes they state, stand
// still (a size of 0), step into another record's middle, pass their
// section's end, reach a kind no drawing holds or hold a text longer than
// their record is refused at once as damaged, never read by the library
// until the time limit. The line of
// r11_entities-2d (size 58) is followed by its arc, whose bytes read as a
// record from its second on give a size of 0; its dimension is the entity
// section's last record.
TEST_F(DwgFixture, AnOldDrawingWhoseRecordWalkGoesAstrayIsRefusedAtOnce)
{
    using namespace dz::test;
    const QByteArray r11Drawing = DwgDrawing("r11_entities-2d");
    const QByteArray r210Drawing = DwgDrawing("r2.10_entities");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"R11 line of size 0", Patched(r11Drawing, r11::kLine + 2, QByteArray(2, '\0'))},
        {"R11 line of size 4", Patched(r11Drawing, r11::kLine + 2, QByteArray("\x04\x00", 2))},
        {"R11 line a byte longer", Patched(r11Drawing, r11::kLine + 2, QByteArray("\x3b\x00", 2))},
        {"R11 line past the section's end", Patched(r11Drawing, r11::kLine + 2, QByteArray("\xff\x7f", 2))},
        {"R11 dimension of kind 71", Patched(r11Drawing, r11::kDimension, RecordKind(71))},
        {"R11 attribute prompt longer than its record",
         Patched(r11Drawing, r11::kAttributeDefinitionPromptLength, QByteArray("\x06\x1b", 2))},
        {"R2.10 insert of size 0", Patched(r210Drawing, r210::kInsert + 2, QByteArray(2, '\0'))},
    };
    const std::string damaged = CadString(CadStrings::kDwgDamagedRecords).toStdString();
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString::fromLatin1(c.name) + QStringLiteral(".dwg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QElapsedTimer clock;
        clock.start();
        const Import run = Run(path, true);
        EXPECT_LT(clock.elapsed(), kOldRefusalMilliseconds);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.layers.size(), 0u);
        EXPECT_NE(run.messages.find(damaged), std::string::npos) << run.messages;
    }
}

// Each contour as its layer, whether it is closed and its length in
// micrometres: what a damaged drawing draws must be among what the whole
// one draws.
std::multiset<std::tuple<QString, bool, long long>> ContourKeys(const std::vector<LayerRecord>& layers)
{
    std::multiset<std::tuple<QString, bool, long long>> keys;
    for (const LayerRecord& layer : layers)
        for (const ContourRecord& contour : layer.contours)
            keys.emplace(layer.name, contour.closed, std::llround(contour.length * 1000));
    return keys;
}

// No drawing of tests/data/dwg from R13 on is called damaged: every object
// the library gives passes its check word, and every object the object map
// lists is given.
TEST_F(DwgFixture, NoWholeDrawingIsCalledDamaged)
{
    const QStringList drawings =
        QDir(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg")).entryList({QStringLiteral("*.dwg")}, QDir::Files);
    int newer = 0;
    for (const QString& name : drawings) {
        SCOPED_TRACE(name.toStdString());
        QFile file(Data(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray magic = file.read(6);
        if (magic < QByteArray("AC1012") || !magic.startsWith("AC10"))
            continue;
        ++newer;
        const CadDwgConversion conversion =
            ConvertDwg(Data(name), CadDwgConverterOptions::FromProgram(StageFolder(), nullptr));
        ASSERT_EQ(conversion.outcome, CadDwgOutcome::converted) << conversion.reason.toStdString();
        const CadDxfReadResult read = ReadDwgConverterOutput(conversion.output);
        ASSERT_TRUE(read.drawing) << read.reason.toStdString();
        EXPECT_EQ(read.drawing->Skipped().damagedRecords, 0);
        EXPECT_EQ(read.drawing->Skipped().lostObjects, 0);
    }
    EXPECT_GE(newer, 20);
}

// Damaged copies of drawings from R13 on: an object whose check word fails
// is left out and counted as damaged (never drawn from its changed bytes:
// one bit once made a polyline of 399 mm 474 649 mm long), and an object
// the object map lists that the library did not give is counted as lost
// (a line of size 0 and a circle whose map entry moved once vanished
// without a word). What is drawn is what the whole drawing draws less the
// contours of those objects. sample_2000's polyline, circle and lines, and
// example_2007's first polyline, draw one contour each.
TEST_F(DwgFixture, DamagedObjectsAreLeftOutAndCounted)
{
    using dz::test::DamagedDwgCopy;
    const QString node = CadDwgConverterOptions::FromProgram(StageFolder(), nullptr).nodeProgram;
    struct Case {
        const char* name;
        const char* drawing;
        const char* tool;
        QStringList damage;
        int damaged;
        int lost;
        std::size_t contoursLost;
    };
    const char* const objects = "DamagedDwgObjects.mjs";
    const char* const pages2007 = "DamagedDwg2007.mjs";
    const Case cases[] = {
        {"2000 polyline's bit", "sample_2000", objects, {"object-bit", "77"}, 1, 0, 1},
        {"2000 circle's bit", "sample_2000", objects, {"object-bit", "18"}, 1, 0, 1},
        {"2000 line of size 0", "sample_2000", objects, {"object-size-0", "19"}, 0, 1, 1},
        {"2000 circle's map entry moved", "sample_2000", objects, {"map-entry-moved", "18"}, 0, 1, 1},
        {"2007 polyline's byte", "example_2007", pages2007, {"object-byte:77"}, 1, 0, 1},
        // example_2007's one circle stands in a block inserted 8 times.
        {"2007 circle's byte", "example_2007", pages2007, {"object-byte:18"}, 1, 0, 8},
    };
    TempFolder folder;
    std::map<std::string, Import> wholes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!wholes.count(c.drawing)) {
            wholes[c.drawing] = Run(Data(QLatin1String(c.drawing) + QStringLiteral(".dwg")), true);
            ASSERT_TRUE(wholes[c.drawing].ok) << wholes[c.drawing].messages;
        }
        const Import& whole = wholes[c.drawing];
        const QByteArray copy = DamagedDwgCopy(node, c.tool, c.drawing, c.damage);
        ASSERT_FALSE(copy.isEmpty());
        const QString path = folder.file(QString::fromLatin1(c.name) + QStringLiteral(".dwg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copy);
        file.close();
        const Import run = Run(path, true);
        ASSERT_TRUE(run.ok) << run.messages;
        EXPECT_EQ(ContourCount(run.layers) + c.contoursLost, ContourCount(whole.layers)) << run.messages;
        const auto drawn = ContourKeys(run.layers);
        const auto kept = ContourKeys(whole.layers);
        EXPECT_TRUE(std::includes(kept.begin(), kept.end(), drawn.begin(), drawn.end()))
            << "a contour the whole drawing does not draw\n" << run.messages;
        namespace S = CadStrings;
        for (const auto& [id, count] : {std::pair{S::kSkippedDamagedRecords, c.damaged},
                                        std::pair{S::kSkippedLostObjects, c.lost}}) {
            const std::string line = CadString(id, QString::number(count)).toStdString();
            if (count > 0)
                EXPECT_NE(run.messages.find(line), std::string::npos) << line << "\n" << run.messages;
            else
                EXPECT_EQ(run.messages.find(CadString(id, QString()).toStdString()), std::string::npos)
                    << run.messages;
        }
    }
}

// How long the tool that damages a copy of a drawing may take.
constexpr int kToolMilliseconds = dz::test::kDamageToolMilliseconds;

// A drawing the converter refuses gets the import's failure message naming
// the file and a line saying why; a missing node or package gets a message
// naming what to install. Nothing changes in the document either way.
TEST_F(DwgFixture, FailuresSayWhyAndLeaveTheDocumentAsItWas)
{
    TempFolder folder;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.file(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QFile source(Data(QStringLiteral("example_2000.dwg")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QFile r11(Data(QStringLiteral("r11_entities-2d.dwg")));
    ASSERT_TRUE(r11.open(QIODevice::ReadOnly));
    // A 2007 drawing cut short or damaged the library reads as an empty
    // drawing: the converter refuses it, as cut short only where the file
    // is shorter than its header says. The page map of example_2007 opens
    // with a literal run whose second byte, at 0x494 in the file, is the
    // high byte of its first page's size: changed without its block's check
    // bytes, it fails its check. The other damaged copies have one field
    // changed and their check bytes made right again (DamagedDwg2007.mjs).
    QFile drawing2007(Data(QStringLiteral("example_2007.dwg")));
    ASSERT_TRUE(drawing2007.open(QIODevice::ReadOnly));
    const QByteArray whole2007 = drawing2007.readAll();
    constexpr qsizetype kFirstPageSizeHighByte = 0x494;
    ASSERT_EQ(whole2007.at(kFirstPageSizeHighByte), '\x04');
    QByteArray pageMapByteChanged = whole2007;
    pageMapByteChanged[kFirstPageSizeHighByte] = '\x7f';
    const auto damaged2007 = [&](const char* damage) {
        const QString copy = folder.file(QStringLiteral("2007-%1.dwg").arg(QLatin1String(damage)));
        QProcess tool;
        tool.start(CadDwgConverterOptions::FromProgram(StageFolder(), nullptr).nodeProgram,
                   {QStringLiteral(DZ_SOURCE_DIR "/tests/support/DamagedDwg2007.mjs"),
                    Data(QStringLiteral("example_2007.dwg")), copy, QString::fromLatin1(damage)});
        EXPECT_TRUE(tool.waitForFinished(kToolMilliseconds) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0)
            << damage << ": " << tool.readAllStandardError().toStdString();
        return copy;
    };
    const QString node = CadDwgConverterOptions::FromProgram(StageFolder(), nullptr).nodeProgram;
    const auto damagedObjects = [&](const char* drawing, const QStringList& damage) {
        const QByteArray copy = dz::test::DamagedDwgCopy(node, "DamagedDwgObjects.mjs", drawing, damage);
        EXPECT_FALSE(copy.isEmpty()) << drawing;
        return copy;
    };
    const auto damagedObjects2007 = [&](const char* drawing, const char* damage) {
        const QByteArray copy =
            dz::test::DamagedDwgCopy(node, "DamagedDwg2007.mjs", drawing, {QString::fromLatin1(damage)});
        EXPECT_FALSE(copy.isEmpty()) << drawing;
        return copy;
    };
    QFile png(QStringLiteral(DZ_SOURCE_DIR "/resources/bitmaps/166.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QString unreadable = dz::resources::ResourceString(508);
    namespace T = CadStrings;
    struct Case {
        QString path;
        QString installFolder;
        QString message;
    };
    const QString emptyFolder = folder.file(QStringLiteral("no-installation"));
    const Case cases[] = {
        {write("cut.dwg", whole.left(40000)), StageFolder(), CadString(T::kDwgCutShort)},
        {write("cut-r11.dwg", r11.readAll().left(5000)), StageFolder(), CadString(T::kDwgCutShort)},
        {write("cut-2007.dwg", whole2007.left(400000)), StageFolder(), CadString(T::kDwgCutShort)},
        {write("cut-2007-header.dwg", whole2007.left(1000)), StageFolder(), CadString(T::kDwgCutShort)},
        {write("cut-2007-end.dwg", whole2007.chopped(1)), StageFolder(), CadString(T::kDwgCutShort)},
        {write("page-map-byte-2007.dwg", pageMapByteChanged), StageFolder(), CadString(T::kDwgDamagedPageMap)},
        {damaged2007("header-bit"), StageFolder(), CadString(T::kDwgDamagedHeader)},
        {damaged2007("page-map-address"), StageFolder(), CadString(T::kDwgDamagedPageMap)},
        {damaged2007("page-map-entry-past-end"), StageFolder(), CadString(T::kDwgDamagedPageMap)},
        {damaged2007("page-map-entry+1"), StageFolder(), CadString(T::kDwgDamagedSectionMap)},
        {damaged2007("section-map-size+100"), StageFolder(), CadString(T::kDwgDamagedSectionMap)},
        {damaged2007("section-map-size-0"), StageFolder(), CadString(T::kDwgDamagedSectionMap)},
        {damaged2007("objects-page-uncompressed"), StageFolder(), CadString(T::kDwgDamagedObjects)},
        {damaged2007("objects-pages-overlap"), StageFolder(), CadString(T::kDwgDamagedObjects)},
        {damaged2007("handles-byte"), StageFolder(), CadString(T::kDwgDamagedHandles)},
        {damaged2007("header-byte"), StageFolder(), CadString(T::kDwgDamagedSections)},
        {write("2000-header-byte.dwg", damagedObjects("sample_2000", {"header-byte"})), StageFolder(),
         CadString(T::kDwgDamagedSections)},
        {write("2000-handles-byte.dwg", damagedObjects("sample_2000", {"map-byte"})), StageFolder(),
         CadString(T::kDwgDamagedHandles)},
        {write("2007-arc-byte.dwg", damagedObjects2007("2007_Arc", "object-byte:17")), StageFolder(),
         CadString(T::kDwgNothingLeft, QStringLiteral("1"))},
        {write("empty.dwg", QByteArray()), StageFolder(), CadString(T::kDwgNotADrawing)},
        {write("picture.dwg", png.readAll()), StageFolder(), CadString(T::kDwgNotADrawing)},
        {Data(QStringLiteral("sample_2000.dwg")), emptyFolder,
         CadString(T::kDwgNeedsPackage, QDir(emptyFolder).filePath(QStringLiteral("DwgConverter")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Import run = Run(c.path, true, c.installFolder);
        EXPECT_FALSE(run.ok);
        ASSERT_EQ(run.layers.size(), 0u);
        if (c.installFolder == StageFolder())
            EXPECT_EQ(run.messages, (unreadable + QStringLiteral("\n") + c.path + QStringLiteral("\n") + c.message +
                                     QStringLiteral("\n")).toStdString());
        else
            EXPECT_EQ(run.messages, (c.message + QStringLiteral("\n")).toStdString());
    }

    // A resident-memory limit the converter passes (the library's memory
    // lies outside node's heap limit) stops it with a message naming the
    // setting.
    dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("DwgMemoryLimit"), 8);
    const QString drawing = Data(QStringLiteral("sample_2000.dwg"));
    const Import tooBig = Run(drawing, true);
    dz::util::WriteProfileIntValue(QStringLiteral("Settings"), QStringLiteral("DwgMemoryLimit"),
                                   CadDwgConverterOptions::kDefaultMemoryLimitMegabytes);
    EXPECT_FALSE(tooBig.ok);
    EXPECT_EQ(tooBig.layers.size(), 0u);
    EXPECT_EQ(tooBig.messages, (unreadable + QStringLiteral("\n") + drawing + QStringLiteral("\n") +
                                CadString(T::kDwgMemoryLimit, QStringLiteral("8")) + QStringLiteral("\n"))
                                   .toStdString());

    // Without node on the PATH the message names the Debian package.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toLocal8Bit());
    const Import withoutNode = Run(Data(QStringLiteral("sample_2000.dwg")), true);
    qputenv("PATH", path);
    EXPECT_FALSE(withoutNode.ok);
    EXPECT_EQ(withoutNode.messages, (CadString(T::kDwgNeedsNode) + QStringLiteral("\n")).toStdString());
}

} // namespace

// A project older than the document section keeps its drawing as the bytes
// of a DWG or DXF drawing file: it opens with the layers and contours an
// import of that file into a job of the project's units gives, beside the
// project's "Capa 1" (the active layer), and leaves no undo step. Bytes of
// any other kind, and a DXF the reader refuses, fail with code 7.
TEST_F(DwgFixture, AnOldProjectOpensTheDrawingItsStreamHolds)
{
    TempFolder folder;
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const auto oldProject = [&](const QByteArray& drawing, bool metric) {
        mcMaterialBlock block;
        block.SetBlock(metric, 300, 200, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), 0);
        CMemFile material;
        {
            CArchive ar(material, CArchive::store);
            block.Serialize(ar);
        }
        const QString path = folder.file(QStringLiteral("old.kfx"));
        QFile::remove(path);
        EXPECT_TRUE(WriteCompoundFile(path, {{QStringLiteral("VectorData"),
                                              {{QStringLiteral("MaterialSize"), material.Data()},
                                               {QStringLiteral("2dData"), drawing}}}}));
        return path;
    };
    struct Opened {
        bool loaded = false;
        std::vector<LayerRecord> layers;
        QString active;
        int undoSteps = -1;
        QString message;
    };
    const auto open = [&](const QString& path) {
        TestDocumentHost host;
        host.installFolder = StageFolder();
        KorvaneCadDoc document{host};
        utRecordingMessageSink sink;
        Opened opened;
        opened.loaded = document.LoadProjectFile(path);
        opened.layers = Record(document);
        if (const vcCadLayer* active = document.GetLayerManager().ActiveLayer())
            opened.active = active->GetName();
        opened.undoSteps = document.GetUndoManager().GetUndoCount();
        if (!sink.Messages().empty())
            opened.message = sink.Messages().back().text;
        return opened;
    };

    struct Readable {
        const char* file;
        bool metric;
    };
    for (const Readable c : {Readable{"sample_2000.dxf", true}, Readable{"2010_gh209_1.dwg", false}}) {
        SCOPED_TRACE(c.file);
        const QString file = Data(QString::fromLatin1(c.file));
        const Opened opened = open(oldProject(bytesOf(file), c.metric));
        ASSERT_TRUE(opened.loaded) << opened.message.toStdString();
        const Import imported = Run(file, c.metric);
        ASSERT_TRUE(imported.ok);
        ASSERT_FALSE(opened.layers.empty());
        EXPECT_GT(opened.layers.size(), 1u);
        EXPECT_EQ(opened.layers.front().name, dz::resources::ResourceString(318));
        EXPECT_TRUE(SameDrawing(opened.layers, imported.layers, c.metric ? 0.001 : 0.001 / 25.4));
        EXPECT_EQ(opened.active, dz::resources::ResourceString(318));
        EXPECT_EQ(opened.undoSteps, 0);
    }

    struct Refused {
        const char* what;
        QByteArray bytes;
        QString reason;
    };
    const Refused refused[] = {
        {"a drawing of another kind", QByteArray("\x01\x02engine drawing", 16), dz::resources::ResourceString(1802)},
        {"a DXF cut short", bytesOf(Data(QStringLiteral("sample_2000.dxf"))).left(5000), QString()},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        const Opened opened = open(oldProject(c.bytes, true));
        EXPECT_FALSE(opened.loaded);
        EXPECT_TRUE(opened.message.contains(QStringLiteral("\r\nCode 7\r\n"))) << opened.message.toStdString();
        if (!c.reason.isEmpty())
            EXPECT_TRUE(opened.message.endsWith(c.reason)) << opened.message.toStdString();
        else
            EXPECT_FALSE(opened.message.contains(dz::resources::ResourceString(1802)));
    }
}
