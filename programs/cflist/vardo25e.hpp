// The invoice extraction of the customer/supplier list: the firm folders of
// RWV00000 read into the document lines. SE 0 or a status of the list
// program; it names the first folder's general archive and journal in the
// run (ARCNAME, JRNNAME) for the exit, and DOCWRITTEN, ROWPOS as it goes.
#pragma once

namespace vardo::cflist {

void EXTRACT();

}  // namespace vardo::cflist
