#pragma once
// The profile read lives in visual-common; the NR pages use it by its short
// names.

#include "visual-common/profile/profile_read.h"
#include "visual-nr/profile_plan.h"

namespace varkell::nr_visual {

using visual::ProfileRead;
using visual::ProfileReadEnd;
using visual::ProfileReadSink;

}  // namespace varkell::nr_visual
