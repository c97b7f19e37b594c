// Sections: the probes; the entries and their candidates; the walk.
#include "programs/printmgr/macrofolders.hpp"

#include <map>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/windir.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/probes.hpp"

namespace vardo::macrofolders {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
using platform::RuntimeError;

constexpr int kMaxProfiles = 16;
// Each "~" that counts doubles the variants usable_variant may try, so 5 allows at most 2^5 = 32
// DIRE probes for one folder.
constexpr int kMaxTildes = 5;

// --- the probes -------------------------------------------------------------------------------

std::string system_version() { return WER(); }
std::string system_windows_folder() {
  std::string c = "C";
  return WINDIR(c);
}

struct Probes {
  std::function<std::string()> version = system_version;
  std::function<std::string()> windows_folder = system_windows_folder;
};
Probes g_probes;
// Assigning a fresh Probes brings back both default functions, so fixtures put in through
// set_probes do not outlive a reset.
ModuleReset g_reset{"macrofolders", [] { g_probes = Probes{}; }};

// --- the entries and their candidates -----------------------------------------------------------

// The sub-folders of `prefix` (a path ending in "\") as WTKEXDIR lists them.
std::vector<std::string> profiles(const std::string& prefix, const std::string& progress) {
  auto& S = state();
  WTKEXDIR(prefix + "*.*");
  S.MSG = progress;
  S.SE = 0;
  WTKED100();
  std::vector<std::string> names;
  const int ch = dosfile::freefile();
  // A run-time error while the listing is opened or read is swallowed: the names read so far are
  // returned, and with none the entry simply yields no folder.
  try {
    dosfile::open(ch, "DIRMSG", dosfile::Mode::Input);
    while (!dosfile::eof(ch) && static_cast<int>(names.size()) < kMaxProfiles) {
      const std::string line = dosfile::line_input(ch);
      // Keeps only "<DIR>" lines that start at "A" or above, which drops ".", ".." and names that
      // begin with a digit. The unsigned cast lets accented first letters (bytes above 127) pass.
      if (line.empty() || static_cast<unsigned char>(line[0]) < 'A' || instr(line, "<DIR>") == 0) continue;
      // The name stands in columns 1-8 and its extension in 10-12, so "MARIO    NEW" becomes
      // "MARIO.NEW". A blank in column 10 sorts below "0" and means no extension.
      std::string name = rtrim(left(line, 8));
      if (static_cast<unsigned char>(char_at(line, 10)) >= '0') name += "." + rtrim(mid(line, 10, 3));
      names.push_back(name);
    }
  } catch (const RuntimeError&) {
  }
  // Reached after an error too; the test is needed because the open itself may have failed.
  if (dosfile::is_open(ch)) dosfile::close(ch);
  return names;
}

// The folders an entry stands for, before the "~" variants.
std::vector<std::string> candidates(const std::string& entry, const std::string& progress) {
  // Only the first "*.*" is expanded. In "C:\D\*.*\X" it stands at 6, so "C:\D\" is listed, and a
  // sub-folder ANNA gives "C:\D\ANNA\X".
  const long star = instr(entry, "*.*");
  if (star == 0) return {entry};
  std::vector<std::string> out;
  for (const std::string& name : profiles(left(entry, star - 1), progress))
    out.push_back(left(entry, star - 1) + name + mid(entry, star + 3));
  return out;
}

// The first "~" variant of a folder that takes a new file; "" when none does.
std::string usable_variant(const std::string& folder) {
  // Holds the 1-based positions of the characters behind each "~". A "~" that ends the path has
  // nothing behind it to replace and is passed over.
  std::vector<long> digits;
  for (long p = instr(4, folder, "~"); p > 0 && static_cast<int>(digits.size()) < kMaxTildes;
       p = instr(p + 1, folder, "~"))
    if (p < static_cast<long>(folder.size())) digits.push_back(p + 1);
  const long m = static_cast<long>(digits.size());
  // The bits of k, highest first, choose the digits: with two "~" the order is 1-1, 1-2, 2-1, 2-2.
  // Without a "~" the loop runs once and tests the folder as it stands.
  for (long k = 0; k < (1L << m); ++k) {
    std::string f = folder;
    for (long j = 0; j < m; ++j) mid_assign(f, digits[j], ((k >> (m - 1 - j)) & 1) ? "2" : "1");
    // The "@" goes only into the copy handed to DIRE; the variant is returned without it.
    std::string test = "@" + f;
    if (DIRE(test)) return f;
  }
  return "";
}

// The drive letter and the folder part ("\A\B") of a full DOS path.
char drive_of(const std::string& path) {
  // A path without a drive takes the drive current at the time of the call. The walk restores the
  // start drive after each action, so this does not depend on the folder visited before.
  return mid(path, 2, 1) == ":" ? static_cast<char>(ucase(left(path, 1))[0]) : dospath::current_drive();
}
std::string folder_part(const std::string& path) {
  std::string f = mid(path, 2, 1) == ":" ? mid(path, 3) : path;
  // A path relative to its drive is taken from the root: "C:TEMP" gives "\TEMP", and "C:" alone
  // gives "\".
  if (f.empty() || f[0] != '\\') f = "\\" + f;
  return f;
}

// The current drive and the current folders of the drives a walk enters,
// put back when it ends.
class StartFolder {
 public:
  // The start drive is noted at once because path_of looks it up with at(), which throws for a
  // drive not in the map.
  StartFolder() : drive_(dospath::current_drive()) { note(drive_); }
  ~StartFolder() { restore(); }
  void note(char d) {
    // Only the first call for a drive records anything, so a later visit cannot overwrite the
    // folder to go back to.
    if (!folders_.count(d)) folders_[d] = dospath::current_folder(d);
  }
  // The noted folders are kept, so this can run after each action, again on an error and once more
  // from the destructor.
  void restore() {
    for (const auto& [d, f] : folders_) dospath::set_current_folder(d, f);
    dospath::set_current_drive(drive_);
  }
  // The full DOS path of a file of the start folder.
  std::string path_of(const std::string& name) const {
    std::string f = folders_.at(drive_);
    // A root folder already ends in "\" and must not get a second one.
    if (right(f, 1) != "\\") f += "\\";
    return std::string(1, drive_) + ":" + f + name;
  }

