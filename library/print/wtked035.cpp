#include "library/print/wtked035.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/vdopy.hpp"
#include "library/print/wtked028.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Copies the local file `local` into `folder` as `target`: first quietly
// (VDOPY, in blocks of 1024 bytes) under a temporary name, then renamed into
// place, never over a file that is there. A failed copy leaves no temporary
// file (VDOPY deletes what it made; a refused rename deletes it here).
// Returns 0 or the error number.
int deliver(const std::string& local, const std::string& folder, const std::string& target) {
  auto& L = lib();
  const std::string temp = folder + "~" + target.substr(1);
  try {
    if (platform::dospath::file_exists(temp)) dosfile::kill(temp);  // left by a delivery that failed
  } catch (const platform::RuntimeError&) {
  }
  // VDOPY takes its block size from WMODE and clears it; WMODE still holds
  // the mass-print flag that the spool writer reads for the new file.
  const int mode = L.WMODE;
  L.WMODE = 1024;
  std::string source = local, copy = temp + " >NUL";
  VDOPY(source, copy);
  L.WMODE = mode;
  if (state().SE != 0) return state().SE;
  try {
    dosfile::rename(temp, folder + target);
    return 0;
  } catch (const platform::RuntimeError& e) {
    try {
      dosfile::kill(temp);
    } catch (const platform::RuntimeError&) {
    }
    return e.code;
  }
}

std::string file_part(const std::string& dos) {
  size_t s = dos.find_last_of("\\:");
  return s == std::string::npos ? dos : dos.substr(s + 1);
}

}  // namespace

std::string spool_marker() {
  try {
    auto files = platform::dospath::find_files("*.UNI");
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

void WTKED035() {
  auto& S = state();
  auto& L = lib();
  int keep = S.SE;
  std::string loc = rtrim(mid(S.CA, 87, 73));
  if (loc.empty()) {
    std::string marker = spool_marker();
    if (!marker.empty()) {
      std::string rec;
      int mode = 2;
      WTKED028(mode, marker, rec);
      loc = rtrim(rec.substr(0, rec.find_first_of("\r\n")));
    }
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
  if (std::string probe = "@" + folder; !DIRE(probe)) {
    S.SE = 108;
    return;
  }
  if (!prev.empty() && prev[0] == '_' && prev.find('_', 1) == std::string::npos && prev != L.WFIELD &&
      platform::dospath::file_exists(prev)) {
    dosfile::close(10);
    if (S.MASSCNT >= 0) {
      std::string target = prev;
      if (mid(target, 2, 4) == "PARS") mid_assign(target, 2, "PART");
      int rc = deliver(prev, folder, target);
      if (rc != 0) {
        S.SE = rc;
        return;
      }
    }
    try {
      dosfile::kill(prev);
    } catch (const platform::RuntimeError&) {
    }
  }
  if (S.CA.size() < 159) S.CA.resize(159, ' ');
  mid_assign(S.CA, 1, "*");
  mid_assign(S.CA, 87, pad(folder + L.WFIELD, 73));
  S.SE = keep;
}

}  // namespace vardo
