#pragma once
// Hostile DXF files for the tests of the import and of the command line,
// and for the drawing-import benchmark.

#include <QByteArray>

#include <cmath>

// Sixteen blocks, each inserting the next four times, the last a block
// that is not there: 4^16 inserts that drew nothing ran without end.
inline QByteArray NestedBlocksEndingInAMissingOne()
{
    QByteArray blocks = "0\nSECTION\n2\nBLOCKS\n";
    for (int level = 0; level < 16; ++level) {
        blocks += "0\nBLOCK\n8\n0\n2\nB" + QByteArray::number(level) + "\n70\n0\n10\n0\n20\n0\n";
        const QByteArray inner = level == 15 ? QByteArray("FALTA") : "B" + QByteArray::number(level + 1);
        for (int copy = 0; copy < 4; ++copy)
            blocks += "0\nINSERT\n8\n0\n2\n" + inner + "\n10\n" + QByteArray::number(copy) + "\n20\n0\n";
        blocks += "0\nENDBLK\n";
    }
    return blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB0\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
}

// A hatch whose one boundary path is `edges` whole ellipses of semi-axes
// `size` and size / 2 about the origin, each turned a little further: every
// edge a curve of many flattening points, all in one object.
inline QByteArray HatchOfEllipseEdges(int edges, double size)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n0\nHATCH\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n"
                     "10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n" +
                     QByteArray::number(edges) + "\n";
    dxf.reserve(edges * 80);
    for (int i = 0; i < edges; ++i) {
        const double turn = 6.283185307179586 * i / edges;
        dxf += "72\n3\n10\n0\n20\n0\n11\n" + QByteArray::number(size * std::cos(turn), 'f', 6) + "\n21\n" +
               QByteArray::number(size * std::sin(turn), 'f', 6) + "\n40\n0.5\n50\n0\n51\n360\n73\n1\n";
    }
    return dxf + "97\n0\n75\n0\n76\n1\n98\n0\n0\nENDSEC\n0\nEOF\n";
}

// `count` circles of radius 10 on one another.
inline QByteArray IdenticalCircles(int count)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        dxf += "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n10\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

// `count` short texts in rows, some 44 bytes of the file each, and each
// some nineteen strokes of the program's single-line font.
inline QByteArray RowsOfTexts(int count)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    dxf.reserve(count * 44);
    for (int i = 0; i < count; ++i)
        dxf += "0\nTEXT\n8\n0\n10\n" + QByteArray::number(i % 300 * 20) + "\n20\n" + QByteArray::number(i / 300 * 5) +
               "\n40\n2.5\n1\n#EFH" + QByteArray::number(10000 + i % 10000).mid(1) + "\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}
