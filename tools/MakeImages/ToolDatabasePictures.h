#pragma once
// The tool database form's pictures by bitmap id: one side view per tool
// kind with the letters of the values the form asks for (D, A, F, R), and
// the 16 x 16 list icons of the kinds.

#include <QImage>

#include <map>

std::map<int, QImage> ToolDatabasePictures();
