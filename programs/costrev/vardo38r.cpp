// The classification is not built yet: the statement table stays as it is.
#include "programs/costrev/vardo38r.hpp"

namespace vardo::costrev {

void build_account_codes() {}
void scan_journal() {}
void compute_totals() {}

}  // namespace vardo::costrev
