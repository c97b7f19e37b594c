// Sections: copying into the spool folder; the files a delivery finds left
// behind; the spool location; WTKED035.
#include "library/print/wtked035.hpp"

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/vdopy.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/process.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dp = platform::dospath;

// The report (spool name without its part, "_SSSSnnn.") one of whose parts
// could not be delivered when the part after it started, and that failure's
// number: the end of that report is then a refused print.
struct Pending {
  std::string report;
  int se = 0;
};
Pending g_pending;
ModuleReset reset_wtked035{"WTKED035", [] { g_pending = {}; }};

// --- copying into the spool folder ----------------------------------------------------

// Deletes a file when it is there; false when it stays.
bool remove_file(const std::string& name) {
  try {
    if (dp::file_exists(name)) dosfile::kill(name);
    return true;
  } catch (const platform::RuntimeError&) {
    return false;
  }
}

// Copies the local file `local` into `folder` as `target`: first quietly
// (VDOPY, in blocks of 1024 bytes) under a temporary name, then renamed into
// place, never over a file that is there. A failed copy or rename leaves no
// temporary file: whatever the copy made is removed here.
// Returns 0 or the error number.
int deliver(const std::string& local, const std::string& folder, const std::string& target) {
  auto& L = lib();
  const std::string temp = folder + "~" + target.substr(1);
  remove_file(temp);  // left by a delivery that failed or was killed
  // VDOPY takes its block size from WMODE and clears it; WMODE still holds
  // the mass-print flag that the spool writer reads for the new file.
  const int mode = L.WMODE;
  L.WMODE = 1024;
  std::string source = local, copy = temp + " >NUL";
  VDOPY(source, copy);
  L.WMODE = mode;
  if (state().SE != 0) {
    remove_file(temp);
    return state().SE;
  }
  try {
    dosfile::rename(temp, folder + target);
    return 0;
  } catch (const platform::RuntimeError& e) {
    remove_file(temp);
    return e.code;
  }
}

// The name under which a spool file goes into the spool folder.
std::string target_of(const std::string& name) {
  std::string target = name;
  if (mid(target, 2, 4) == "PARS") mid_assign(target, 2, "PART");
  return target;
}

// The local name of a delivered file whose delete failed: part "000", which
// no spool file has, so that the next delivery knows it went.
std::string delivered_name(const std::string& name) { return left(name, 9) + "000"; }

// Deletes the local file after its delivery; when that fails it is renamed
// as delivered, so that it is removed, never delivered again.
void drop_delivered(const std::string& name) {
  if (remove_file(name)) return;
  try {
    remove_file(delivered_name(name));
    dosfile::rename(name, delivered_name(name));
  } catch (const platform::RuntimeError&) {
  }
}

// --- the files a delivery finds left behind ------------------------------------------------

std::string content(const std::string& name) {
  int ch = dosfile::freefile();
  dosfile::open(ch, name, dosfile::open_kind(7), 2048);
  std::string bytes(static_cast<size_t>(dosfile::lof(ch)), '\0');
  try {
    if (!bytes.empty()) dosfile::get_bytes(ch, 1, bytes);
  } catch (...) {
    dosfile::close(ch);
    throw;
  }
  dosfile::close(ch);
  return bytes;
}

// Whether another channel (another process of this workstation) has the file open.
bool in_use(const std::string& name) {
  int ch = dosfile::freefile();
  try {
    dosfile::open(ch, name, dosfile::open_kind(8), 2048);
  } catch (const platform::RuntimeError& e) {
    return e.code == platform::rterr::kPermissionDenied;
  }
  dosfile::close(ch);
  return false;
}

// Local spool files of this workstation that no delivery names any more: the
// parts of a print that was killed, a part left when its delivery failed, a
// delivered file whose delete failed. They are delivered (an empty one, which
// holds no page, is removed) unless they are `prev` or `next`, which the
// delivery itself handles, or a file in use. A file already waiting in the
// spool folder with the same bytes was delivered before: only the local copy
// goes. Shows what was done on the message line.
void deliver_left_behind(const std::string& folder, const std::string& prev, const std::string& next) {
  auto& S = state();
  int delivered = 0, removed = 0;
  for (const std::string& name : dp::local_spool_files()) {
    if (name == prev || name == next || mid(name, 6, 3) == "000") continue;
    if (right(name, 3) == "000") {
      remove_file(name);
      continue;
    }
    try {
      if (in_use(name)) continue;
      const std::string bytes = content(name);
      if (bytes.empty() || bytes == "\x1a") {
        if (remove_file(name)) ++removed;
        continue;
      }
      const std::string target = target_of(name);
      if (dp::file_exists(folder + target)) {
        if (content(folder + target) == bytes && remove_file(name)) ++removed;
        continue;
      }
      const int keep = S.SE;
      const int rc = deliver(name, folder, target);
      S.SE = keep;
      if (rc != 0) break;  // the spool folder refuses: the next delivery tries again
      drop_delivered(name);
      ++delivered;
    } catch (const platform::RuntimeError&) {
    }
  }
  if (delivered == 0 && removed == 0) return;
  const std::string msg = S.MSG;
  const int se = S.SE;
  S.MSG = " Stampe interrotte:" + str(delivered) + " allo spooler," + str(removed) + " eliminate";
  WTKED100();
  S.MSG = msg;
  S.SE = se;
}

