#pragma once
// A line of text a tool box's painter draws on its panel: the text, the
// top-left point it starts at (panel pixels) and its colour. The painters
// lay their lines out in plain functions, so that the layout is tested
// without pixels.

#include <QColor>
#include <QPoint>
#include <QString>

#include <vector>

struct TaskPanelTextLine {
    QString text;
    QPoint position;
    QColor colour;
};

using TaskPanelTextLines = std::vector<TaskPanelTextLine>;
