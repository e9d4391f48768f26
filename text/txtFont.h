#pragma once
// The abstract font of the text engine. A text block is built by asking a
// font for one character at a time; the font hands out a new txtChar that
// owns its finished outline and deletes nothing of it later. What a
// character keeps of its font is the descriptor: a text that names the font
// and its sizes, so that two characters of equal descriptors kern, an empty
// line keeps a height, and project files draw text without the font.
//
// Two kinds exist: kind 0, an installed outline face (txtTtfFont), and kind
// 1, a font file of the program's own format (txtKorvaneFont). Both share
// the fields below, the descriptor's common part, the kerning pairs and the
// stored information record.
//
// CONTRACT
// - A new font has the defaults below whatever height its constructor was
//   given; the size changes only through SetHeight.
// - GetChar returns a new character owned by the caller, or null when the
//   font cannot make the code.
// - Descriptors are written with a decimal point whatever the locale.
//
// IMPLEMENTATION DETAILS
// Information record (SerializeVersionInfo), version 3: int32 version, int32
// kind, name (archive string), doubles height, scale, ascent, descent,
// reference height, spare factor, the kerning pairs as an object or null;
// from version 2 int32 spare flag and int32 spare int; from version 3 one
// byte vertical.

#include "platform/Export.h"

#include <QString>

#include <memory>

class CArchive;
class txtChar;
class txtKerningPairs;

class DZ_EXPORT txtFont {
public:
    enum Kind : int { kTrueType = 0, kOwnFormat = 1 };

    virtual ~txtFont();
    txtFont(const txtFont&) = delete;
    txtFont& operator=(const txtFont&) = delete;

    // A new character for the code at the current height, or null. When
    // previous (the character made just before, in the same text) has the
    // same descriptor and the font kerns, previous's extra spacing becomes
    // the kerning of the pair.
    virtual std::unique_ptr<txtChar> GetChar(int code, txtChar* previous) = 0;
    virtual bool IsVertical() const { return vertical_; }
    // False, changing nothing, for a negative height or a reference height
    // of 0 or less; otherwise height = h and scale = h / reference height.
    virtual bool SetHeight(double h);
    virtual QString GetDescriptor() = 0;

    double GetHeight() const { return height_; }
    bool LoadFailed() const { return loadFailed_; }
    int Kind() const { return kind_; }
    const QString& Name() const { return name_; }
    double Scale() const { return scale_; }
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    double ReferenceHeight() const { return referenceHeight_; }
    const txtKerningPairs* KerningPairs() const { return kerning_.get(); }

    // Stores or loads the information record; a version above 3 throws
    // "txtFont::SerializeVersionInfo - wrong version".
    void SerializeVersionInfo(CArchive& ar);

protected:
    explicit txtFont(int kind);

    // The descriptor's common part, ending with its comma.
    QString CommonDescriptor() const;
    // Whether the font has kerning at all, and the amount of a pair in text
    // units; the base answers from the kerning pairs.
    virtual bool HasKerning() const;
    virtual double KerningAmount(int first, int second) const;
    // Gives previous the kerning of (previous, next) when both carry the
    // same descriptor and the font kerns, the amount multiplied by factor;
    // a spacing the character cannot store (a damaged font's) is left out.
    void KernWithPrevious(txtChar* previous, const txtChar& next, double factor) const;

    bool loadFailed_ = false;
    int kind_;
    QString name_;
    double height_ = 1.0;
    double scale_ = 1.0;
    double ascent_ = 1.0;
    double descent_ = 0.0;
    double referenceHeight_ = 1.0;
    double spareFactor_ = 1.0;
    std::int32_t spareFlag_ = 0;
    std::int32_t spareInt_ = 400;
    bool vertical_ = false;
    std::unique_ptr<txtKerningPairs> kerning_;
};
