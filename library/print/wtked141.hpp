// WTKED141: the print driver, the only writer of report output; LPT and LP,
// the printer-readiness tests.
//
// Each call either prints the line buffer WLINE (PRTCMD 0) or carries out a
// command:
//   1-9            select port n; channel 10 is reopened on "LPTn:" at the next call
//   10-99, 101-199 select port n MOD 100 on the channel already open (continue mode)
//   -1             end of a stage and printer test
//   -2             form-alignment prompt (WLINE: sample line + "@" + prompt text)
//   -3             line-spacing line
//   -4, -104       all filters off
//   -5, -105       PCL 5 translation on (-105 with a line prints it at once)
//   -6/-106, -8/-108, -11/-111   control-prefix filter (print to file) on
//   -7, -107       spool writer on
//   -9, -109       control prefixes and CSV export on
//   -10 nothing; -12, -112 printing status only
// Lines pass through the filters that are on, in this order: PCL5,
// WTKED143, WTKED145, WTKED146, and are written to channel 10 (to the first
// printer before any port command) as they are: the driver adds no line end.
//
// SE is the print status, shown on the message line with the print name P4
// as title: 100 "Preparare la stampante e Invio" (waits for Enter), 101
// "Stampa in corso...", 102 "Stampante non pronta" (or "File non accessibile"
// for file outputs; the line is tried again every 3 seconds until it goes
// out or the user presses Esc), 103 "Stampa interrotta", 104 "Stampa
// terminata" (the caller's last line; the spool file is delivered and a print
// queue's job handed over). SHOWN is the status last shown; each status text
// is also left in WMASK. A print queue that refuses the finished job, or a
// spool file that cannot be delivered, turns the outcome into SE 102 with a
// "*" text: nothing is reported as printed that was not.
//
// Program-run state: port, channel, filters, pending form feeds and title.
#pragma once

namespace vardo {

void WTKED141();

// -1 when the printer would accept output, else 0: port 1-3 asks the port's
// sink; 10 the first printer (LP); 11-13 channel 10 (a port: its sink; a file:
// an empty write); any other value 0. Nothing is ever sent.
int LPT(int port);
// -1 when the first printer (LPT1) is ready, else 0.
int LP();

}  // namespace vardo
