// Sections: the record and its files; the preparation; map 2501; map 127.
#include "programs/printmgr/r8019.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/format/stb.hpp"
#include "library/format/stc.hpp"
#include "library/format/xdate.hpp"
#include "library/input/keypause.hpp"
#include "library/screen/wtked100.hpp"
#include "library/screen/wtked608.hpp"
#include "library/taxcodes/wtked024.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "programs/printmgr/balchecks.hpp"
#include "programs/printmgr/exitscreen.hpp"
#include "programs/printmgr/formcells.hpp"
#include "programs/printmgr/formend.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using platform::RuntimeError;

constexpr int kEnter = -1, kF5 = 5, kEsc = 11, kDown = 22;
constexpr int kRecordLength = 576;
constexpr int kDeclarantChannel = 4;
constexpr int kRegisterChannel = 8;
constexpr int kArchiveChannel = 2;
// Close the channel first, random, denying read and write.
constexpr int16_t kModeExclusive = 120;
// The same, an empty file counting as missing: a missing register is never
// made as an empty file.
constexpr int16_t kModeRegister = 128;
const char* const kDeclarantFile = "VARDOECS.USE";

// --- the record and its files ------------------------------------------------------------------

std::string two_digits(int v) { return right(number_text(v + 1000), 3); }

// The declarant key of the installation parameters: "nnn.nnn".
std::string declarant_key() {
  const auto& S = state();
  return two_digits(cvi(mid(S.CA, 36, 2))) + "." + two_digits(cvi(mid(S.CA, 38, 2)));
}

// The two digits of the list's year (CA 28-29).
std::string list_year() { return right(number_text(val(mid(state().CA, 28, 2)) + 100), 2); }

std::string template_record() {
  std::string r = pad("A              NSP00     003600B                0", kRecordLength);
  mid_assign(r, 7, "10");
  mid_assign(r, 575, "\r\n");
  return r;
}

bool blank(const std::string& s) { return trim(s).empty(); }

// Opens VARDOECS.USE on channel 4; a new or short file is given the template
// record first. SE 0 or the open's status.
bool open_declarant(ChannelGuard& guard) {
  auto& S = state();
  std::string name = kDeclarantFile;
  int16_t mode = kModeExclusive, ch = kDeclarantChannel, len = kRecordLength;
  WTKED004(name, mode, ch, len);
  if (S.SE == 102) S.SE = 0;  // the file was made just now
  if (S.SE != 0) return false;
  guard.own(ch);
  return true;
}

// Record 1, made from the template (and written) when the file is shorter.
std::string read_record() {
  if (dosfile::lof(kDeclarantChannel) < kRecordLength) {
    const std::string r = template_record();
    dosfile::put(kDeclarantChannel, 1, r);
    return r;
  }
  std::string r;
  dosfile::get(kDeclarantChannel, 1, r);
  return pad(r, kRecordLength);
}

// Writes the record as record 1 of VARDOECS.USE, opened again on channel 4.
// SE 0, or the error number.
bool save_record(const std::string& record) {
  auto& S = state();
  try {
    ChannelGuard guard;
    if (!open_declarant(guard)) return false;
    dosfile::put(kDeclarantChannel, 1, pad(record, kRecordLength));
    guard.close();
  } catch (const RuntimeError& e) {
    S.SE = e.code;
    return false;
  }
  S.SE = 0;
  return true;
}

// --- the preparation -------------------------------------------------------------------------

