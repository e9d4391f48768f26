#pragma once
// A hostile DXF for the tests of the import and of the command line.

#include <QByteArray>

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
