// Writing 1.9 million moves (1900 passes of a rapid, a plunge, 997 feed
// moves that change X and Y at every move and Z at every fourth, and a
// retract) through the shipped millimetre G-code post-processor, against a
// plain writer that formats the same lines with std::to_chars into a
// buffer. Both write through a temporary file that is synced and renamed
// over the target, as a machine file is saved, and both files must hold the
// same bytes: the run stops with an error when they do not.

#include "bench/RatioReporter.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutputData.h"
#include "output/mcConfigPostProcessor.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Ours may take at most this many times the plain writer's time.
constexpr double kLimit = 2.0;
constexpr int kRepetitions = 5;
constexpr int kPasses = 1900;
constexpr int kMovesPerPass = 1000;
constexpr long kMoves = long{kPasses} * kMovesPerPass;
// The run's tool and heights (millimetres, mm/min).
constexpr int kFeed = 1000;
constexpr int kPlunge = 300;
constexpr int kSpindle = 18000;
constexpr int kTool = 3;
constexpr int kHomeZ = 20;
// Coordinates are whole thousandths of a millimetre: the written text
// changes exactly when the value does.
constexpr int kSafeZMicrons = 6000;

// The i-th move of the job, in thousandths of a millimetre.
struct MoveMicrons {
    mcToolpathMove::Kind kind;
    int x;
    int y;
    int z;
};

MoveMicrons JobMove(long i)
{
    const int pass = static_cast<int>(i / kMovesPerPass);
    const int j = static_cast<int>(i % kMovesPerPass);
    const int y0 = pass * 300;
    if (j == 0)
        return {mcToolpathMove::Rapid, 1000, y0, kSafeZMicrons};
    if (j == 1)
        return {mcToolpathMove::Plunge, 1000, y0, -500};
    const int step = j == kMovesPerPass - 1 ? kMovesPerPass - 2 : j;
    const int x = 1000 + step * 150 + step * step % 7;
    const int y = y0 + step * 37 % 500;
    if (j == kMovesPerPass - 1)
        return {mcToolpathMove::Retract, x, y, kSafeZMicrons};
    return {mcToolpathMove::Feed, x, y, -(500 + (step / 4) % 300)};
}

QString PostProcessorPath()
{
    return QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/GCode_mm.pp");
}

struct Fixture {
    QTemporaryDir folder;
    QString oursPath = QDir(folder.path()).filePath(QStringLiteral("ours.nc"));
    QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.nc"));
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

bool WriteOurs(const QString& path)
{
    mcConfigPostProcessor post(PostProcessorPath());
    if (post.ReadingFailed())
        return false;
    mcToolpathOutputData data;
    data.SetFileName(path);
    data.toolpathName = QByteArray("Banco");
    data.documentUnits = 1;
    data.toolData.FeedRate = kFeed;
    data.toolData.PlungeRate = kPlunge;
    data.toolData.RateUnits = 1;
    data.toolData.SpindleSpeed = kSpindle;
    data.toolData.ToolNumber = kTool;
    data.posData.HomeZ = kHomeZ;
    data.safeZ = kSafeZMicrons / 1000.0;
    if (!post.Begin(&data, nullptr))
        return false;
    mcToolpathMove move;
    move.factor = 1.0;
    for (long i = 0; i < kMoves; ++i) {
        const MoveMicrons m = JobMove(i);
        move.kind = m.kind;
        move.endX = m.x / 1000.0;
        move.endY = m.y / 1000.0;
        move.endZ = m.z / 1000.0;
        if (!post.OutputMove(move, i == 0))
            return false;
    }
    return post.End();
}

// The plain writer: each line formatted into one buffer, written out in
// blocks, the file synced and renamed over the target.
class PlainWriter {
public:
    explicit PlainWriter(const QString& path) : path_(path.toStdString()), temporary_(path_ + ".part")
    {
        file_ = std::fopen(temporary_.c_str(), "wb");
        buffer_.reserve(kBlock + 256);
    }

