// The hand-over of the statement's line amounts to the tax-return program
// (folder KUDA): one record per firm, keyed by its fiscal code, in the file
// of its model and kind in the suite folder:
//   740-G.USE 566, 740-E.USE 350, 750-G.USE 508, 750-E.USE 337 bytes (CR LF last)
// The transfer switch starts off at every run and no option turns it on, so
// the program never hands over; transfer_switch() is the module's seam.
#pragma once

namespace vardo::costrev {

bool& transfer_switch();

// The checks before the first statement line; a failure shows its message
// and turns the switch off. Nothing in a mass print.
void handover_checks();
// The record written at the end of a print that was not interrupted, with
// the firm stored under its fiscal code and the outcome message.
void handover_write();

}  // namespace vardo::costrev
