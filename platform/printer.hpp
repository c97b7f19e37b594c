// The printer ports LPT1 to LPT3 (PRN is LPT1) and where their output goes.
//
// Each port is a sink set in the installation settings:
//   printer.LPT1 = file:output/LPT1.PRN        appended to a file (relative paths
//                                               start at the installation folder)
//   printer.LPT2 = device:/dev/usb/lp0         written to a device; a terminal
//                                               device is switched to raw mode
//   printer.LPT3 = queue:lp -d OFFICE -o raw   each job goes to a command's
//                                               standard input; the command is an
//                                               argument vector ("..." groups
//                                               blanks), started without a shell
// A port without a setting has no printer.
//
// Channels open a port through dosfile ("LPT2:", "PRN"): install() makes
// open_port() the channel layer's device opener. The ports are raw byte
// streams: what a channel writes reaches the sink unchanged, with no line-end
// translation, no folding at a line width and no end-of-file mark.
//
// A queue port collects what its channels write in an unnamed file of the work
// folder; end_job() hands it to the command and waits for its answer, so that
// a queue that refuses the job is known. An empty job sends nothing. The
// command's output goes to "printer.log" in the work folder.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dospath.hpp"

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

// The port of a device (PRN is LPT1), 0 for NUL and files.
int port_of(dospath::Device d);

// A descriptor to write port `d`'s output into, or -1 with errno set: ENXIO
// when the port has no printer, its device cannot be opened or its queue
// command cannot be run; the file's own errno (ENOSPC, ...) for a file sink.
int open_port(dospath::Device d);
// Makes open_port() the device opener of the channel layer. Safe to repeat.
void install();

// Hands the job collected for a queue port to its command and waits: true when
// the command took it (exit status 0), or when there was nothing to send.
// Afterwards the port collects a new job. Ports of the other kinds: true.
bool end_job(int port);
// Forgets the jobs collected and not handed over (for a new installation).
void reset();

// The printer-status call: whether port `port` would accept output, answered
// from the sink without sending anything (a file that can be written, a device
// that opens, a queue command that exists and can be run).
bool ready(int port);

}  // namespace platform::printer