// A registry item written into the record where its columns are still blank.
enum class Form { Plain, Key12, Date8, BirthDate8, Sex };
struct Item {
  long col, len;
  const char* code;
  const char* second;  // the item joined to the first one (Key12)
  Form form;
};
constexpr Item kItems[] = {
    {84, 6, "2000702206", nullptr, Form::Plain},
    {90, 12, "2000406304", "2000406707", Form::Key12},
    {102, 12, "2000507204", "2000601407", Form::Key12},
    {114, 26, "2000704326", nullptr, Form::Plain},
    {325, 16, "2001002016", nullptr, Form::Plain},
    {341, 2, "2001003602", nullptr, Form::Plain},
    {343, 8, "2001405306", nullptr, Form::Date8},
    {351, 8, "2001406106", nullptr, Form::Date8},
    {359, 24, "2001101424", nullptr, Form::Plain},
    {383, 20, "2001105220", nullptr, Form::Plain},
    {403, 1, "2000507902", nullptr, Form::Sex},
    {404, 8, "2001407306", nullptr, Form::BirthDate8},
    {412, 40, "2001401431", nullptr, Form::Plain},
    {452, 2, "2001407102", nullptr, Form::Plain},
};

class Preparation {
 public:
  Preparation(MapInts& MI, MapTexts& MS) : MI_(MI), MS_(MS), key_(declarant_key()), yy_(list_year()) {}

  // The whole preparation; every way out leaves channels 4 and 8 closed and
  // channel 2 on the current firm's archive with ARREC as it was.
  void run() {
    auto& S = state();
    MS_[97] = MS_[7];
    delete_old_files();
    const std::string kept_arrec = S.ARREC;
    bool ok = false;
    try {
      ok = prepare();
    } catch (const RuntimeError& e) {
      S.SE = e.code;
      fail();
    }
    dosfile::close(kRegisterChannel);
    if (archive_touched_) reopen_current(kept_arrec);
    if (!ok) return;
    MI_[17] = 127;
    MI_[52] = 1;
    PARMBACK(MI_, MS_);
  }

 private:
  // Telematic files of other years: "CF" + 6 characters + "." + 2 digits that
  // are not the list's year.
  void delete_old_files() {
    try {
      for (const auto& f : platform::dospath::find_files("\\LOSTEL\\CF*.*")) {
        const std::string name = f.dos.substr(f.dos.find_last_of('\\') + 1);
        if (name.size() != 11 || name[8] != '.' || right(name, 2) == yy_) continue;
        dosfile::kill(f.dos);
      }
    } catch (const RuntimeError&) {
      // A file that cannot go stays; the list names its own file by year.
    }
  }

  bool prepare() {
    auto& S = state();
    if (!open_declarant(declarant_)) {
      exit_message(MI_, "*File " + std::string(kDeclarantFile) + " inaccessibile Err=" + number_text(S.SE));
      MI_[40] = 99;
      return false;
    }
    MS_[87] = read_record();
    std::string folder;
    if (!find_in_register(folder)) return fail();
    std::string& r = MS_[87];
    if (mid(r, 545, 15) != folder + key_) {
      mid_assign(r, 9, space(16));
      mid_assign(r, 33, space(481));
      mid_assign(r, 49, "0");
    }
    const std::string digits = left(key_, 3) + right(key_, 3);
    mid_assign(r, 319, "20" + yy_);
    mid_assign(r, 545, folder + key_);
    mid_assign(r, 563, "CF" + digits + "." + yy_);

    std::string r1, r2, r3;
    if (!read_archive(folder, r1, r2, r3)) return fail();
    const std::string name = rtrim(mid(r1, 112, 17) + mid(r2, 9, 55));
    mid_assign(r, 50, space(23));
    mid_assign(r, 73, mid(r2, 69, 11));
    std::string golma = "#\\GOLMA";
    if (DIRE(golma)) {
      for (const Item& item : kItems) registry_item(r, digits, item);
      const int se = S.SE;
      QFS("");
      S.SE = se;
    }
    mid_assign(r, 33, mid(r3, 67, 16));
    if (blank(mid(r, 33, 16))) mid_assign(r, 33, mid(r, 73, 11) + space(5));
    name_data(r, name);
    dosfile::put(kDeclarantChannel, 1, r);
    declarant_.close();
    S.SE = 0;
    return true;
  }

  // The register record whose columns 30-36 are the key: folder "RS" + 23-28.
  bool find_in_register(std::string& folder) {
    const long n = dosfile::records(kRegisterChannel);
    for (long k = 1; k <= n; ++k) {
      std::string rec;
      dosfile::get(kRegisterChannel, k, rec);
      if (mid(rec, 30, 7) == key_) {
        folder = "RS" + mid(rec, 23, 6);
        dosfile::close(kRegisterChannel);
        return true;
      }
    }
    dosfile::close(kRegisterChannel);
    return false;
  }

