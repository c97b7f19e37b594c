// VARDO33, program 33: the causal table ("CAUSALI") of the firm's table year
// (VARDOTAB.yy) as a reference listing. Pass 1 lists the causal codes that
// fit the firm's regime, merged with the texts of the causal text file
// VARDOTDE.yy (its section "1-", or "2-" for the standard texts); pass 2 the
// VAT exemption codes with the texts of section "3-". F10 at the start adds
// the default accounts. The journal goes back on channel 1 and the regime to
// what it was on every way out.
#pragma once

namespace vardo {

void VARDO33();

}  // namespace vardo
