// Sections: what a drive holds; one drive; the question; WTKED056.
#include "library/files/wtked056.hpp"

#include <filesystem>
#include <optional>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "library/files/drco.hpp"
#include "library/input/wtked602.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
namespace fs = std::filesystem;
using platform::RuntimeError;

// --- what a drive holds ------------------------------------------------------------------

// "RM" + six digits + "." + two digits, in any case.
bool is_backup_archive(const std::string& name) {
  if (name.size() != 11 || ucase(left(name, 2)) != "RM" || name[8] != '.') return false;
  // char_at counts from 1 and the [8] above from 0, so in RM123456.01 the digits stand at 3 to 8,
  // the dot at 9 and the last two digits at 10 and 11.
  for (long i : {3L, 4L, 5L, 6L, 7L, 8L, 10L, 11L})
    if (char_at(name, i) < '0' || char_at(name, i) > '9') return false;
  return true;
}

std::string file_name(const dospath::Resolved& r) { return r.path.filename().string(); }

// Whether one of the two paths lies inside the other (or they are the same).
bool nested(const fs::path& a, const fs::path& b) {
  auto inside = [](const fs::path& inner, const fs::path& outer) {
    // The same folder gives "." and a folder below gives its name, both inside; one outside begins
    // with "..", and paths with no common base give an empty result.
    const fs::path rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != "..";
  };
  return inside(a, b) || inside(b, a);
}

fs::path host_folder(const std::string& dos) {
  std::error_code ec;
  // weakly_canonical follows links and accepts a missing tail, so a folder not made yet can still
  // be compared.
  fs::path p = fs::weakly_canonical(dospath::resolve(dos).path, ec);
  return ec ? fs::path() : p;
}

// The installed programs: their program files, or the drive's folder holding
// (or lying inside) the suite folder or the sibling program's folder.
bool holds_programs(char x) {
  const std::string root = std::string(1, x) + ":\\";
  if (dospath::file_exists(root + "VARDO\\VARDO.EXE") || dospath::file_exists(root + "GOLMA\\GOLMA.EXE")) return true;
  std::error_code ec;
  const fs::path drive = fs::weakly_canonical(platform::installation().drives.at(x), ec);
  if (ec) return false;
  const std::string suite = platform::installation().get("datadir", "C:\\VARDO\\");
  // With the suite in C:\VARDO\, left gives C: and the sibling is C:\GOLMA. A path that cannot be
  // resolved is passed over and the other is still tried.
  for (const std::string& dos : {suite, left(suite, 2) + "\\GOLMA"}) {
    try {
      const fs::path p = host_folder(dos);
      if (!p.empty() && nested(drive, p)) return true;
    } catch (const RuntimeError&) {
    }
  }
  return false;
}

// --- one drive -------------------------------------------------------------------------------

struct Counts {
  char drive = 0;
  int archives = 0;  // WSREC
  int files = 0;     // WSORD
};

// Passed does not rule a drive out: try_drive may have left it in the fallback, which WTKED056 can
// take when no drive is Chosen.
enum class Outcome { Passed, Chosen };

// Steps on drive x with the current drive and folders noted by the caller.
// Throws RuntimeError where the drive fails a step.
Outcome try_drive(char x, bool accept_any, Counts& c, std::optional<Counts>& fallback) {
  const std::string root = std::string(1, x) + ":\\";
  if (!platform::drive_present(x)) throw RuntimeError(platform::rterr::kPathNotFound, "enter the drive", root);
  platform::dosdir::chdir(root);
  dospath::set_current_drive(x);
  // This comes before the probe file, so a drive with the programs is neither written to nor kept
  // as the fallback.
  if (holds_programs(x)) return Outcome::Passed;

  // A drive that cannot be written throws here, before it is counted or can become the fallback.
  const std::string probe = root + "~.TMP";
  const int ch = dosfile::freefile();
  dosfile::open(ch, probe, dosfile::Mode::Output);
  dosfile::close(ch);
  dosfile::kill(probe);

  c = {x, 0, 0};
  for (const auto& f : dospath::find_files(root + "VARDOARC\\*.*")) {
    ++c.files;
    if (is_backup_archive(file_name(f))) ++c.archives;
  }
  bool chosen = c.archives > 0;
  if (!chosen) {
    std::string d(1, x);
    std::string registry = root + "GOLMAARC\\GOLMAARC.??A";
    if (DRCO(d) || DIRE(registry)) {
      if (accept_any) chosen = true;
      // The first drive found is kept; this copy is taken before the root is counted, so its
      // totals cover VARDOARC alone.
      if (!fallback) fallback = c;
    }
  }
  const auto in_root = dospath::find_files(root + "*.*");
  if (in_root.empty() && accept_any) chosen = true;
  for (const auto& f : in_root) {
    const std::string name = ucase(file_name(f));
    // These names are left out of the total, so they do not make the drive doubtful later.
    if (name == "INSTALLA.EXE" || right(name, 4) == ".LOG") continue;
    ++c.files;
    if (is_backup_archive(name)) ++c.archives;
  }
  if (c.files < 3 && !fallback) fallback = c;
  return chosen ? Outcome::Chosen : Outcome::Passed;
}

