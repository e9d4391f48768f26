#pragma once

// Libraries built with hidden symbols (kernel, model and ui) export only what
// carries this mark: a class, function or variable that another library or a
// test program uses. Mark whole classes, so their type information is shared
// too (exceptions and dynamic_cast across libraries need one type_info).
//
// Keep function-local statics out of inline functions in headers: a hidden
// inline function gets one copy, and one static, per library. The kernel and
// ui also hide the inline members of marked classes.
#define DZ_EXPORT __attribute__((visibility("default")))
