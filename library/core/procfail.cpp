/*
 * Raises a procedure's early end as an exception.
 */
#include "library/core/procfail.hpp"

#include <utility>

namespace vardo {

// Leaves detail 0 and notices empty.
void fail(int status, std::string message) { throw ProcedureFailure(status, std::move(message)); }

}  // namespace vardo