    void Text(const char* text) { buffer_ += text; }
    void Number(const char* prefix, double value, int precision)
    {
        buffer_ += prefix;
        std::array<char, 64> digits;
        const auto [end, ec] =
            std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, precision);
        buffer_.append(digits.data(), end);
    }
    void EndLine()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kBlock)
            Flush();
    }
    bool Close()
    {
        Flush();
        const bool ok = file_ && !failed_ && std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
        const bool closed = file_ && std::fclose(file_) == 0;
        return ok && closed && std::rename(temporary_.c_str(), path_.c_str()) == 0;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;

    void Flush()
    {
        if (!file_ || std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }

    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    bool failed_ = false;
};

bool WritePlain(const QString& path)
{
    PlainWriter out(path);
    const auto homeLines = [&out] {
        out.Text("G0");
        out.Number(" Z", kHomeZ, 3);
        out.EndLine();
        out.Text("G0");
        out.Number(" X", 0.0, 3);
        out.Number(" Y", 0.0, 3);
        out.EndLine();
    };
    out.Text("%");
    out.EndLine();
    out.Text("G90 G21 G17");
    out.EndLine();
    homeLines();
    out.Number("M6 T", kTool, 0);
    out.EndLine();
    out.Number("M3 S", kSpindle, 0);
    out.EndLine();
    // Positions are written when they change; the controller's values are
    // single precision, as the post-processor's lengths are.
    std::array<float, 3> last{};
    mcToolpathMove::Kind lastKind = mcToolpathMove::Rapid;
    for (long i = 0; i < kMoves; ++i) {
        const MoveMicrons m = JobMove(i);
        const std::array<float, 3> at = {static_cast<float>(m.x / 1000.0), static_cast<float>(m.y / 1000.0),
                                         static_cast<float>(m.z / 1000.0)};
        const bool rapid = m.kind == mcToolpathMove::Rapid || m.kind == mcToolpathMove::Retract;
        out.Text(rapid ? "G0" : "G1");
        const char* prefixes[] = {" X", " Y", " Z"};
        for (int axis = 0; axis < 3; ++axis)
            if (i == 0 || at[axis] != last[axis])
                out.Number(prefixes[axis], at[axis], 3);
        if (m.kind == mcToolpathMove::Plunge)
            out.Number(" F", kPlunge, 0);
        else if (m.kind == mcToolpathMove::Feed && lastKind != mcToolpathMove::Feed)
            out.Number(" F", kFeed, 0);
        out.EndLine();
        last = at;
        lastKind = m.kind;
    }
    homeLines();
    out.Text("M5");
    out.EndLine();
    out.Text("M30");
    out.EndLine();
    out.Text("%");
    out.EndLine();
    return out.Close();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both writers once, before any timing: the anchor is only fair while it
// writes the very bytes the post-processor writes.
bool SameBytes()
{
    static const bool same = [] {
        Fixture& f = TheFixture();
        if (!WriteOurs(f.oursPath) || !WritePlain(f.plainPath))
            return false;
        const QByteArray ours = ReadAll(f.oursPath);
        const QByteArray plain = ReadAll(f.plainPath);
        std::printf("G-code of %ld moves: %lld bytes, %s\n", kMoves, static_cast<long long>(ours.size()),
                    ours == plain ? "the plain writer's bytes are the same" : "THE PLAIN WRITER'S BYTES DIFFER");
        return !ours.isEmpty() && ours == plain;
    }();
    return same;
}

void Write(benchmark::State& state, bool (*write)(const QString&), const QString& path)
{
    if (!SameBytes()) {
        state.SkipWithError("the two writers' files differ");
        return;
    }
    for (auto _ : state)
        if (!write(path))
            state.SkipWithError("the file was not written");
}

void Ours(benchmark::State& state)
{
    Write(state, WriteOurs, TheFixture().oursPath);
}

void Plain(benchmark::State& state)
{
    Write(state, WritePlain, TheFixture().plainPath);
}

BENCHMARK(Ours)->Name("Ours/1.9M moves")->Unit(benchmark::kMillisecond);
BENCHMARK(Plain)->Name("Plain/1.9M moves")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter("G-code, GCode_mm.pp", "ours (ms)", "plain writer (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Ours/", "Plain/"); });
    reporter.SetLimit("1.9M moves", kLimit);
    // Both sync their file: a disk shared with other work needs medians.
    std::vector<char*> args = WithAlternatedRepetitions(argc, argv, kRepetitions);
    return RunWithRatios(static_cast<int>(args.size()), args.data(), reporter);
}
