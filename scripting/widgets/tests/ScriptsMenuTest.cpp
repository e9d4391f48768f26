#include <gtest/gtest.h>
TEST(ScriptsMenu, Placeholder) {}
