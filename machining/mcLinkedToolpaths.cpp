/*
 * Gives the virtual destructor, and with it the vtable, one home.
 */
#include "machining/mcLinkedToolpaths.h"

mcLinkedToolpaths::~mcLinkedToolpaths() = default;
