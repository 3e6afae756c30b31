#pragma once

// Where the tests find the source tree, the built deliverables and the test
// plug-in. Answered by one generated file of the build rather than by compile
// flags, so a test's object does not depend on the folder the tree was cloned
// into and the compiler cache serves it to every clone.
namespace krtest {
const char* SourceDir();
const char* BinDir();
const char* MiniPluginPath();
} // namespace krtest

#define KR_SOURCE_DIR (::krtest::SourceDir())
#define KR_BIN_DIR (::krtest::BinDir())
#define KR_MINI_PLUGIN (::krtest::MiniPluginPath())
