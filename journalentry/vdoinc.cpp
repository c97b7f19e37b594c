#include "journalentry/vdoinc.hpp"

#include <cctype>
#include <string>
#include <vector>

#include "accounting/archives/vdorsx.hpp"
#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
using platform::RuntimeError;

constexpr long kOldLen = 80;
constexpr long kRowLen = 128;
constexpr size_t kMostJournals = 20;
constexpr int kLayout = 5700;

bool digit(char c) { return c >= '0' && c <= '9'; }

// A step that failed: its number and the status or run-time error it left.
struct StepError {
  int step;
  int number;
};

void show_error(const StepError& e, const std::string& file) {
  SharedState& S = state();
  S.MSG = "*Ampliam.archivi Errore n." + number_text(e.step) + "-" + number_text(e.number) + " " + file;
  WTKED100();
  wait_any_key();
  S.SE = e.number;
}

// The journals of a folder that the run converts: "INCOG1" and "INCOG1.yy"
// (not those above "50" and below a year limit), at most 20.
std::vector<std::string> candidates(const std::string& folder, const std::string& limit) {
  std::vector<std::string> out;
  for (const dospath::Resolved& r : dospath::find_files(folder + "INCOG1.*")) {
    const std::string name = ucase(r.path.filename().string());
    const std::string ext = name.size() > 7 ? name.substr(7) : std::string();
    bool take = name == "INCOG1";
    if (name.size() == 9 && name[6] == '.' && digit(ext[0]) && digit(ext[1]))
      take = limit.empty() || !(ext > "50" && ext < limit);
    if (take && out.size() < kMostJournals) out.push_back(folder + name);
  }
  return out;
}

// Closes every channel open on the file.
void close_channels_on(const std::string& file) {
  const std::string dos = ucase(dospath::resolve(file).dos);
  for (int ch = 1; ch <= dosfile::kMaxChannel; ++ch)
    if (dosfile::is_open(ch) && ucase(dosfile::name(ch)) == dos) dosfile::close(ch);
}

// Header record 3 of the firm's general archive: layout number at 91-92
// raised to 5700, column 2 the first character of the packed number.
void stamp_archive(const std::string& archive) {
  if (!dospath::file_exists(archive)) return;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, archive, dosfile::Mode::Random, kRowLen);
  guard.own(ch);
  std::string rec;
  dosfile::get(ch, 3, rec);
  if (cvi(mid(rec, 91, 2)) < kLayout) mid_assign(rec, 91, mki(kLayout));
  mid_assign(rec, 2, left(mid(rec, 91, 2), 1));
  dosfile::put(ch, 3, rec);
  guard.close();
}

enum class Outcome { Converted, Enlarged, Skipped, Failed };

// One journal: copied row by row into `folder` + "INCOG128" and put in its
// place once complete. The old journal is never touched before that.
Outcome convert(const std::string& file, const std::string& folder) {
  SharedState& S = state();
  S.MSG = "Ampliamento archivi: " + file;
  WTKED100();
  S.SE = 0;
  if (!dospath::file_exists(file)) return Outcome::Skipped;
  const std::string copy = folder + "INCOG128";
  StepError failed{0, 0};
  bool enlarged = false;
  try {
    {
      ChannelGuard in, out;
      int ch = dosfile::freefile();
      try {
        dosfile::open(ch, file, dosfile::Mode::Random, kOldLen, dosfile::Access::Read, dosfile::Share::DenyNone);
      } catch (const RuntimeError& e) {
        failed = {3, e.code};
        throw;
      }
      in.own(ch);
      if (dospath::file_exists(copy)) dosfile::kill(copy);
      const int och = dosfile::freefile();
      try {
        dosfile::open(och, copy, dosfile::Mode::Random, kRowLen, dosfile::Access::ReadWrite,
                      dosfile::Share::DenyReadWrite);
      } catch (const RuntimeError& e) {
        failed = {4, e.code};
        throw;
      }
      out.own(och);
      const long n = dosfile::lof(ch) / kOldLen;
      std::string rec, first;
      for (long r = 1; r <= n; ++r) {
        dosfile::get(ch, r, rec);
        const char c = rec.empty() ? ' ' : rec[0];
        const bool no_row = c == ' ' || digit(c);
        if (r == 1) {
          if (no_row) {
            failed = {5, 99};
            break;
          }
          first = rec;
        }
        // The second 80 bytes of a 128-byte journal are the middle of its
        // first row: no row of the older layout, which begins with its kind
        // and carries the firm code of the first at 3-8.
        if (r == 2 && (no_row || mid(rec, 3, 6) != mid(first, 3, 6))) {
          enlarged = true;
          break;
        }
        dosfile::put(och, r, pad(rec, kRowLen));
      }
      out.close();
      in.close();
    }
    if (enlarged || failed.step != 0) {
      dosfile::kill(copy);
      if (enlarged) {
        S.SE = 98;
        return Outcome::Enlarged;
      }
      show_error(failed, file);
      return Outcome::Failed;
    }
    close_channels_on(file);
    dosfile::rename_over(copy, file);
  } catch (const RuntimeError& e) {
    if (failed.step == 0) failed = {9, e.code};
    try {
      if (dospath::file_exists(copy)) dosfile::kill(copy);
    } catch (const RuntimeError&) {
      // The copy stays beside the journal; the next run replaces it.
    }
    show_error(failed, file);
    return Outcome::Failed;
  }
  S.SE = 0;
  return Outcome::Converted;
}

