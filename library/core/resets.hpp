// Program-lifetime state of the modules.
//
// A module whose state lasts only while one program runs (message-line
// settings, hot-spot map, editor modes, caches...) registers a function that
// puts it back to its start. The dispatcher calls every registered function
// before each program starts, and the test fixture calls the same ones.
//
//   namespace { vardo::ModuleReset reset_me{"WTKED100", [] { g = {}; }}; }
#pragma once

namespace vardo {

using ResetFn = void (*)();

void register_reset(const char* module, ResetFn fn);
// Runs every registered reset, in registration order.
void reset_modules();

struct ModuleReset {
  ModuleReset(const char* module, ResetFn fn) { register_reset(module, fn); }
};

}  // namespace vardo
