// WTKED142: the report start and its output destinations.
//
// Reads the print's options in its parameter record (CA from P21, P22
// characters: the destination letter of the item holding "%s", the port digit
// 4 before "%n", the density letter before "%c", "%o" for a laser form, the
// page length before "%r" or "%q"), decides where the output goes, opens
// channel 10 for it, sets the print driver's command and filters and sends
// the first control line.
//   L T U H   laser printer (PCL 5, with the job prefix ESC ESC, ESC CHR(28),
//             ESC CHR(29), ESC CHR(30)); L with "%o" previews instead
//   V         preview file;  F P W  text file (CA 167-217);  D E  CSV file
//             for the spreadsheet (CA 327-377);  J  port with control
//             prefixes;  I  port without filters;  X  spooler
//   other     dot-matrix printer port, with the printer prompt
// A report is started twice: by the print manager (PRTCMD -1: ports and files
// are opened and tested, the user is asked to prepare the printer) and by the
// printing program (PRTCMD 0, continue mode: channel 10 stays open, commands
// are given in their quiet forms, only the spool file is made here). PRTCMD
// -10 starts a second part of a report. An SE of -3 on entry makes an empty
// output name, or one ending in "\", open nothing.
//
// Out: PRTCMD as the driver left it, channel 10 open, SE 101 printing, 100
// printer prompt pending, 102 export not activated, 103 interrupted, or an
// error number; SHOWN 0 after a first start and 101 in continue mode; error
// texts in MSG (file outputs) or WMASK (spooler). Writes CA 388-395 (form
// code) and, through the spool delivery, CA 87-159 and position 1.
#pragma once

namespace vardo {

void WTKED142();

}  // namespace vardo
