#include <gtest/gtest.h>

#include "Resources.h"

// The main program's and the editor library's tables are written in many
// files; an id given two texts would show the wrong message somewhere.
TEST(StringTables, EveryIdHasOneText) { EXPECT_EQ(kr::ConflictingStringIds(), std::vector<std::string>{}); }