// --- the question ------------------------------------------------------------------------------

// Asks whether drive `letter` is a USB memory; true for "S", false for "N".
bool ask(const std::string& letter, bool golma) {
  auto& S = state();
  auto& L = lib();
  if (S.MSGLEN != 0) {
    S.MSG = "";
    WTKED100();
  }
  S.MSG = "Il disco " + letter + " \x8A una memoria USB? (s/n) S";
  WTKED100();
  S.MSG = golma ? "619" : "2693";
  WTKED100();
  for (;;) {
    S.FLDROW = 1;
    // The default S is the 37th character of the question, so with the text starting at MSGCOL the
    // answer field lies 36 columns on.
    S.FLDCOL = S.MSGCOL + 36;
    S.FLDLEN = 1;
    S.FLDTYPE = 222;
    S.FLDAUX = 1500;
    S.CURPOS = 0;
    S.KEY = 0;
    L.WMASK = "";
    WTKED602();
    const std::string answer = ucase(left(L.WFIELD, 1));
    if (answer == "S") return true;
    if (answer == "N") return false;
    print_at(S.FLDROW, S.FLDCOL, pad(L.WDOC, 1), 15, 0);
  }
}

}  // namespace

// --- WTKED056 ------------------------------------------------------------------------------------

void WTKED056() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  // The input cells are read out before WFIELD, WSREC and WSORD are reused for the results.
  const bool accept_any = !L.WFIELD.empty() || L.WSREC != -2;
  const bool never_ask = L.WSORD == -2;
  const std::string given = ucase(left(L.WFIELD, 1));
  const bool one = given.size() == 1 && given[0] >= 'D' && given[0] <= 'Z';
  const bool stop_early = !one && L.WSREC == -1;
  L.WFIELD.clear();

  std::optional<Counts> chosen, fallback;
  bool ended = false;
  bool golma = false;
  {
    platform::dosdir::CurrentFolders noted;
    const char cur = dospath::current_drive();
    golma = instr(ucase(std::string(1, cur) + ":" + dospath::current_folder(cur)), "GOLMA") > 0;
    for (char x = one ? given[0] : 'E'; x <= (one ? given[0] : 'Z') && !chosen && !ended; ++x) {
      Counts c{x, 0, 0};
      try {
        if (try_drive(x, accept_any, c, fallback) == Outcome::Chosen) chosen = c;
      } catch (const RuntimeError&) {
        // With nothing on K, a scan entered with WSREC -1 ends there at the latest; failures on E
        // to J are only passed over.
        if (stop_early && x > 'J') ended = true;
      }
    }
  }
  if (ended) {
    // Ending this way drops a remembered fallback too.
    chosen = fallback = std::nullopt;
  } else if (!chosen) {
    chosen = fallback;
  }
  L.WSREC = chosen ? chosen->archives : 0;
  L.WSORD = chosen ? chosen->files : 0;
  if (chosen) {
    L.WFIELD = std::string(1, chosen->drive);
    DRCO(L.WFIELD);
  }
  if (ended) return;

  // With 5 archives, 6 files raise no question and 7 do. With no drive found, a given E asks,
  // while D or no letter does not.
  const bool doubtful = chosen ? L.WSREC + 1 < L.WSORD : given > "D";
  if (never_ask || !doubtful) return;
  const std::string named = one || !chosen ? given : std::string(1, chosen->drive);
  if (ask(named, golma)) {
    L.WFIELD = named;
    // WSREC is 0 here when no drive was found, so S can give a letter with both counts 0.
    L.WSORD = L.WSREC;
  } else {
    S.KEY = 5;
    L.WFIELD.clear();
  }
  WTKED100();
  S.SE = 0;
}

}  // namespace vardo
