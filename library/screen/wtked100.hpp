// The message line and the message archive.
//
// WTKED100 is the only operation that writes the message line (row MSGROW
// from column MSGCOL; row 1 from column 33 until a program sets it). A caller
// puts a text, a message number or a command into MSG and a status code into
// SE and calls it; it blanks the previous message, turns the field editor's
// codes into standard texts, suppresses repeated warnings, beeps for errors
// and warnings and shows the result. Numbers are looked up in the message
// archive (VARDOMSG, 82-byte records, record n = message n), whose entries are
// one line of text or a notice box with its own colours, shadow, mouse
// buttons, beeps and an optional wait for a key (ARCHMSG).
//
// MSG on entry:
//   "" or "@"        show nothing new: blank the previous message, remove a pending box
//   a text           shown unchanged ("*" refuses: SE 99; "-" warns: SE 10);
//                    a first character CHR(255) shows as a blank without a beep
//   digits           an archive message, optionally followed by "@@" and
//                    control groups that override its box definitions
//   an archive spec  two digits (the channel; "00" the next free one), a
//                    display letter ("M" or a video mode other than 3: boxes in
//                    monochrome), the archive's file name, optionally "#" and
//                    optionally "@@" + a message number shown once from it
//
// On return MSG is "", SE the code shown (0 when nothing was shown), MSGLEN
// the length now on the line (or minus the box levels that the next call
// removes), KEY the key that closed a notice box with a key list. WKEY is kept.
// WFG/WBG colour the message (0 and 0: 15 on 0) and are cleared afterwards
// unless a negative WFG made them stay for the rest of the program.
#pragma once

namespace vardo {

void WTKED100();

}  // namespace vardo
