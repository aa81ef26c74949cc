#pragma once

// The folders of the build tree where the tests find their fixtures, the program's data files and
// the program and its helpers. The build names them once, in the test support library, so that no
// test unit's command line names the tree; CALVIAN_FIXTURES, CALVIAN_SHARE and CALVIAN_BIN call
// these. Every test unit sees this namespace (it is in their precompiled header): its name is
// one no test uses for anything else.
namespace calvian::test_tree {

const char* fixtures();
const char* share();
const char* bin();

}  // namespace calvian::test_tree