 private:
  char drive_;
  std::map<char, std::string> folders_;
};

}  // namespace

void set_probes(std::function<std::string()> version, std::function<std::string()> windows_folder) {
  g_probes.version = version ? version : system_version;
  g_probes.windows_folder = windows_folder ? windows_folder : system_windows_folder;
}

// --- the walk ---------------------------------------------------------------------------------

Outcome walk(const Installer& inst, const std::string& folder, bool install, const std::string& progress) {
  auto& L = lib();
  Outcome out;
  StartFolder start;
  const std::string source = start.path_of(inst.source);
  std::string probe = source;
  if (!DIRE(probe)) {
    out.source_missing = true;
    return out;
  }
  std::vector<std::string> entries;
  std::string windows;
  // With a folder given, neither probe is asked and `windows` stays empty, which also switches off
  // the "WINDOWS" replacement below.
  if (!folder.empty()) {
    entries.push_back(folder);
  } else {
    const std::string version = g_probes.version();
    // The search does not stop at a match, so if two lists name the same code the later one is
    // used.
    for (const VersionList& list : inst.lists)
      for (const std::string& code : list.codes)
        if (!version.empty() && code == version) entries = list.entries;
    windows = g_probes.windows_folder();
    if (entries.empty() || windows.empty()) {
      out.no_list = true;
      return out;
    }
  }
  // run passes L.WMASK itself as `folder`, by reference, so `folder` must not be read once WMASK
  // is filled in the loop.
  const bool fill_mask = L.WMASK.empty();
  try {
    int skip = 0;
    for (std::string entry : entries) {
      if (skip > 0) {
        --skip;
        continue;
      }
      int n = 0;
      const long len = static_cast<long>(entry.size());
      // "C:\A@3" gives n = 3 and the entry "C:\A". On removal the ending is still cut off but n
      // stays 0, so no entry is skipped.
      if (len >= 2 && entry[len - 2] == '@' && entry[len - 1] >= '0' && entry[len - 1] <= '9') {
        if (install) n = entry[len - 1] - '0';
        entry = left(entry, len - 2);
      }
      // With the Windows folder "C:\WINNT", "C:\WINDOWS\X" becomes "C:\WINNT\X". The comparison is
      // case-sensitive.
      if (!windows.empty() && mid(entry, 4, 7) == "WINDOWS") entry = windows + mid(entry, 11);
      for (const std::string& candidate : candidates(entry, progress)) {
        const std::string f = usable_variant(candidate);
        if (f.empty()) continue;
        const char d = drive_of(f);
        // Must come before the folder change; afterwards the drive's original folder could no
        // longer be read.
        start.note(d);
        dospath::set_current_drive(d);
        dospath::set_current_folder(d, folder_part(f));
        // Set only once a variant was usable, so the alternatives that follow an entry are still
        // tried when none of its folders was found.
        skip = n;
        if (fill_mask && L.WMASK.empty()) L.WMASK = f + "\\";
        inst.act(source, install, out.error, out.done);
        // Going back before the next candidate matters: DIRMSG is opened by its bare name and
        // drive-less paths use the current drive.
        start.restore();
      }
    }
  } catch (const RuntimeError& e) {
    // What the action had put into out.error and out.done before the throw is kept.
    start.restore();
    out.runtime_error = e.code;
  }
  return out;
}

void show(const std::string& text, int fg) {
  auto& S = state();
  auto& L = lib();
  S.MSG = text;
  S.SE = 0;
  L.WFG = fg;
  L.WBG = 0;
  WTKED100();
}

Outcome run(const Installer& inst, bool install, const std::string& progress, const std::string& error_text,
            int fg) {
  auto& L = lib();
  // The walk leaves WMASK as folder + "\". Unless WMASK is changed in between, the next run drops
  // that "\" and goes to this one folder instead of the version's list.
  if (right(L.WMASK, 1) == "\\") L.WMASK = left(L.WMASK, static_cast<long>(L.WMASK.size()) - 1);
  show(progress, fg);
  Outcome out = walk(inst, L.WMASK, install, progress);
  if (out.source_missing) {
    show("*File " + std::string(inst.source) + " non presente", fg);
    wait_for_key();
  } else if (out.runtime_error != 0) {
    show(error_text + " " + number_text(out.runtime_error), fg);
    out.error = out.runtime_error;
    pause_or_key(10);
  }
  return out;
}

}  // namespace vardo::macrofolders