// --- the spool location ----------------------------------------------------------------------

std::string file_part(const std::string& dos) {
  size_t s = dos.find_last_of("\\:");
  return s == std::string::npos ? dos : dos.substr(s + 1);
}

// The first line of the marker file, its other characters below a blank as blanks.
std::string marker_first_line(const std::string& marker) {
  std::string bytes;
  try {
    bytes = content(marker);
  } catch (const platform::RuntimeError&) {
    return {};
  }
  bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
  for (auto& c : bytes)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return bytes;
}

// Whether a file can be made in the folder: a probe under a name of this
// workstation and process alone, so that two deliveries never take each
// other's probe for a refusal.
bool takes_files(const std::string& folder) {
  const std::string probe = folder + "~" + platform::process::tag() + ".TMP";
  try {
    int ch = dosfile::freefile();
    dosfile::open(ch, probe, dosfile::Mode::Output);
    dosfile::close(ch);
  } catch (const platform::RuntimeError&) {
    remove_file(probe);
    return false;
  }
  remove_file(probe);
  return true;
}

}  // namespace

std::string spool_marker() {
  try {
    auto files = dp::find_files("*.UNI");
    if (!files.empty()) return file_part(files.front().dos);
  } catch (const platform::RuntimeError&) {
  }
  return {};
}

bool ends_in_spool_name(const std::string& s) {
  long n = static_cast<long>(s.size());
  if (n < 12) return false;
  char d = char_at(s, n - 2);
  return d >= '0' && d <= '9' && char_at(s, n - 3) == '.' && char_at(s, n - 11) == '_';
}

void spool_part_failed(const std::string& name, int se) { g_pending = {left(name, 9), se}; }

// --- WTKED035 -----------------------------------------------------------------------------------

void WTKED035() {
  auto& S = state();
  auto& L = lib();
  int keep = S.SE;
  std::string loc = rtrim(mid(S.CA, 87, 73));
  if (loc.empty()) {
    std::string marker = spool_marker();
    if (!marker.empty()) loc = rtrim(marker_first_line(marker));
  }
  if (loc.size() > 12 && loc.back() != '\\' && !ends_in_spool_name(loc)) loc += "\\";
  if (S.MASSCNT > 0 && S.SHOWN == 104) return;
  if (loc.size() <= 3) return;
  std::string folder = loc, prev;
  if (loc.size() > 15 && ends_in_spool_name(loc)) {
    folder = left(loc, static_cast<long>(loc.size()) - 12);
    prev = right(loc, 12);
  }
  if (folder.empty() || folder.back() != '\\') return;
  if (!takes_files(folder)) {
    S.SE = 108;
    return;
  }
  // A new report drops what an earlier one left pending.
  if (!L.WFIELD.empty() && left(L.WFIELD, 9) != g_pending.report) g_pending = {};
  if (S.MASSCNT >= 0) deliver_left_behind(folder, prev, L.WFIELD);
  if (!prev.empty() && prev[0] == '_' && prev.find('_', 1) == std::string::npos && prev != L.WFIELD &&
      dp::file_exists(prev)) {
    dosfile::close(10);
    if (S.MASSCNT >= 0) {
      int rc = deliver(prev, folder, target_of(prev));
      if (rc != 0) {
        S.SE = rc;
        if (L.WFIELD.empty()) g_pending = {};
        return;
      }
      drop_delivered(prev);
    } else {
      remove_file(prev);
    }
  }
  if (S.CA.size() < 159) S.CA.resize(159, ' ');
  mid_assign(S.CA, 1, "*");
  mid_assign(S.CA, 87, pad(folder + L.WFIELD, 73));
  S.SE = keep;
  // The end of a report one of whose parts failed: a refused print.
  if (L.WFIELD.empty() && g_pending.se != 0 && left(prev, 9) == g_pending.report) S.SE = g_pending.se;
  if (L.WFIELD.empty()) g_pending = {};
}

}  // namespace vardo
