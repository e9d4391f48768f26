#pragma once

#include "platform/Export.h"
// The About box: the product line in bold, the program's version, its build
// date and the program's icon.

#include <QDialog>

class QLabel;

class DZ_EXPORT CAboutDlg : public QDialog {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kProductLine = 1129;
    static constexpr int kVersion = 1070;
    static constexpr int kBuildDate = 1071;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "2.150 " and, once the 3D view exists, how it renders.
    static QString VersionText(const QString& renderer = QString());

    QLabel* Control(int id) const;
};
