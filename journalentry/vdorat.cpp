#include "journalentry/vdorat.hpp"

#include <string>

#include "accounting/archives/firmfiles.hpp"
#include "journalentry/jerow.hpp"
#include "journalentry/vdoinc.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
namespace dospath = platform::dospath;
using platform::RuntimeError;

constexpr int kJournal = 1, kArchive = 2, kOut = 4;
constexpr long kLen = 128;

// An outcome code and the status it leaves.
struct Outcome {
  int code = 0;  // 100-105, 0 none
  int se = 0;
  int sub = 0;   // 105: the sub-code and the record
  long record = 0;
};

// An empty record: 128 zero bytes, or the journal's end mark (a first byte
// CHR(0), blanks after it).
bool zero_record(const std::string& rec) { return rec.empty() || rec[0] == '\0'; }

std::string outcome_text(const Outcome& o) {
  switch (o.code) {
    case 100: return "*Preparazione archivio compresso non riuscita";
    case 101: return "*Archivio ditta non disponibile";
    case 102: return "*Aggiustamento lunghezza archivio non riuscito";
    case 103: return "*Ditta elencata diversa da ditta in archivio";
    case 104: return "*Anno d'esercizio non corrispondente in archivio";
    default:
      return "*Archivio con grave anomalia. Err=" + number_text(o.sub) + "-" + number_text(static_cast<double>(o.record));
  }
}

// The journal still in the 80-byte layout: its first three 80-byte records
// all begin with "F" and carry the firm code of the first at 3-8.
bool old_layout(const std::string& journal) {
  if (!dospath::file_exists(journal)) return false;
  const int ch = dosfile::freefile();
  dosfile::open(ch, journal, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
  std::string r[3];
  for (int i = 0; i < 3; ++i) dosfile::get(ch, i + 1, r[i]);
  dosfile::close(ch);
  for (const std::string& rec : r)
    if (char_at(rec, 1) != 'F' || mid(rec, 3, 6) != mid(r[0], 3, 6)) return false;
  return true;
}

// The copy's writer: records one after the other from byte 1.
class Output {
 public:
  void put(const std::string& rec) {
    dosfile::put_bytes(kOut, pos_, pad(rec, kLen));
    pos_ += kLen;
  }
  void restart() { pos_ = 1; }
  long pos_ = 1;
};

// The header marks of a negative mode and of mode 1 on the copy's records.
void mark(std::string& rec, long r, int mode) {
  if (mode == 1 && r == 2) mid_assign(rec, 2, std::string(1, '\xff'));
  if (mode > -2) return;
  if (r == 1) mid_assign(rec, 100, "999999      ");
  if (r == 2) {
    mid_assign(rec, 112, "0");
    if (mode == -2) mid_assign(rec, 119, "+");
    if (mode == -3) mid_assign(rec, 119, "-");
  }
  if (r == 3) {
    mid_assign(rec, 16, mki(static_cast<int16_t>(cvi(mid(rec, 16, 2)) + 1)));
    mid_assign(rec, 97, "  ");
  }
}

// Copies one file's records: kept records (of `kinds` and the firm code),
// zero records dropped; the first anomaly is returned (sub-code and record).
// With `raw` every record goes out as it is.
bool copy_file(int ch, Output& out, const std::string& kinds, const std::string& firm, bool journal, int mode,
               bool raw, Outcome& anomaly) {
  const long n = dosfile::records(ch);
  std::string rec;
  bool after_zero = false;
  for (long r = 1; r <= n; ++r) {
    dosfile::get(ch, r, rec);
    if (raw) {
      out.put(rec);
      continue;
    }
    if (!journal && mode < 0 && char_at(rec, 1) != 'A') break;
    if (zero_record(rec)) {
      after_zero = true;
      continue;
    }
    int sub = 0;
    if (after_zero) {
      if (!journal && rec[0] != '\0') sub = 1;
      if (journal && left(rec, 2) != "FD" && instr("ABCDEH", std::string(1, rec[0])) == 0) sub = 3;
    }
    const bool kept = instr(kinds, std::string(1, rec[0])) > 0 && mid(rec, 3, 6) == firm;
    if (sub == 0 && !kept) sub = journal ? 4 : 2;
    if (sub != 0) {
      anomaly.code = 105;
      anomaly.sub = sub;
      anomaly.record = r;
      return false;
    }
    if (!journal) mark(rec, r, mode);
    out.put(rec);
  }
  return true;
}

}  // namespace