  // Records 1-3 of the declarant's general archive, opened on channel 2.
  bool read_archive(const std::string& folder, std::string& r1, std::string& r2, std::string& r3) {
    auto& S = state();
    std::string name = left(S.FIRMDIR, 2) + folder + "\\ARCOG" + (mid(folder, 3, 1) == "E" ? "" : "." + yy_);
    int16_t mode = kModeExclusive, ch = kArchiveChannel, len = 128;
    archive_touched_ = true;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) return false;
    dosfile::get(kArchiveChannel, 1, r1);
    dosfile::get(kArchiveChannel, 2, r2);
    dosfile::get(kArchiveChannel, 3, r3);
    dosfile::close(kArchiveChannel);
    return true;
  }

  void registry_item(std::string& r, const std::string& digits, const Item& item) {
    if (!blank(mid(r, item.col, item.len))) return;
    const std::string head = "GOLMAARC    05" + digits;
    std::string v = QFS(head + item.code);
    switch (item.form) {
      case Form::Plain:
        break;
      case Form::Key12:
        v = STC(v + STB(QFS(head + item.second)), 12);
        break;
      case Form::Date8:
        v = val(v) == 0 ? "" : DATE8(v);
        break;
      case Form::BirthDate8:
        v = val(v) == 0 ? "" : BIRTHDATE8(v);
        break;
      case Form::Sex:
        v = v == "X" ? "M" : v == " X" ? "F" : "";
        break;
    }
    if (!v.empty()) mid_assign(r, item.col, pad(v, item.len));
  }

  // The name as a company's or, for a fiscal code of a person, as surname,
  // first name and the birth data the code holds.
  void name_data(std::string& r, const std::string& name) {
    auto& L = lib();
    AddressParts p;
    p[0] = name;
    WTKED024(-1, p);
    const std::string code = mid(r, 33, 16);
    const unsigned char first = static_cast<unsigned char>(code[0]);
    if (!(first >= 'A' && first <= 'Z') && !(first >= 'a' && first <= 'z')) {
      mid_assign(r, 259, pad(p[1], 60));
      return;
    }
    L.WAUXInt = 1;
    L.WFIELD = code;
    L.WMASK = space(16);
    L.WKEY = "";  // a code that cannot be decoded leaves no birth data
    WTKED634();
    mid_assign(r, 164, pad(p[7], 20));
    mid_assign(r, 188, pad(p[8], 19));
    const std::string& k = L.WKEY;
    if (k.size() < 13) return;
    mid_assign(r, 208, mid(k, 7, 1));
    if (val(mid(k, 8, 6)) != 0) mid_assign(r, 209, BIRTHDATE8(mid(k, 8, 6)));
    mid_assign(r, 217, pad(mid(k, 22, 40), 40));
    mid_assign(r, 257, pad(mid(k, 19, 2), 2));
  }

  // The declarant cannot be reached: the message, a key, and nothing changed.
  bool fail() {
    exit_message(MI_, "*Ditta " + key_ + " inaccessibile");
    MI_[40] = 99;
    wait_for_key();
    return false;
  }

  // Channel 2 back on the current firm's general archive.
  void reopen_current(const std::string& arrec) {
    auto& S = state();
    const int se = S.SE;
    dosfile::close(kArchiveChannel);
    if (!S.FIRMDIR.empty()) {
      std::string name = S.FIRMDIR + "ARCOG" + S.YEAREXT;
      int16_t mode = kModeExclusive, ch = kArchiveChannel, len = 128;
      WTKED004(name, mode, ch, len);
    }
    S.ARREC = arrec;
    S.SE = se;
  }

  MapInts& MI_;
  MapTexts& MS_;
  std::string key_, yy_;
  ChannelGuard declarant_;
  bool archive_touched_ = false;
};

