#pragma once
// The DXF import tests' judge: Debian's ezdxf gives the box of each entity
// of a file's model space (without its texts, which are judged by their
// placing elsewhere), and the tests compare the boxes of what the reader
// drew. A shaper that draws no letters keeps texts out of ours.

#include "import/CadDrawing.h"
#include "import/CadTextShaper.h"

#include <QString>

#include <cstdint>
#include <map>

// Lays out every text as nothing, while it lives.
class NoLetters : public CadTextShaper {
public:
    NoLetters();
    ~NoLetters() override;
    std::optional<CadShapedLine> Shape(const QString&, const CadTextFont&) override;

private:
    CadTextShaper* previous_;
};

// Lays out every letter as a 0.6 x 1 box on the baseline, the pen moving
// 0.8 a letter, while it lives: texts are placed without a font.
class LetterBoxes : public CadTextShaper {
public:
    LetterBoxes();
    ~LetterBoxes() override;
    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont&) override;

private:
    CadTextShaper* previous_;
};

// ezdxf's box of each entity of the model space, by handle: its parts
// without texts (and without the definition points of dimensions), a
// point grown by the half millimetre of the circle that marks it. Arcs,
// circles and ellipses are measured on the curve itself: ezdxf's own boxes
// of them are those of Bezier pieces that stray from the curve.
std::map<std::uint64_t, geBox2> EzdxfBoxes(const QString& path);

// The box of the entity as the document's import reads it.
geBox2 EntityBox(const CadEntity& entity);

// The largest difference between the boxes' sides.
double BoxDifference(const geBox2& a, const geBox2& b);
