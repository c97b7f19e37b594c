// DOS paths to Linux paths.
//
// "C:\VARDO\ARCOG" or "C:RSE00001\ARCOG" (relative to drive C's current
// folder) or "ARCOG" (current drive and folder): the drive letter picks a
// folder of the installation, "\" and "/" separate names, names are matched
// case-insensitively against what exists and made in upper case when they do
// not, "NAME." means NAME without extension. A path that would climb out of its
// drive's folder is refused as a bad file name. Device names never become files.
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

// Throws RuntimeError 64 (bad file name) or 76 (unknown drive).
Resolved resolve(std::string_view dos_path);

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

}  // namespace platform::dospath
