/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "cad/vcToolpathPreviewLink.h"

vcToolpathPreviewLink::~vcToolpathPreviewLink() = default;
