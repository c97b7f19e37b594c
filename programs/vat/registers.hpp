// The VAT register summaries of the periodic VAT program: the journal scan,
// the print loop in register order and the recaps after each block.
//
// Until the listing lands the call reads and prints nothing.
#pragma once

namespace vardo::vat {

// The listing of the run set up by VARDO35 (journal on channel 1, the causal
// table, the headings). SE above 101: the print stopped; above 200: a VAT
// step failed, its text in MSG.
void register_listing();

}  // namespace vardo::vat
