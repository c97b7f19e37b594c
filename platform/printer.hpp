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
// open_port() the channel layer's device opener and write_port() its writer.
// A port opened as a text file is a text device, as the system's printer
// device was: each CR that no LF follows reaches the sink as CR LF (a CR LF
// pair stays one pair), and with a line width set (set_device_width) a CR LF
// goes before the byte that would overrun the line. Every other byte (form
// feeds, escape sequences, LF alone) passes unchanged, and no end-of-file mark
// is added. Raw mode passes every byte unchanged: a channel opened in binary
// mode on a port (the device handle writes of the laser form printer), and
// every channel of a port whose setting marks it raw:
//   printer.LPT3.mode = raw                     (text when unset)
// The line state (column, a CR just written, an escape sequence under way)
// belongs to the port, so that it carries across channels and writes; it moves
// on only with a write that succeeded, so that a write undone and made again
// gives the same bytes.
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
  bool raw = false;               // marked raw: no text-mode translation
};

// Reads one setting's value; relative file paths start at `root`. Throws
// platform::InstallError naming what it cannot use.
Sink parse_sink(std::string_view setting, const std::filesystem::path& root);
// The sink of port 1-3 in the installation in use (Kind::None when unset),
// with its mode setting ("text" or "raw", any case; InstallError otherwise).
Sink sink(int port);

// The port of a device (PRN is LPT1), 0 for NUL and files.
int port_of(dospath::Device d);

// A descriptor to write port `d`'s output into, or -1 with errno set: ENXIO
// when the port has no printer, its device cannot be opened or its queue
// command cannot be run; the file's own errno (ENOSPC, ...) for a file sink.
int open_port(dospath::Device d);
// Writes what a channel writes to port `d` onto its descriptor, in text or
// raw mode (`raw`: a binary channel); 0, or the errno of a failed write (the
// sink then as dosfile::write_device() leaves it, the line state unmoved).
int write_port(dospath::Device d, int fd, std::string_view bytes, bool raw);
// Makes open_port() and write_port() the device opener and writer of the
// channel layer. Safe to repeat.
void install();

// The line width of text port 1-3 (WIDTH "LPTn:", n): 255 is no folding; any
// other width from 1 to 254 puts CR LF before the byte that would be printed
// in column width + 1. Bytes from 32 up are printed (an escape sequence's
// letters too, as the device counted them); CR, LF and FF start a new line.
// A width below 1 or above 255 counts as 255; other ports are ignored.
void set_device_width(int port, int width);
// Width 255 and a new line on every port: the state of each program's start,
// called through the library's module resets.
void reset_device_text();

// Hands the job collected for a queue port to its command and waits: true when
// the command took it (exit status 0), or when there was nothing to send.
// Afterwards the port collects a new job. Ports of the other kinds: true.
bool end_job(int port);
// Forgets the jobs collected and not handed over and the ports' text state
// (for a new installation).
void reset();

// The printer-status call: whether port `port` would accept output, answered
// from the sink without sending anything (a file that can be written, a device
// that opens, a queue command that exists and can be run).
bool ready(int port);

}  // namespace platform::printer
