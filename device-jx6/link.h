#pragma once
// What the device core talks to for one request.

#include "protocol-nr/client/package_link.h"

namespace varkell::jx6 {

using Link = nr::PackageLink;

}  // namespace varkell::jx6
