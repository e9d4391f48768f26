/*
 * Pairs texts placed by an outside Python script with the letters a drawing holds, so that tests
 * can compare positions in each text's own axes. The script's lines become frames keyed by handle,
 * and letter outlines are then measured in them. Script and drawing must come from the same file,
 * since only the handle links them.
 */
#include "import/tests/EzdxfTextFrames.h"

#include "tests/support/OutsideJudge.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

std::map<std::uint64_t, std::vector<TextFrame>> EzdxfTextFrames(const char* judge, const QString& path)
{
    const JudgeResult judged = RunPythonJudge(judge, {path});
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::map<std::uint64_t, std::vector<TextFrame>> frames;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        if (f.size() != 8 || f[0] != QStringLiteral("frame"))
            continue;
        const auto at = [&](int i) { return f[i].toDouble(); };
        // Handles are hexadecimal: "2F" becomes key 47. Texts sharing a handle are kept in printed
        // order.
        frames[f[1].toULongLong(nullptr, 16)].push_back({{at(2), at(3)}, {at(4), at(5)}, {at(6), at(7)}});
    }
    return frames;
}

LettersInFrame MeasureLetters(const CadEntity& entity, const TextFrame& frame)
{
    LettersInFrame measured;
    for (const auto& letter : entity.paths) {
        std::vector<gePoint2> points;
        letter->Flatten(points, 0.001);
        geBox2 box;
        // Dot products give true distances only for unit, perpendicular axes. With origin (10, 5),
        // x (0, 1) and y (-1, 0), point (10, 8) becomes (3, 0).
        for (const gePoint2& p : points)
            box.Merge(gePoint2((p - frame.origin).Dot(frame.x), (p - frame.origin).Dot(frame.y)));
        measured.letters.push_back(box);
        measured.all.Merge(box);
    }
    return measured;
}

std::map<std::uint64_t, LettersInFrame> LettersInTheirFrames(const CadDrawing& drawing,
                                                             const std::map<std::uint64_t, std::vector<TextFrame>>& frames)
{
    std::map<std::uint64_t, LettersInFrame> measured;
    for (const CadEntity& entity : drawing.Entities()) {
        const auto found = frames.find(entity.handle);
        // An entity failing this gets no entry in the result.
        if (found == frames.end() || found->second.size() != 1)
            ADD_FAILURE() << "ezdxf gives no single frame for handle " << std::hex << entity.handle;
        else
            measured[entity.handle] = MeasureLetters(entity, found->second.front());
    }
    return measured;
}

QString WriteDrawing(const QString& folder, const QByteArray& blocks, const QByteArray& entities)
{
    const QString path = QDir(folder).filePath(QStringLiteral("drawing.dxf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Both arguments must end in a newline, or the "0" that follows would run into their last
    // value.
    file.write("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    return path;
}
