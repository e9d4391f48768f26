#include "import/CadDxfTextRecord.h"

namespace cad_detail {

DxfTextRecord ParseTextRecord(const DxfPairs& pairs, DxfTextKind kind)
{
    const bool multiline = kind == DxfTextKind::multiline;
    const bool attribute = kind == DxfTextKind::attribute || kind == DxfTextKind::attributeDefinition;
    DxfTextRecord r;
    std::string chunks;
    std::string tag;
    bool rotated = false;
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 1: r.text = chunks + PairText(p.value); break;
        case 2: tag = PairText(p.value); break;
        case 3: chunks += PairText(p.value); break;
        case 7: r.style = PairName(p.value); break;
        case 10: r.insertion.x = PairReal(p.value); break;
        case 20: r.insertion.y = PairReal(p.value); break;
        case 11:
            if (multiline)
                r.direction.x = PairReal(p.value);
            else
                r.alignment.x = PairReal(p.value), r.hasAlignment = true;
            break;
        case 21:
            if (multiline)
                r.direction.y = PairReal(p.value);
            else
                r.alignment.y = PairReal(p.value);
            break;
        case 40: r.height = PairReal(p.value, 1.0); break;
        case 41:
            if (multiline)
                r.width = PairReal(p.value);
            else if (const double factor = PairReal(p.value, 1.0); factor != 0.0)
                r.widthFactor = factor;
            // A width factor of 0 would lay every letter on one line: it is
            // no factor, and the text keeps the default of 1.
            break;
        case 44: r.lineSpacing = PairReal(p.value, 1.0); break;
        case 50:
            r.rotationDegrees = PairReal(p.value);
            rotated = true;
            break;
        case 230:
            if (multiline)
                r.extrusionDown = PairReal(p.value, 1.0) < 0.0;
            break;
        case 51: r.obliqueDegrees = PairReal(p.value); break;
        case 70:
            if (attribute)
                r.invisible = (PairInteger(p.value) & 1) != 0;
            break;
        case 71:
            if (multiline)
                r.attachment = static_cast<int>(PairInteger(p.value, 1));
            else
                r.generation = static_cast<int>(PairInteger(p.value));
            break;
        case 72:
            if (!multiline)
                r.horizontal = static_cast<int>(PairInteger(p.value));
            break;
        // An attribute's vertical justification has its own code.
        case 73:
            if (kind == DxfTextKind::text)
                r.vertical = static_cast<int>(PairInteger(p.value));
            break;
        case 74:
            if (attribute)
                r.vertical = static_cast<int>(PairInteger(p.value));
            break;
        default: break;
        }
    }
    if (r.text.empty())
        r.text = chunks;
    // With neither a direction nor a rotation an MTEXT runs along world x,
    // whichever way its extrusion points (a rotation turns the x axis of
    // its own plane, which points along -x when the extrusion points down).
    if (multiline && !rotated && !(r.direction.LengthSq() > 0.0))
        r.direction = {1.0, 0.0};
    // A definition outside a block shows its tag.
    if (kind == DxfTextKind::attributeDefinition)
        r.text = tag;
    return r;
}

DxfTextStyle ParseTextStyle(const DxfPairs& pairs, std::string& name)
{
    DxfTextStyle style;
    bool acadData = false;
    for (const DxfPair& p : pairs) {
        if (p.code == 2)
            name = PairName(p.value);
        else if (p.code == 3)
            style.fontFile = PairTrimmed(p.value);
        else if (p.code == 1001)
            acadData = PairName(p.value) == "ACAD";
        else if (acadData && p.code == 1000)
            style.family = PairTrimmed(p.value);
        else if (acadData && p.code == 1071) {
            // The font's style flags: italic and bold bits.
            const long long flags = PairInteger(p.value);
            style.italic = (flags & 0x1000000) != 0;
            style.bold = (flags & 0x2000000) != 0;
        }
    }
    return style;
}

} // namespace cad_detail
