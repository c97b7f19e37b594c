// DOS paths to Linux paths.
//
// "C:\VARDO\ARCOG" or "C:RSE00001\ARCOG" (relative to drive C's current
// folder) or "ARCOG" (current drive and folder): the drive letter picks a
// folder of the installation, "\" and "/" separate names, names are matched
// case-insensitively against what exists and made in upper case when they do
// not, "NAME." means NAME without extension. A path that would climb out of its
// drive's folder is refused as a bad file name, and so is a name with a
// character that DOS never allowed in one. Device names never become files.
//
// Work files that the system keeps under fixed names in its current folder
// (DIRMSG, VERMSG, ATTMSG, XCOMSG, NULMSG, DATMSG, WORKA1 and WORKA2 bare or with a year's ".yy", the
// trace CTLMSG, the firm folder list VARDORSX with any extension, the "RW..."
// files, the preview of a print VARDOPRT.LST, the ledger's journal index
// INCOG1.IND and its deletion note VARDODIN.TMP, the compressed copy of a firm
// for a USB memory ("RA" + six digits + "." + two digits + "R"), and the
// spool files before their delivery, "_SSSSnnn.ppp", with the search
// "_SSSS*.*" for them), named bare, live in the
// workstation's own work folder, so that two workstations sharing the suite
// folder never share one.
//
// Wildcards follow DOS: "*" fills the rest of the name or of the extension,
// "?" stands for one character or none at the end; "X" is the file X with no
// extension and "*.*" also matches names without a dot.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dospath {

enum class Device { None, LPT1, LPT2, LPT3, PRN, NUL };

// The device a bare name stands for ("LPT1", "lpt1:", "NUL.TXT"), Device::None for a file.
Device device_of(std::string_view name);

struct Resolved {
  std::filesystem::path path;  // the Linux path (empty for a device)
  Device device = Device::None;
  char drive = 'C';
  std::string dos;             // the full DOS form: "C:\VARDO\ARCOG"
};

// Throws RuntimeError 64 (bad file name, a wildcard included) or 76 (unknown drive).
Resolved resolve(std::string_view dos_path);

// Whether `name` (one file name, no folder) matches the DOS pattern `pattern`.
bool wildcard_match(std::string_view pattern, std::string_view name);
// The files (never folders) that a DOS name with wildcards in its last part
// names, sorted by name; a name without wildcards gives that file if it
// exists. Throws as resolve() for a bad folder part; a missing folder gives none.
std::vector<Resolved> find_files(std::string_view dos_pattern);

// The same for folders: the sub-folders (never files) that the last part of
// the DOS name names, sorted by name, with their DOS names in upper case; a
// name that has no DOS form is left out.
std::vector<Resolved> find_folders(std::string_view dos_pattern);

// Whether a bare name (no drive, no folder) is one of the work files above.
bool is_work_file(std::string_view name);

char current_drive();
void set_current_drive(char drive);
// Current folder of a drive, "\VARDO" ("\" for the root).
std::string current_folder(char drive);
void set_current_folder(char drive, const std::string& folder);

// Whether a file (not a folder) of that DOS name exists.
bool file_exists(std::string_view dos_path);
// Names of the files in a DOS folder ("C:RSP00001"), as stored, sorted.
std::vector<std::string> folder_files(std::string_view dos_folder);

// The workstation's own folder for the system's fixed-name work files.
std::filesystem::path workdir();
// The spool files before their delivery ("_SSSSnnn.ppp") that lie in the work
// folder, by name, sorted.
std::vector<std::string> local_spool_files();

}  // namespace platform::dospath