// The folder list of the selection, one "RS..." folder a line.
bool folder_list(const std::string& selection, std::vector<std::string>& folders) {
  SharedState& S = state();
  std::string opt = "0", sel = selection;
  VDORSX(opt, sel);
  if (S.SE != 0 || !dospath::file_exists("VARDORSX")) {
    show_error({1, S.SE}, "VARDORSX");
    return false;
  }
  try {
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, "VARDORSX", dosfile::Mode::Input);
    guard.own(ch);
    while (!dosfile::eof(ch)) {
      const std::string line = dosfile::line_input(ch);
      // A line shorter than a folder name names no folder.
      if (line.size() >= 8) folders.push_back(left(line, 8) + "\\");
    }
    guard.close();
  } catch (const RuntimeError& e) {
    show_error({2, e.code}, "VARDORSX");
    return false;
  }
  return true;
}

void delete_folder_lists() {
  try {
    for (const dospath::Resolved& r : dospath::find_files("VARDORSX.*")) dosfile::kill(r.dos);
  } catch (const RuntimeError&) {
    // A list that stays is made anew by the next run.
  }
}

}  // namespace

void VDOINC(std::string& spec) {
  SharedState& S = state();
  const int msgcol = S.MSGCOL;
  S.MSGCOL = 31;
  std::string limit;
  if (const size_t hash = spec.rfind('#'); hash != std::string::npos) {
    limit = spec.substr(hash + 1);
    spec.resize(hash);
  }
  if (const size_t at = spec.rfind('@'); at != std::string::npos) spec.resize(at);
  int last_se = 0;
  const long named = instr(ucase(spec), "INCOG1");
  if (named > 0) {
    const std::string folder = left(spec, named - 1);
    std::string file = spec;
    if (!file.empty() && file.back() == '.') file.pop_back();
    const Outcome o = convert(file, folder);
    last_se = S.SE;
    if (o == Outcome::Converted) {
      try {
        if (dosfile::is_open(1)) dosfile::close(1);
        dosfile::open(1, file, dosfile::Mode::Random, kRowLen);
        S.JRREC = space(kRowLen);
      } catch (const RuntimeError& e) {
        show_error({9, e.code}, file);
        last_se = S.SE;
      }
    }
  } else {
    std::vector<std::string> folders;
    if (folder_list(spec, folders)) {
      for (const std::string& folder : folders) {
        std::vector<std::string> journals;
        try {
          journals = candidates(folder, limit);
        } catch (const RuntimeError& e) {
          show_error({9, e.code}, folder);
          last_se = S.SE;
          continue;
        }
        for (const std::string& file : journals) {
          const Outcome o = convert(file, folder);
          last_se = S.SE;
          if (o != Outcome::Converted) continue;
          const std::string ext = file.size() > folder.size() + 6 ? file.substr(folder.size() + 6) : "";
          try {
            stamp_archive(folder + "ARCOG" + ext);
          } catch (const RuntimeError& e) {
            show_error({9, e.code}, folder + "ARCOG" + ext);
            last_se = S.SE;
          }
        }
      }
    } else {
      last_se = S.SE;
    }
    delete_folder_lists();
  }
  S.MSGCOL = msgcol;
  S.SE = last_se;
}

}  // namespace vardo
