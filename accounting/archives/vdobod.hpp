// VDOBOD: the dates of the last printed statutory book across the fiscal
// years of a firm.
//
// A year's general archive keeps the first and last date covered by the last
// printed book at record 1 columns 42-53 (status positions 40-51); the yearly
// firm register VARDOARC.yy of the archive root keeps the book's last day
// within that year at columns 75-80 of the firm's record (30-36 the code as
// "nnn.nnn", a blank at 30 ends the register).
//
// VDOBOD(arg):
//   ""       find the latest book dates over the firm's years
//   "?"      query: check that the current year continues them without a gap
//   12 chars store these dates (DDMMYYDDMMYY) in every year whose book ends
//            earlier, and in that year's register
//   18 chars the same for the firm whose code the first 6 give (its folder
//            from the firm table VARDOCOD of the suite folder)
//   a leading "!" treats every year's stored dates as zero
// The firm's folders of both kinds are listed with VDORSX("312", ...); the
// current year is the one of FIRMDIR and YEAREXT. Channels 1 and 2 are closed
// during the call and reopened at its end, exclusively, on the current firm's
// journal and general archive. arg returns the latest dates (12 characters).
//
// SE: 0; below 100 the folder list failed (its status; 10 when it found no
// folder of the firm); 100 bad argument; 102 a year's archive cannot be
// opened (also when the store could not reach one: the dates are then not
// returned as stored and arg keeps what the caller gave); 108 the user stopped
// at the notice of a missing previous year; 109 a gap between the last book
// and the current year; 110 the current year's dates differ from the last
// book inside the current year; 111 the previous year is missing while the
// one before it is there; 112 the current year needs the next one, which is
// missing. A failure is shown on the message line with its archive message,
// and a key is awaited.
#pragma once
#include <string>

namespace vardo {

void VDOBOD(std::string& arg);

}  // namespace vardo
