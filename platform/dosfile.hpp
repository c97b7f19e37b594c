// The system's numbered channels over Linux files.
//
// Random channels hold fixed-length records addressed from 1; a record is read
// and written whole with one pread/pwrite and nothing is cached in user space.
// Sequential channels hold text lines ending in CR LF; an output channel ends
// its file with CHR(26) when it is closed, and input stops at CHR(26).
// Every failure is a RuntimeError with the run-time's number.
#pragma once
#include <string>
#include <string_view>

namespace platform::dosfile {

enum class Mode { Random, Input, Output, Append };

constexpr int kMaxChannel = 255;

// Opens `dos_name` (a DOS path, dospath.hpp) on `channel`. Random opens create
// a missing file; Input needs an existing one; Output empties it.
void open(int channel, std::string_view dos_name, Mode mode, int reclen = 128);
void close(int channel);
void close_all();
// Closes every channel except those listed (the program switch keeps some).
void close_all_except(std::initializer_list<int> keep);
bool is_open(int channel);
Mode mode(int channel);
int reclen(int channel);
std::string name(int channel);  // DOS form of the file's name
int freefile();                 // the lowest free channel

// GET: record `rec` (from 1) into `buf`, resized to the record length. Past the
// end of the file the record reads as CHR(0) bytes.
void get(int channel, long rec, std::string& buf);
// PUT: `buf` cut or padded with blanks to the record length.
void put(int channel, long rec, std::string_view buf);
// Length of the file in bytes.
long lof(int channel);
// Number of whole records (LOF / record length).
long records(int channel);

// Sequential text.
bool eof(int channel);
std::string line_input(int channel);
void print_line(int channel, std::string_view text);  // text + CR LF
void print(int channel, std::string_view text);       // text as it is

}  // namespace platform::dosfile
