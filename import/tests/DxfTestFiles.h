#pragma once
// A DXF file of the given BLOCKS and ENTITIES section contents, and its
// reading, for tests that build their drawings pair by pair.

#include "import/CadDxfReader.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

namespace dz::test {

inline QByteArray DxfFile(const QByteArray& blocks, const QByteArray& entities)
{
    const QByteArray blockSection = blocks.isEmpty() ? QByteArray() : "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return blockSection + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The drawing read, with a failure recorded when there is none.
inline std::unique_ptr<CadDrawing> ReadDxfDrawing(const QByteArray& bytes)
{
    CadDxfReadResult read = dz::import::ReadDxfBytes(bytes);
    EXPECT_TRUE(read.drawing) << qPrintable(read.reason);
    return std::move(read.drawing);
}

} // namespace dz::test
