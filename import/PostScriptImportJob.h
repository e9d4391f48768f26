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
// - ErrorCode is 0 on success; any other value is the converter's code.
// - TakeContours hands over the contours in document units, each
//   contour's id its page number (from 1); a second call gives none.
// - PictureCount says how many pictures (embedded images) the drawing held;
//   the conversion brings in vectors only.
// - Detail is plain text (escape it before putting it into a message) that
//   says more than the code: the converter's last lines, the time limit or
//   the cancel that stopped it, or why a file gave no contours (a procset
//   missing from the installation). Empty when there is nothing to add.

#include "platform/Export.h"

#include <QString>

#include <functional>
#include <memory>

class vdContourGroup;

class DZ_EXPORT PostScriptImportJob {
public:
    using Factory = std::function<std::unique_ptr<PostScriptImportJob>(const QString& path, const QString& installFolder)>;

    virtual ~PostScriptImportJob();

    virtual int ErrorCode() const = 0;
    // The last page number read.
    virtual int PageCount() const = 0;
    virtual std::unique_ptr<vdContourGroup> TakeContours(bool metric) = 0;
    virtual QString Detail() const { return QString(); }
    // Pictures in the file that the conversion left out.
    virtual int PictureCount() const { return 0; }

    // Returns the previous factory.
    static Factory SetFactory(Factory factory);
    static bool IsAvailable();
    // The job of the registered factory; null without one.
    static std::unique_ptr<PostScriptImportJob> Run(const QString& path, const QString& installFolder);
};
