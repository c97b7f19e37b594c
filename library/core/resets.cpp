/*
 * Keeps a list of reset functions, filled by ModuleReset objects as they are constructed and run
 * by reset_modules from front to back.
 */
#include "library/core/resets.hpp"

#include <utility>
#include <vector>

namespace vardo {
namespace {
// Built on first use, because registrations may come from static constructors in other files,
// whose order against this file is not fixed.
std::vector<std::pair<const char*, ResetFn>>& registry() {
  static std::vector<std::pair<const char*, ResetFn>> r;
  return r;
}
}  // namespace

void register_reset(const char* module, ResetFn fn) { registry().emplace_back(module, fn); }

void reset_modules() {
  for (auto& [name, fn] : registry()) fn();
}

}  // namespace vardo