// --- map 2501 --------------------------------------------------------------------------------

void list_field(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  R8001(MI, MS);
  const int f = MI[52];
  const std::string v = trim(MS[1]);
  const bool telematic_entry = S.CALLPGM == 6;
  if (MI[40] < 3) {
    if (f == 1) {
      const bool telematic = v == "T" || v == "U";
      if (telematic_entry && !telematic) exit_message(MI, "*Elenco Cli/For telematico: valido solo T o U");
      if (!telematic_entry && telematic) exit_message(MI, "*Elenco Cli/For solo stampe: valido solo L,M,N,C");
      if (MI[40] > 2) MI[40] = 99;
    } else if (f == 2) {
      if (v == "C" || v == "F") {
        formcells::show("3024");
        if (MI[54] != f) {
          MI[54] = f;
          MI[40] = 99;
        } else {
          pause_or_key(2);
          MI[40] = 0;
        }
      } else if (!v.empty()) {
        MI[54] = 0;
      }
    } else if (f == 6 && v == "E" && char_at(MS[7], 1) == 'C') {
      exit_message(MI, "*Stampa Excel non valida per tipo operazione C");
      MI[40] = 99;
    }
  }

  const std::string yy = list_year();
  {
    std::string name = "VARDOARC." + yy;
    int16_t mode = kModeRegister, ch = kRegisterChannel, len = 128;
    const int se_before = S.SE;
    WTKED004(name, mode, ch, len);
    if (S.SE != 0) {
      const int se = S.SE;
      S.SE = se_before;
      dosfile::close(kRegisterChannel);
      if (MI[41] == kEnter) {
        exit_message(MI, "*File VARDOARC." + yy + " inaccessibile Err=" + number_text(se));
        MI[40] = 99;
      }
      return;
    }
  }

  const std::string kind = left(MS[7], 1);
  if (f == 1 && MI[40] < 3) {
    for (int k = 2; k <= 6; ++k) formcells::open_field(MI, k);
    if (kind == "C" && !telematic_entry) formcells::skip_field(MI, 2);
    if (kind == "U") {
      formcells::skip_field(MI, 2);
    } else if (kind >= "T") {
      for (int k = 2; k <= 6; ++k) formcells::skip_field(MI, k);
    }
  }
  if (MI[40] < 3 && MI[41] == kEnter && (f == MI[300] || kind == "T") && (kind == "T" || kind == "U")) {
    Preparation(MI, MS).run();
  }
  dosfile::close(kRegisterChannel);
}

// --- map 127 ------------------------------------------------------------------------------------

// Field f's position word marked as holding a value (100 added to its column
// part) or not.
void mark_filled(MapInts& MI, int f, bool filled) {
  int& word = MI[300 + f];
  const int sign = word < 0 ? -1 : 1;
  int w = std::abs(word);
  const int col = w % 1000;
  if (filled && col < 100) w += 100;
  if (!filled && col > 100) w -= 100;
  word = sign * w;
}

// The fiscal-code check of fields 7, 8 and 50: the display form painted and
// taken; true when the code has an error.
bool check_code(MapInts& MI, MapTexts& MS, int aux) {
  auto& L = lib();
  auto& S = state();
  L.WAUXInt = aux;
  L.WFIELD = pad(MS[1], MI[181]);
  L.WMASK = MS[2];
  WTKED634();
  paint(MI, MS, MI[21], MI[22], L.WOUT, 15, 0);
  MS[1] = L.WFIELD;
  MS[5] = L.WOUT;
  return S.CURPOS > 0;
}