void VDORAT() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  int mode = L.WMODE;
  const bool strict = mode == 2;
  if (strict) mode = 0;
  const bool named = !L.WKEY.empty();
  if (mode < 0 && named) mode = 0;
  const std::string folder = L.WPATH, year = L.WFIELD, firm = pad(L.WMASK, 6);
  const std::string out_name = L.P4 + (named ? L.WKEY : "RA" + trim(L.WMASK) + "." + year + "T");
  Outcome o;
  bool out_made = false;
  const long rs = instr(ucase(folder), "RS");
  const char kind = rs > 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(char_at(folder, rs + 2)))) : ' ';
  try {
    if (kind != 'E' && kind != 'P') {
      o = {100, 99};
      throw o;
    }
    const std::string number = mid(folder, rs + 3, 5);
    const std::string ext = kind == 'P' ? "." + year : "";
    const std::string journal = folder + "INCOG1" + ext;
    const std::string archive = folder + "ARCOG" + ext;
    firmfiles::close(kJournal);
    firmfiles::close(kArchive);
    if (old_layout(journal)) {
      const long colon = instr(journal, ":");
      std::string spec = colon > 0 ? mid(journal, colon + 1) : journal;
      if (ext.empty()) spec += ".";
      VDOINC(spec);
      firmfiles::close(kJournal);
      if (S.SE != 0) {
        o = {102, S.SE};
        throw o;
      }
    }
    int ch = kArchive;
    if (!firmfiles::open(archive, 120, ch, kLen)) {
      o = {101, S.SE};
      throw o;
    }
    ch = kJournal;
    if (mode >= 0 && !firmfiles::open(journal, 120, ch, kLen)) {
      o = {101, S.SE};
      throw o;
    }
    std::string head;
    dosfile::get(kArchive, 1, head);
    const std::string head_year = mid(head, 88, 2) > "00" ? mid(head, 92, 2) : mid(head, 18, 2);
    Outcome header;
    if (mid(head, 9, 5) != number || mid(head, 3, 6) != firm) header = {103, 99};
    else if (head_year != year) header = {104, 99};
    if (header.code != 0 && strict) {
      o = header;
      throw o;
    }
    std::string name = out_name;
    int16_t omode = 189, och = kOut, olen = static_cast<int16_t>(kLen);
    WTKED004(name, omode, och, olen);
    if (S.SE != 0) {
      o = {100, 107};
      throw o;
    }
    out_made = true;
    Output out;
    bool raw = header.code != 0;
    Outcome anomaly, found;
    for (int pass = 0; pass < 2; ++pass) {
      out.restart();
      found = {};
      bool clean = copy_file(kArchive, out, "ACD", firm, false, mode, raw, found);
      if (clean && mode >= 0) clean = copy_file(kJournal, out, "EFH", firm, true, mode, raw, found);
      if (anomaly.code == 0) anomaly = found;
      if (clean || strict || raw) break;
      // The first anomaly: the copy starts again as a raw copy of every record.
      raw = true;
      dosfile::close(kOut);
      dosfile::kill(out_name);
      name = out_name;
      omode = 189;
      och = kOut;
      WTKED004(name, omode, och, olen);
      if (S.SE != 0) {
        o = {100, 107};
        throw o;
      }
    }
    if (header.code != 0) o = header;
    if (anomaly.code != 0) o = {105, 108, anomaly.sub, anomaly.record};
  } catch (const Outcome&) {
  } catch (const RuntimeError& e) {
    if (o.code == 0) o = {101, e.code};
  }
  firmfiles::close(kJournal);
  firmfiles::close(kArchive);
  firmfiles::close(kOut);
  S.SE = 0;
  if (o.code != 0) {
    S.MSG = outcome_text(o);
    WTKED100();
    int se = o.se != 0 ? o.se : 108;
    if (o.code >= 102 && named) {
      S.MSG = strict ? "2637" : "1171";
      WTKED100();
      if (S.KEY == 0) wait_any_key();
      if (!strict && S.KEY != 5 && S.KEY != 11) se = 0;
    } else {
      wait_any_key();
    }
    S.SE = se;
  }
  if (S.SE != 0 && out_made) {
    try {
      if (dospath::file_exists(out_name)) dosfile::kill(out_name);
    } catch (const RuntimeError&) {
      // The flawed copy could not be removed: SE tells the caller it failed.
    }
  }
}

}  // namespace vardo
