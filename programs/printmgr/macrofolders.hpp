// The walk that both office macro installers share (WTKED054 for the word
// processor's template, WTKED055 for the spreadsheet's start-up workbook):
// the folder lists of each Windows version, their expansion and the folder
// changes around the action taken in each folder found.
//
// A list entry is a DOS path. "*.*" stands for every sub-folder (a user
// profile, from the WTKEXDIR listing, 16 at most); the digit after each "~"
// (up to 5, from the 4th character) is tried as "1" and "2", the last one
// varying fastest, and the first variant whose folder takes a new file is
// used; an ending "@" + digit n skips the next n entries once the folder was
// used, in install mode only; a path whose characters 4-10 read "WINDOWS"
// takes the Windows folder of drive C in place of its first 10 characters.
//
// Every change of folder goes through the current folders of the DOS path
// layer, and the walk always returns to the drive and folders it started
// from, also after a run-time error; the source file is named by its full
// path in the start folder before the first change.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vardo::macrofolders {

// One version's entries, for the version codes of WER ("98", "MI", ...).
struct VersionList {
  std::vector<std::string> codes;
  std::vector<std::string> entries;
};

// What differs between the two installers.
struct Installer {
  const char* source;          // source file in the start folder: "VARDODPX"
  std::vector<VersionList> lists;
  // The action in the folder now current; `install` as the run's mode. It
  // sets the error code (a failed step) and the done flag (something was
  // installed or removed), and may throw a run-time error.
  std::function<void(const std::string& source, bool install, int& error, bool& done)> act;
};

// The outcome of a walk.
struct Outcome {
  bool source_missing = false;  // the source file is not in the start folder
  bool no_list = false;         // no list for the version, or no Windows folder
  int error = 0;                // the error of the last failing step
  int runtime_error = 0;        // a run-time error ended the walk (its number)
  bool done = false;            // the action did something somewhere
};

// Walks the list of the running version (or the one folder `folder` when it
// is not empty) and acts in each folder found. `progress` is shown again
// after each sub-folder listing. WMASK := the first folder acted on + "\"
// when `folder` is empty.
Outcome walk(const Installer& inst, const std::string& folder, bool install, const std::string& progress);

// Both installers' frame around the walk: a final "\" of WMASK dropped, the
// progress shown, the walk; a missing source said ("*File " + source + " non
// presente") until a key; a run-time error shown as `error_text` + " " + its
// number for 10 seconds, and taken as the error. Messages in fg on 0 (0 is
// the message line's own colours).
Outcome run(const Installer& inst, bool install, const std::string& progress, const std::string& error_text,
            int fg);

// A message shown in fg on 0.
void show(const std::string& text, int fg);

// The probes the walk asks: the Windows version code (WER) and the Windows
// folder of drive C (WINDIR); tests put fixtures in their place. An empty
// function restores the system's own.
void set_probes(std::function<std::string()> version, std::function<std::string()> windows_folder);

}  // namespace vardo::macrofolders
