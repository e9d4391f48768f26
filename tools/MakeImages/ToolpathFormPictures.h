#pragma once
// The pictures of the toolpath forms by bitmap id.

#include <QImage>

#include <map>

std::map<int, QImage> ToolpathFormPictures();
