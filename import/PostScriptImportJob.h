#pragma once
// The conversion of an EPS, AI or PDF file into contours, as the
// document's PostScript import runs it. The converter is an outside
// program; the subsystem that drives it registers a factory at start-up,
// and tests register a double. Without a factory the import says that the
// converter is not available.
//
// CONTRACT
// - The factory runs the conversion while it makes the job (with a busy
//   bar and Cancel of its own); the job then holds the result.
// - ErrorCode is 0 on success; a value above 0 is a program's exit code,
//   one below 0 the job's own (a time limit, a cancel, a refusal), which
//   says nothing to a user: Detail says what happened.
// - TakeContours hands over the contours in document units, each
//   contour's id its page number (from 1); a second call gives none.
// - PictureCount says how many pictures (embedded images) the drawing held;
//   the conversion brings in vectors only. BitmapTextCharacters counts the
//   characters of text set in bitmap fonts (letters drawn as pictures),
//   which bring no vectors either. StrokedDots counts the stroked paths of
//   no length whose round or square caps leave a dot on paper.
//   MissingFonts names the fonts that are not installed, whose texts the
//   interpreter drew in another font. Shadings counts the smooth shadings
//   (colour gradients painted with shfill, or a PDF's sh), which bring no
//   vectors. ShadedPaints counts the shapes filled or stroked with a
//   gradient (a shading pattern): their outlines come in, the gradient
//   does not.
// - Detail is plain text (escape it before putting it into a message) that
//   says more than the code: the converter's last lines, the time limit or
//   the cancel that stopped it, or why a file gave no contours (a procset
//   missing from the installation). Empty when there is nothing to add.
//   Sizes in it are written in the request's units.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class vdContourGroup;

class DZ_EXPORT PostScriptImportJob {
public:
    struct Request {
        QString path;
        QString installFolder;
        // The units of the job the drawing goes into.
        bool metric = true;
    };
    using Factory = std::function<std::unique_ptr<PostScriptImportJob>(const Request& request)>;

    virtual ~PostScriptImportJob();

    virtual int ErrorCode() const = 0;
    // The last page number read.
    virtual int PageCount() const = 0;
    virtual std::unique_ptr<vdContourGroup> TakeContours(bool metric) = 0;
    virtual QString Detail() const { return QString(); }
    // Pictures in the file that the conversion left out.
    virtual int PictureCount() const { return 0; }
    // Characters of text in bitmap fonts, which the conversion left out.
    virtual int BitmapTextCharacters() const { return 0; }
    // Stroked paths of no length that leave a dot on paper, which no
    // contour holds.
    virtual int StrokedDots() const { return 0; }
    // Fonts the drawing asks for that are not installed, by name: their
    // texts came in drawn in another font.
    virtual QStringList MissingFonts() const { return {}; }
    // Smooth shadings (shfill), painted as nothing.
    virtual int Shadings() const { return 0; }
    // Shapes painted with a gradient, which came in as their outlines.
    virtual int ShadedPaints() const { return 0; }

    // Returns the previous factory.
    static Factory SetFactory(Factory factory);
    static bool IsAvailable();
    // The job of the registered factory; null without one.
    static std::unique_ptr<PostScriptImportJob> Run(const Request& request);
};
