// The DXF reader against a memory budget: the collected file is charged
// before the library reads it and given back once the drawing is built, so
// that what stays charged is the drawing's own entities; a file, an entity
// set or a single text too big for the budget is refused with its reason,
// a text before its letters are made.

#include "import/CadDrawing.h"
#include "import/CadDxfReader.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"
#include "util/utMemoryBudget.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// Letters as unit squares, counted.
class CountingShaper : public CadTextShaper {
public:
    CountingShaper() : previous_(SetCadTextShaper(this)) {}
    ~CountingShaper() override { SetCadTextShaper(previous_); }

    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont&) override
    {
        ++calls;
        CadShapedLine line;
        for (int i = 0; i < text.size(); ++i) {
            auto square = std::make_unique<vdContour>(-1, 0.001);
            square->AddLine2D({i + 0.0, 0.0}, {i + 0.8, 0.0}, 1);
            square->AddLine2D({i + 0.8, 0.0}, {i + 0.8, 1.0}, 1);
            square->AddLine2D({i + 0.8, 1.0}, {i + 0.0, 0.0}, 1);
            line.outlines.push_back(std::move(square));
        }
        line.advance = text.size();
        return line;
    }

    int calls = 0;

private:
    CadTextShaper* previous_;
};

QByteArray Texts(int count, int length)
{
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        dxf += "0\nTEXT\n8\n0\n10\n" + QByteArray::number(i * 10) + "\n20\n0\n40\n2\n1\n" + QByteArray(length, 'A') + "\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

std::int64_t DrawingBytes(const CadDrawing& drawing)
{
    std::int64_t bytes = 0;
    for (int i = 0; i < drawing.EntityCount(); ++i)
        bytes += EntityBytes(drawing.EntityAt(i));
    return bytes;
}

TEST(DxfReadBudget, WhatStaysChargedIsTheDrawingAndWhatDoesNotFitIsRefused)
{
    struct Case {
        const char* name;
        QByteArray file;
        std::int64_t budget;
        bool read;
        // How many texts are shaped: a refused text is not, and the read
        // stops at the first entity that does not fit.
        int shapedAtLeast;
        int shapedAtMost;
    };
    const Case cases[] = {
        {"fits", Texts(200, 6), std::int64_t{1} << 30, true, 200, 200},
        {"the file alone is too big", Texts(200, 6), 16 * 1024, false, 0, 0},
        {"the texts' letters are too many", Texts(200, 6), 400 * 1024, false, 1, 199},
        {"one text is too long to be made", Texts(1, 1000), 512 * 1024, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingShaper shaper;
        utMemoryBudget budget(c.budget);
        CadDxfReadOptions options;
        options.budget = &budget;
        const CadDxfReadResult result = ReadDxfBytes(c.file, options);
        EXPECT_GE(shaper.calls, c.shapedAtLeast);
        EXPECT_LE(shaper.calls, c.shapedAtMost);
        if (c.read) {
            ASSERT_TRUE(result.drawing);
            EXPECT_EQ(budget.Charged(), DrawingBytes(*result.drawing));
            EXPECT_FALSE(budget.IsSpent());
            continue;
        }
        EXPECT_FALSE(result.drawing);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.reason, CadString(CadStrings::kImportTooBig, QString::number(c.budget >> 20)));
    }
}

} // namespace
