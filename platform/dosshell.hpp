// The command interpreter of the system's SHELL statements: the DOS commands
// that the system runs and whose output it reads back, re-implemented here.
// No command line ever reaches another program or a shell.
//
// A command line is a command word, its arguments and optionally ">NAME":
//   - the command word names a command of this layer (ATTRIB); a folder and an
//     ".EXE" or ".COM" extension in front of it are ignored, case is not;
//   - ">NAME" sends what the command writes to the file NAME, made anew (a bare
//     work-file name such as ATTMSG lands in the workstation's work folder, as
//     dospath.hpp says); ">NUL" discards it; without ">" it goes to the screen;
//   - "<NAME" feeds the lines of the file NAME to XCOPY as its answers;
//   - an unknown command (or a line this interpreter cannot take apart, with
//     "|", or "<" for any command but XCOPY) runs nothing and writes the interpreter's answer at the screen
//     cursor in the attributes already on the screen there, as the BIOS
//     teletype did: on cells blanked black on black it stays invisible.
// What the commands write is code page 437 text in lines ending in CR LF.
//
// ATTRIB [+R | -R] [name] [/?]: the read-only attribute is the owner-write bit;
// +R clears the write bits, -R gives the owner write permission back; without
// +R or -R the files are listed with an "R" for the read-only ones; /? writes
// the help text. The name may hold wildcards; without one, every file of the
// current folder.
//
// DIR [name] [/A] [/A:D] [/B]: lists what name (a folder, a drive "X:", or a
// pattern in a folder) holds; /A:D the folders only, /B bare names one a line.
// A file line holds the name in columns 1-8, the extension in 10-12, the size
// right-aligned in 13-24 and the date DD/MM/YY of its last change from 26.
// A drive or folder that cannot be listed writes its error at the screen
// cursor, never into the output.
//
// VER: one line naming the platform.
//
// XCOPY source [target] [/Q] [/Y]: copies the files that source names (through
// the file layer). A target ending in "\" or ":", or a folder, receives them
// under their own names; a target that does not exist is asked about, the
// answer read from "<": "F" a file, "D" a folder made for them. An existing
// file is replaced with /Y, else when the answer to its question is "S".
// Without /Q each file copied is named; "n File copiati" ends the output, after
// the error ("File non trovato - source") when nothing could be copied.
#pragma once
#include <string_view>

namespace platform::dosshell {

// Runs one command line; 0 when the command did its work, 1 otherwise (the
// system never reads it: the outcome is in the output).
int run(std::string_view command_line);

// The interpreter's answer to a command it does not know.
extern const char* const kUnknownCommand;

}  // namespace platform::dosshell
