// The demo installation's print spooler. The real spooler is a program
// outside the suite; this one collects the spool files that the suite
// delivers into the spool folder, turns each back into a printer stream and
// sends it to a printer port, then deletes it. A file whose port refuses it
// (a print queue that does not take the job) stays for the next run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vardo {

// The printer stream of a spool file: the header lines go, every page
// marker after the first becomes a form feed (the blank lines that padded
// the page before it go with it), LF becomes CR LF, a final CHR(26) goes.
std::string spool_to_printer(std::string_view spool);

struct CollectResult {
  int printed = 0;                    // spool files printed and deleted
  int failed = 0;                     // spool files left in the folder
  std::vector<std::string> messages;  // one line per file, for the user
};

// Prints every spool file ("_" + 7 characters + "." + 3 digits) of the DOS
// folder `folder` (ending in "\"), in name order, on printer port `port` (1-3).
CollectResult collect_spool(const std::string& folder, int port);

}  // namespace vardo
