// The early end of a procedure with its status.
//
// A procedure that the system describes as "ending with SE = n" (and often a
// message) at some depth of its work throws a ProcedureFailure there and
// catches it once, at its own entry point, where it puts the screen and its
// files back, shows what the failure carries and stores the status in SE.
// The exception never leaves the procedure that threw it: what a caller sees
// is only the cells the procedure sets (SE, MSG, SHOWN...) and its return
// value, exactly as before the failure type existed.
//
//   fail(103);                                     // Esc: SE = 103, no text
//   fail(199, "*Non esistono ditte collegate");    // status and message
//   throw ProcedureFailure(se, {}, step);           // with a number of its own
//
// Run-time errors of the file layer keep travelling as platform::RuntimeError;
// a procedure that turns one into its own status does so in its catch.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vardo {

// A text shown on the message line for a while.
struct Notice {
  std::string text;
  double seconds = 0;
};

struct ProcedureFailure {
  ProcedureFailure(int status, std::string message = {}, int detail = 0)
      : status(status), message(std::move(message)), detail(detail) {}

  int status;                   // the SE the procedure leaves (0 for "ends, no error")
  std::string message;          // the procedure's message ("" when it has none)
  int detail;                   // a second number of the procedure's own, e.g. the step that failed
  std::vector<Notice> notices;  // texts shown one after the other before the procedure returns
};

// Ends the current procedure with `status` and `message`. Only to be called
// below a procedure that catches ProcedureFailure.
[[noreturn]] void fail(int status, std::string message = {});

}  // namespace vardo
