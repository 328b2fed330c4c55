#pragma once
// The program folder and test host of the plug-in tests live in
// visual-common; the NR tests use them by their short names.

#include "visual-common/tests/program_folder.h"

namespace varkell::nr_visual::testing {

using visual::testing::MenuGroup;
using visual::testing::MenuItem;
using visual::testing::ProgramFolder;
using visual::testing::TestHost;

}  // namespace varkell::nr_visual::testing
