#pragma once
// What the device core talks to for one request.

#include "protocol-nr/client/package_link.h"

namespace varkell::nr {

using Link = nr::PackageLink;

}  // namespace varkell::nr