void declarant_field(MapInts& MI, MapTexts& MS) {
  auto& S = state();
  MI[40] = 0;
  const int f = MI[52];
  std::string& rec = MS[7];
  std::string pending;
  const std::string old = trim(mid(rec, MI[180], MI[181]));
  MI[39] = trim(MS[1]) != old ? -1 : 0;

  if (f == 6 && !(MS[1] == "0" || MS[1] == "1" || MS[1] == "2")) {
    MI[40] = 99;
    MS[1] = MS[9];
  }
  if ((f == 7 || f == 8) && !blank(MS[1])) {
    // The key the field was left with: a code left with Esc is not warned about.
    if (check_code(MI, MS, 0) && MI[41] != kEsc) {
      pending = f == 7 ? "-Codice fiscale non valido" : "-Partita Iva non valida";
      MI[40] = 10;
    }
  }
  if (f == 7 && trim(MS[1]) != trim(mid(rec, 33, 16))) {
    MI[437] = 4;
    const unsigned char first = static_cast<unsigned char>(char_at(MS[1], 1));
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
      mid_assign(rec, 259, space(60));
    else
      mid_assign(rec, 73, space(186));
    if (char_at(MS[1], 6) == ' ' || MS[1].size() < 6) {
      mid_assign(rec, 73, space(246));
      mid_assign(rec, 545, space(16));
    }
  }
  if (f >= 20 && f <= 25 && !blank(MS[1]) && !blank(mid(rec, 259, 60))) {
    mid_assign(rec, 259, space(60));
    MI[437] = 4;
  }
  if (f == 29 && !blank(MS[1]) && !blank(mid(rec, 164, 95))) {
    mid_assign(rec, 164, space(95));
    MI[437] = 4;
  }
  if (f == 32 || f == 33) MS[1] = right(MS[1], 8);
  if (f == 50 && !blank(MS[1])) {
    if (check_code(MI, MS, 0)) {
      exit_message(MI, "*Codice fiscale errato");
      pause_or_key(2);
    } else if (trim(MS[1]) != trim(mid(rec, 514, 16))) {
      std::string flag = space(15);
      const unsigned char sixth = static_cast<unsigned char>(char_at(MS[1], 6));
      if (sixth >= '0' && sixth <= '9') mid_assign(flag, 6, "2");
      mid_assign(rec, 530, flag);
      MI[437] = 4;
      MI[205] = f + 1;
    }
  }
  if (f == 53) {
    const bool ok = char_at(rec, 519) == ' ' ? MS[1] == " " || blank(MS[1]) : MS[1] == "1" || MS[1] == "2";
    if (!ok) {
      MI[40] = 99;
      MS[1] = MS[9];
    }
  }
  if (MI[41] == kDown && f >= 30 && f <= 49 && blank(mid(rec, 325, 189)))
    MI[205] = blank(mid(rec, 514, 31)) ? 50 : 60;

  if (MI[40] > 2) {
    if (MI[41] == kF5) return;
    if (!pending.empty()) {
      S.MSG = pending;
      S.SE = 0;
      WTKED100();
    }
    refusal_tone();
    if (MI[40] == 99) paint(MI, MS, MI[21], MI[22], MS[9], 15, 0);
    return;
  }
  S.MSG = "";
  S.SE = 0;
  WTKED100();
  mid_assign(rec, MI[180], pad(MS[1], MI[181]));
  mark_filled(MI, f, !blank(MS[1]));
  if (MI[437] == 4) MS[87] = rec;

  if (!((f == 60 && MI[41] == kEnter) || MI[41] == kF5)) return;
  std::string sender;
  for (long c : {33L, 325L, 514L}) {
    const std::string code = mid(rec, c, 16);
    if (char_at(code, 1) == ' ') mid_assign(rec, c, mid(code, 6, 11) + space(5));
    if (!blank(mid(rec, c, 16))) sender = mid(rec, c, 16);
  }
  if (!sender.empty()) mid_assign(rec, 9, sender);
  if (!save_record(rec)) {
    exit_message(MI, "*File " + std::string(kDeclarantFile) + " inaccessibile Err=" + number_text(S.SE));
    MI[40] = 99;
    return;
  }
  MI[50] = MI[300];
  MS[7] = MS[97];
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  WTKED608(r1, c1, r2, c2);
}

}  // namespace

void R8019(MapInts& MI, MapTexts& MS) {
  if (MI[16] == 127)
    declarant_field(MI, MS);
  else
    list_field(MI, MS);
}

}  // namespace vardo
