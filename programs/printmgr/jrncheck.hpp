// JRNCHECK: the journal check after a bound book.
//
// Position 76 "+" of the firm status record says that a bound book was
// printed up to the date at 46-51 and that rows of that date may still be
// unprinted. The check walks the journal on channel 1 (record buffer JRREC)
// from record 27 and clears the mark ("0" at position 76 of WROW and of
// FIRM(k)) when no row dated on that day is still unprinted (position 2
// blank). Only records beginning with "F" carry a date (DDMM at 15-18, placed
// in the firm's fiscal year); the walk samples every 26th dated record until
// it reaches the day, then goes back to the sample before and reads record by
// record. With the journal re-sorted (WROW 237 not "D") the walk ends after
// the day; otherwise it reads to the end of the file. The end of the file
// reads as a record dated after every day.
//
// Shows "Controllo primanota DD/MM/YY dopo stampa bollato" on the message line.
// In: WROW the firm status record copy, `k` its element of FIRM.
#pragma once

namespace vardo {

void JRNCHECK(int k);

}  // namespace vardo
