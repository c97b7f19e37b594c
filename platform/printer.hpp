// The printer ports LPT1 to LPT3 (PRN is LPT1) and where their output goes.
//
// Each port is a sink set in the installation settings:
//   printer.LPT1 = file:output/LPT1.PRN        appended to a file (relative paths
//                                               start at the installation folder)
//   printer.LPT2 = device:/dev/usb/lp0         written to a device; a terminal
//                                               device is switched to raw mode
//   printer.LPT3 = queue:lp -d OFFICE -o raw   every job goes to a command's
//                                               standard input; the command is an
//                                               argument vector ("..." groups
//                                               blanks), started without a shell
// A port without a setting has no printer. The ports are raw byte streams: what
// the driver writes reaches the sink unchanged (no line-end translation, no
// end-of-file mark), except that a line width below 255 folds long lines as the
// run-time's WIDTH did.
//
// A job is what one opening of a port writes until it is closed. Writes are all
// or nothing as far as the sink allows: a failed write of a file or queue job
// leaves the job as it was, and a device write that stopped half-way keeps the
// unsent rest, so that the same bytes given again are not sent twice. A queue
// job is collected in an unnamed file of the work folder and handed to the
// command when the job is closed; an empty job sends nothing; the command's
// output goes to "printer.log" in the work folder.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::printer {

constexpr int kPorts = 3;

struct Sink {
  enum class Kind { None, File, Device, Queue } kind = Kind::None;
  std::filesystem::path path;     // File, Device
  std::vector<std::string> argv;  // Queue: the command and its arguments
};

// Reads one setting's value; relative file paths start at `root`. Throws
// platform::InstallError naming what it cannot use.
Sink parse_sink(std::string_view setting, const std::filesystem::path& root);
// The sink of port 1-3 in the installation in use (Kind::None when unset).
Sink sink(int port);

// The port a DOS device name stands for: "LPT1" .. "LPT9" (a final ":" allowed,
// any case) give 1 to 9, "PRN" gives 1, anything else 0.
int port_of(std::string_view name);

// Opens port `port` for a job and returns its handle. Ports 4-9, and a port
// without a printer or whose device cannot be opened, throw RuntimeError 68.
int open(int port);
// Sends bytes; throws RuntimeError (61 disk full, 57 device error, ...) and
// leaves the job as it was. An empty text always succeeds.
void write(int job, std::string_view bytes);
// Ends the job. A queue job is handed over here and waited for: a command that
// cannot be started or that exits with a status other than 0 refused the job,
// which throws RuntimeError 57 (the handle is released all the same).
void close(int job);
// The port of an open job (0 for an unknown handle).
int port_of_job(int job);
// Ends every open job (queue jobs are handed over, refusals ignored).
void close_all();

// The printer-status call: whether port `port` would accept output, answered
// from the sink without sending anything (a file that can be written, a device
// that opens, a queue command that exists and can be run).
bool ready(int port);

// WIDTH "LPTn:", width for port 1-3: lines longer than `width` characters get
// CR LF inserted; 255 (the default) never folds.
void set_width(int port, int width);
int width(int port);

}  // namespace platform::printer
