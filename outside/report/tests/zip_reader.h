#pragma once
// Reads one member of a zip container (an .xlsx or .odt file) back, for the
// tests and the benchmark: stored and deflated members only.

#include <optional>
#include <string>

namespace varkell::report::testing {

std::optional<std::string> readZipMember(const std::string& zipPath, const std::string& member);

}  // namespace varkell::report::testing
