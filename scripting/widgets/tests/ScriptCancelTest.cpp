#include <gtest/gtest.h>
TEST(ScriptCancel, Placeholder) {}
