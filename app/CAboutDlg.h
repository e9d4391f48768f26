#pragma once

#include "platform/Export.h"
// The About box: the product line in bold, the program's version, the date
// the program was built (in Spanish) and the program's icon. The box is
// wide enough for its whole title.

#include <QDialog>

class QLabel;

class DZ_EXPORT CAboutDlg : public QDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kProductLine = 1129;
    static constexpr int kVersion = 1070;
    static constexpr int kBuildDate = 1071;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "2.150" and, once the 3D view exists, how it renders.
    static QString VersionText(const QString& renderer = QString());

    QLabel* Control(int id) const;

    // The compiler's build date ("Mmm dd yyyy") as a Spanish date; the text
    // itself when it is no date.
    static QString BuildDateText(const char* compilerDate);
};
