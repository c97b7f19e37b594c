// The system's numbered channels over Linux files.
//
// Sections: modes and open kinds; opening and closing; whole-file locks;
// random records; binary bytes; sequential text; deleting, renaming and
// replacing files; devices; the last failure.
//
// Random channels hold fixed-length records addressed from 1; a record is read
// and written whole, each write with one pwrite; reads in order are served
// from a block read ahead (get() says when other processes' writes show).
// Sequential channels hold text lines ending in CR LF; an output channel ends
// its file with CHR(26) when it is closed, and input stops at CHR(26).
// Binary channels read and write bytes at a position from 1.
//
// Sharing: every channel states what it does (read, write) and what it denies
// to others (reading, writing), and holds that as locks on the bytes of
// lockmap.hpp for as long as it is open. An open that conflicts with a channel
// already open, in this process or another, fails at once with error 70; the
// callers' retries are the only wait. A channel's whole-file lock makes every
// read and write of any other channel on that file fail with 70.
//
// Every failure is a RuntimeError with the run-time's number; every call on a
// file goes through the table of syscalls.hpp.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dospath.hpp"

namespace platform::dosfile {

// --- modes and open kinds ------------------------------------------------------

enum class Mode { Random, Input, Output, Append, Binary };
enum class Access { Read, Write, ReadWrite };
enum class Share { DenyNone, DenyWrite, DenyRead, DenyReadWrite };

struct Kind {
  Mode mode;
  Access access;
  Share share;
};

// The open kinds 1-9 of the file-opening procedure:
//   1-4 random, read and write, denying none / read and write / write / read;
//   5 sequential input, deny none; 6 sequential output, deny none;
//   7-9 binary, read and write, denying none / read and write / write.
// Throws RuntimeError 54 (bad file mode) for any other number.
Kind open_kind(int kind);

constexpr int kMaxChannel = 255;

// --- opening and closing --------------------------------------------------------

// Opens `dos_name` (a DOS path, dospath.hpp) on `channel`, denying nothing, with
// the mode's own access: Random and Binary read and write, Input reads, Output
// and Append write. Random, Binary, Output and Append create a missing file;
// Input needs an existing one (53). Output empties the file only after the
// sharing check, and refuses a file that another channel holds (55 when it is
// a channel of this process, else 70). `reclen` is the record length of a
// Random channel and the buffer size of the others.
void open(int channel, std::string_view dos_name, Mode mode, int reclen = 128);
void open(int channel, std::string_view dos_name, Mode mode, int reclen, Access access, Share share);
void open(int channel, std::string_view dos_name, const Kind& kind, int reclen);
void close(int channel);
void close_all();
// Closes every channel except those listed (the program switch keeps some).
void close_all_except(std::initializer_list<int> keep);
bool is_open(int channel);
Mode mode(int channel);
int reclen(int channel);
std::string name(int channel);  // DOS form of the file's name
int freefile();                 // the lowest free channel

// --- whole-file locks -------------------------------------------------------------

// LOCK #channel: the whole file, for this channel alone. 70 when another
// channel holds a lock on it or the channel holds the lock already.
void lock(int channel);
// UNLOCK #channel: 70 when the channel holds no lock.
void unlock(int channel);
bool locked(int channel);

// Makes every block that the channels have read ahead stale, so that the next
// reads see what other processes wrote meanwhile. The wait for input calls it.
void sync_view();

// --- random records -----------------------------------------------------------------

// GET: record `rec` (from 1) into `buf`, resized to the record length. Past the
// end of the file the record reads as CHR(0) bytes. A channel that reads its
// records in order reads a block of them ahead under one brief lock and
// serves the next GETs from it: this process's own writes show at once;
// another process's writes show after the next sync_view(), open, close, lock
// or unlock of any channel, and in a GET of a record at or before the last
// one the channel read.
void get(int channel, long rec, std::string& buf);
// PUT: `buf` cut or padded with blanks to the record length. The record is
// written whole or not at all: after a failed write the file is as before.
void put(int channel, long rec, std::string_view buf);
// Length of the file in bytes.
long lof(int channel);
// Number of whole records (LOF / record length).
long records(int channel);
// When the file open on the channel was last written, in nanoseconds since
// 1970 (the directory entry's date and time, at the file system's resolution).
long long file_time(int channel);

// --- binary bytes -------------------------------------------------------------------

// buf.size() bytes from byte `pos` (from 1); bytes past the end read as CHR(0).
void get_bytes(int channel, long pos, std::string& buf);
// Writes `data` at byte `pos` (from 1), whole or not at all.
void put_bytes(int channel, long pos, std::string_view data);

// --- sequential text ------------------------------------------------------------------

bool eof(int channel);
std::string line_input(int channel);
void print_line(int channel, std::string_view text);  // text + CR LF
void print(int channel, std::string_view text);       // text as it is
// Opens `dos_name` for output (a file is made empty) on a free channel, prints
// `text` as it is and closes the channel again, after a failed print too.
void print_to(std::string_view dos_name, std::string_view text);

// --- deleting, renaming, replacing ----------------------------------------------------

// KILL: deletes every file that the DOS name (wildcards allowed) names; 53 when
// none. A file held by a channel is refused: 55 when the channel is one of this
// process, 70 when it is another's; a read-only file (owner write bit clear)
// is refused with 75.
void kill(std::string_view dos_pattern);
// NAME from AS to: 53 when `from` is missing, 58 when `to` exists, 74 across
// drives, and the refusals of kill() for a held or read-only `from`.
void rename(std::string_view from, std::string_view to);
// NAME from AS to, where `to` may exist: the finished copy `from` takes the
// place of `to` in one rename, so that a reader sees the old file or the new
// one, never a mix and never none. 53 when `from` is missing, 74 across
// drives, and the refusals of kill() for a held or read-only `from` or `to`.
// The folder is synced after the rename (a failing sync is an error, with the
// new file in place).
void rename_over(std::string_view from, std::string_view to);
// Writes `bytes` as the new content of the file, through a temporary file in
// the same folder (".~" + name + "." + host + "." + process id) renamed over
// the old one, so that a reader sees the old file or the new one, never a
// mix; the folder is synced after the rename. Writers of one folder are
// serialised by a lock on the folder itself; each first removes the
// temporaries of the same file left by processes of this host that no longer
// run. The refusals of kill() apply to an existing file.
void replace(std::string_view dos_name, std::string_view bytes);

// --- devices ----------------------------------------------------------------------------

// NUL is a channel that discards what is written and reads as empty. The
// printer ports (LPT1-LPT3, PRN) are opened by the opener that the printer
// layer installs: it returns a descriptor to write into (closed with the
// channel) or -1 with errno set. Without an opener a port is unavailable (68).
using DeviceOpener = std::function<int(dospath::Device)>;
void set_device_opener(DeviceOpener opener);
// What a channel writes to a port goes through the writer that the printer
// layer installs (its text mode); `raw` is set for a channel opened in binary
// mode. It returns 0 once every byte is on the descriptor, or the errno of the
// failure. Without a writer the bytes go to the descriptor as write_device()
// writes them.
using DeviceWriter = std::function<int(dospath::Device, int fd, std::string_view bytes, bool raw)>;
void set_device_writer(DeviceWriter writer);
// Writes all the bytes to a port's descriptor; 0, or the errno of the
// failure. A regular file (a port's file sink, a queue's job) is cut back to
// its old length after a failed write, so that writing the same bytes again
// never doubles them; a device cannot take bytes back.
int write_device(int fd, std::string_view bytes);

// --- the last failure ---------------------------------------------------------------------

// The system call, path and errno of the last failure the layer raised.
struct Failure {
  std::string call;  // "open", "pwrite", "lock", ... or "" for a failure of the layer's own rules
  std::string path;  // DOS form
  int sys_errno = 0;
  int code = 0;      // the run-time's number raised
};
const Failure& last_failure();

}  // namespace platform::dosfile
