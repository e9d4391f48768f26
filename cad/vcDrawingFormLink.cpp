/*
 * Defines the virtual destructor through which forms are destroyed by base pointer.
 */
#include "cad/vcDrawingFormLink.h"

vcDrawingFormLink::~vcDrawingFormLink() = default;
