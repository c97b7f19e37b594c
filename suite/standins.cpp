#include "suite/standins.hpp"

#include "suite/dispatcher.hpp"

#include <algorithm>
#include <iostream>
#include <map>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/vardotab.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked023.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/screen/vm.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/balance/vardo28.hpp"
#include "programs/balance/vardo29.hpp"
#include "programs/balance/vardo30.hpp"
#include "programs/books/vardo31.hpp"
#include "programs/cflist/vardo25.hpp"
#include "programs/costrev/vardo38.hpp"
#include "programs/listings/vardo21.hpp"
#include "programs/listings/vardo27.hpp"
#include "programs/listings/vardo32.hpp"
#include "programs/listings/vardo33.hpp"
#include "programs/listings/vardo34.hpp"
#include "programs/printmgr/vardo3.hpp"
#include "programs/schedule/vardo26.hpp"
#include "programs/schedule/vardo36.hpp"
#include "programs/vat/vardo35.hpp"
#include "programs/withholding/vardo37.hpp"
#include "suite/callscript.hpp"

namespace vardo {
namespace {

using platform::Screen;
namespace dosfile = platform::dosfile;

// The stand-in is outside the system: its choices last for the whole run.
MenuOptions g_options;
bool g_firm_pending = false;  // a firm named on the command line, not opened yet
bool g_handed_over = false;   // a command-line run has started program 3
size_t g_mass_next = 0;       // the mass print's next firm in MenuOptions::mass
size_t g_selected = 0;

size_t g_top = 0;              // first firm row shown

// The stand-ins' attributes, in colour or, on a monochrome display, as its
// attributes say (normal, bright, reverse video).
struct Look {
  uint8_t normal, title, bar, selected;
};
constexpr Look kColour{0x1F, 0x1E, 0x70, 0x3F};  // white, yellow on blue; black on grey; white on cyan
constexpr Look kMono{0x07, 0x0F, 0x70, 0x70};
const Look& look() { return VM() == 3 ? kColour : kMono; }

std::string data_dir() {
  std::string d = platform::installation().get("datadir", "C:\\VARDO\\");
  if (d.empty() || d.back() != '\\') d += '\\';
  return d;
}

void fill(int row, uint8_t attr) { platform::screen().put_text(row, 1, space(80), attr); }

void text(int row, int col, const std::string& t, uint8_t attr) { platform::screen().put_text(row, col, t, attr); }

void centre(int row, const std::string& t, uint8_t attr) {
  text(row, std::max(1, 41 - static_cast<int>(t.size()) / 2), t, attr);
}

// Waits for a key or a click; returns the key, or a key with scan 0xFF for a click.
platform::BiosKey wait_key(int& click_row) {
  click_row = 0;
  for (;;) {
    platform::wait_input(1.0);
    if (auto k = platform::keyboard::take()) return *k;
    if (platform::take_click()) {
      platform::mouse::Regs r;
      r.ax = 3;
      platform::mouse::int33(r);
      click_row = r.dx / 8 + 1;
      return platform::BiosKey{0, 0xFF, 0};
    }
  }
}

// The three header records of a firm archive, read with read access only (an
// installation the user may only read can still be looked at). Returns what is
// wrong with the file ("" when nothing is): too short for its header, a length
// that is not whole records, a header whose year is not a number.
std::string read_header(const std::string& dos, std::array<std::string, 3>& h) {
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, dos, dosfile::Mode::Random, kArchiveRecord, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  const long len = dosfile::lof(ch);
  if (len == 0) return dos + ": archivio vuoto";
  if (len % kArchiveRecord != 0)
    return dos + ": lunghezza di " + std::to_string(len) + " byte, non un numero intero di record";
  if (len < 3L * kArchiveRecord) return dos + ": intestazione incompleta";
  for (int r = 0; r < 3; ++r) dosfile::get(ch, r + 1, h[r]);
  return "";
}

bool two_digits(const std::string& s) {
  return s.size() == 2 && isdigit(static_cast<unsigned char>(s[0])) && isdigit(static_cast<unsigned char>(s[1]));
}

std::string firm_name(const std::string& status) {
  std::string n = mid(status, 110, 40);
  if (long p = instr(n, "/")) n = left(n, p - 1);
  return rtrim(n);
}

int full_year(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

[[noreturn]] void stop(const std::string& why) { end_suite(1, why); }
// The chosen firm cannot be opened: the chooser says why and stays.
[[noreturn]] void refuse(const std::string& why) { throw FirmRefused{{1, why}}; }

// A refused open's file and reason, from the file layer's last failure when
// the procedure that met it kept only the number.
std::string failure_text(int code) {
  const auto& f = dosfile::last_failure();
  if (f.code != code) return platform::runtime_message(code) + " (" + std::to_string(code) + ")";
  return platform::RuntimeError(code, f.call, f.path, f.sys_errno).what();
}

// --- The suite's tables of the chosen firm ---------------------------------------
// The causal and code tables come from the table file of the firm's year,
// DATADIR + "VARDOTAB." + yy (or the base VARDOTAB when the year has no copy
// of its own), where yy is the year the fiscal year starts in (status 90-91,
// or 16-17 when no fiscal year is set):
//   CAUSAL(n)   columns 12-80 of the causal record numbered n
//   CODETAB(0)  yy, the table year
//   CODETAB(k)  the rate and exemption codes in file order (accounting/archives/vardotab.hpp)
// REGIME is column 12 of the firm's VARDOCOD record.
SuiteTables read_suite_tables(const std::string& status) {
  std::string yy = mid(status, 86, 2) > "00" ? mid(status, 90, 2) : mid(status, 16, 2);
  std::string file = data_dir() + vardotab_name(yy);
  if (!platform::dospath::file_exists(file)) file = data_dir() + "VARDOTAB";
  if (!platform::dospath::file_exists(file)) refuse("Tabella delle causali " + file + " mancante");
  int ch = dosfile::freefile();
  dosfile::open(ch, file, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
  std::string bytes, rec;
  for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
    dosfile::get(ch, r, rec);
    bytes += rec;
  }
  dosfile::close(ch);
  return tables_from_vardotab(bytes, yy);
}

void install_suite_tables(const SuiteTables& t) {
  state().CAUSAL = t.causal;
  state().CODETAB = t.codetab;
}

// --- The account index of the chosen firm --------------------------------------
// The menu builds ACCKEY() from the general archive on channel 2:
//   entry 0     the header (below)
//   entries 1-3 the firm header records 1-3, key 100000
//   from KEYA 4 the class headings (key 100000 + class digit * 1000) and the
//               groups (100000 + VAL(code + "1")), by key
//   KEYB..KEYC  the accounts (200000 + code), by key; KEYN = KEYC
//   KEYN + 1    the end entry: key 6099999, six zero bytes
// Bytes 7-8 of an account's entry hold the record number of its kind "D"
// personal-data record (the first "D" record whose columns 9-13 hold the
// account's code), 0 when it has none; 9 is the record's column 2, 10 its
// column 17. The current firm is index 1, so every key stays below the end.
// At most "acckey.memory" entries (a setting, 4000 by default) stay in memory;
// the rest goes to the overflow file VARDOIND in the firm folder, with an
// extension of this workstation's own, and stays open on channel 11.

constexpr int kIndexChannel = 11;
constexpr int kIndexRecord = 10;
constexpr int kDefaultIndexMemory = 4000;
constexpr int kMaxIndexEntries = 32767;

// Two letters or digits that name this workstation's overflow file, from
// its work folder (one per workstation; inside the installation as a path
// relative to it). Two work folders may hash alike (1 in 1296).
std::string index_extension() {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::filesystem::path wd = platform::dospath::workdir().lexically_normal();
  std::filesystem::path rel = wd.lexically_relative(platform::installation().root.lexically_normal());
  if (!rel.empty() && *rel.begin() != "..") wd = rel;
  uint32_t h = 2166136261u;
  for (unsigned char c : wd.generic_string()) {
    h ^= c;
    h *= 16777619u;
  }
  return {kChars[h % 36], kChars[(h / 36) % 36]};
}

int index_memory() {
  double v = val(platform::installation().get("acckey.memory"));
  if (v < 1) return kDefaultIndexMemory;
  return static_cast<int>(std::min<double>(v, kMaxIndexEntries));
}

AccKey index_entry(float key, int rec, char state_byte, char type) {
  std::string e = mks(key) + mki(static_cast<int16_t>(rec)) + mki(0);
  e += state_byte;
  e += type;
  AccKey k;
  std::copy(e.begin(), e.end(), k.begin());
  return k;
}

// Closes the previous firm's index: channel 11 and its overflow file.
void drop_account_index() {
  try {
    int n = 0;
    std::string op = "R";
    VDOGTD(n, op);
  } catch (const platform::RuntimeError&) {
    // A file that cannot go now is replaced when the index is next written.
  }
  dosfile::close(kIndexChannel);
  state().ACCKEY.clear();
}

// Builds ACCKEY(), KEYA..KEYN and, when needed, the overflow file, for the
// firm whose general archive is open on channel 2 and whose folder is `firmdir`.
void build_account_index(const std::string& firmdir) {
  SharedState& S = state();
  long n = dosfile::records(2);
  std::vector<AccKey> head;
  struct Item {
    float key;
    AccKey entry;
    std::string code;  // account code, to find its personal data
  };
  std::vector<Item> groups, accounts;
  std::map<std::string, int> personal;
  std::string rec;
  for (long r = 1; r <= std::max(n, 3L); ++r) {
    dosfile::get(2, r, rec);
    char state_byte = char_at(rec, 2), type = char_at(rec, 17);
    if (r <= 3) {
      head.push_back(index_entry(100000.0f, static_cast<int>(r), state_byte, type));
    } else if (char_at(rec, 1) == 'C' && char_at(rec, 9) == ' ') {
      std::string code = mid(rec, 14, 3);
      bool heading = code[0] != ' ' && mid(code, 2, 2) == "  ";
      double key = 100000.0 + (heading ? val(left(code, 1)) * 1000.0 : val(code + "1"));
      groups.push_back({static_cast<float>(key), index_entry(static_cast<float>(key), static_cast<int>(r), state_byte, type), ""});
    } else if (char_at(rec, 1) == 'C') {
      std::string code = mid(rec, 9, 5);
      float key = static_cast<float>(200000.0 + val(code));
      accounts.push_back({key, index_entry(key, static_cast<int>(r), state_byte, type), code});
    } else if (char_at(rec, 1) == 'D') {
      personal.emplace(mid(rec, 9, 5), static_cast<int>(r));
    }
  }
  auto by_key = [](const Item& a, const Item& b) { return a.key < b.key; };
  std::stable_sort(groups.begin(), groups.end(), by_key);
  std::stable_sort(accounts.begin(), accounts.end(), by_key);
  long total = 3 + static_cast<long>(groups.size() + accounts.size()) + 1;
  if (total > kMaxIndexEntries) {
    dosfile::close(1);
    dosfile::close(2);
    refuse("Archivio generale " + firmdir + " troppo grande per l'indice dei conti");
  }

  std::vector<AccKey> all(1);
  all.insert(all.end(), head.begin(), head.end());
  for (const Item& g : groups) all.push_back(g.entry);
  for (const Item& a : accounts) {
    AccKey e = a.entry;
    if (auto it = personal.find(a.code); it != personal.end()) {
      std::string d = mki(static_cast<int16_t>(it->second));
      e[6] = static_cast<uint8_t>(d[0]);
      e[7] = static_cast<uint8_t>(d[1]);
    }
    all.push_back(e);
  }
  all.push_back(index_entry(6099999.0f, 0, '\0', '\0'));

  int memory = static_cast<int>(std::min<long>(total, index_memory()));
  std::string ext(2, '\0');
  if (memory < total) {
    ext = index_extension();
    std::string file = firmdir + "VARDOIND." + ext;
    // A file left over would keep records past the new end.
    if (platform::dospath::file_exists(file)) dosfile::kill(file);
    dosfile::open(kIndexChannel, file, dosfile::Mode::Random, kIndexRecord);
    for (long i = memory + 1; i <= total; ++i) {
      const AccKey& e = all[static_cast<size_t>(i)];
      dosfile::put(kIndexChannel, i - memory, std::string(e.begin(), e.end()));
    }
    all.resize(static_cast<size_t>(memory) + 1);
  }
  std::string h = mks(0.0f) + ext + mki(static_cast<int16_t>(total)) + mki(static_cast<int16_t>(memory));
  std::copy(h.begin(), h.end(), all[0].begin());
  S.ACCKEY = std::move(all);
  S.KEYA = 4;
  S.KEYB = 4 + static_cast<int>(groups.size());
  S.KEYC = S.KEYB + static_cast<int>(accounts.size()) - 1;
  S.KEYN = S.KEYC;
}

}  // namespace

void set_menu_options(const MenuOptions& o) {
  g_options = o;
  g_top = 0;
  g_firm_pending = !o.firm.empty();
  g_handed_over = false;
  g_mass_next = 0;
}

namespace {

constexpr int kCodRecord = 20;
// The menu's telematic entry: the caller number the customer/supplier list
// answers with a return to the menu, and the print it starts.
constexpr int kTelematicCaller = 6;
constexpr int kCustomerSupplierPrint = 2501;

// A VARDOCOD record that names a firm: a code of printable characters in
// columns 1-6, a five-digit folder number in 7-11, no line end anywhere (a
// table edited as text). A slot blank or NUL in columns 1-6 is empty.
enum class CodRecord { Firm, Empty, Damaged };
CodRecord classify(const std::string& rec) {
  std::string code = left(rec, 6);
  if (code.find_first_not_of(std::string(" \0", 2)) == std::string::npos) return CodRecord::Empty;
  if (rec.find_first_of("\r\n") != std::string::npos) return CodRecord::Damaged;
  for (long p = 1; p <= 12; ++p) {
    unsigned char c = static_cast<unsigned char>(char_at(rec, p));
    if (c < 0x20 || c == 0x7F) return CodRecord::Damaged;
  }
  for (char c : mid(rec, 7, 5))
    if (!isdigit(static_cast<unsigned char>(c))) return CodRecord::Damaged;
  return CodRecord::Firm;
}

// "record 2", "record 2, 5 e 7" (the first five, then how many more).
std::string record_list(const std::vector<long>& recs) {
  std::string t = "record ";
  const size_t shown = std::min<size_t>(recs.size(), 5);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) t += i + 1 == shown && shown == recs.size() ? " e " : ", ";
    t += std::to_string(recs[i]);
  }
  if (recs.size() > shown) t += " e altri " + std::to_string(recs.size() - shown);
  return t;
}

// One year of a firm: the archive `dir` + "ARCOG" + ext and its journal.
FirmRow year_row(const FirmYear& base, const std::string& dir, bool current, const std::string& ext) {
  FirmRow row{base, ""};
  FirmYear& f = row.firm;
  f.current = current;
  f.ext = ext;
  if (!current) f.year = full_year(static_cast<int>(val(right(ext, 2))));
  const std::string arcog = dir + "ARCOG" + ext;
  try {
    // Looked for first: opening a random file would make it.
    if (!platform::dospath::file_exists(arcog)) {
      row.problem = current && platform::dospath::find_folders(left(dir, dir.size() - 1)).empty()
                        ? dir + ": cartella della ditta mancante"
                        : arcog + ": archivio generale mancante";
      return row;
    }
    std::array<std::string, 3> h;
    row.problem = read_header(arcog, h);
    if (!row.problem.empty()) return row;
    std::string st = status_from_header(base.code, h);
    if (!two_digits(mid(st, 90, 2)) || !two_digits(mid(st, 86, 2) > "00" ? mid(st, 90, 2) : mid(st, 16, 2))) {
      row.problem = arcog + ": intestazione illeggibile (anno non numerico)";
      return row;
    }
    if (current) f.year = full_year(static_cast<int>(val(mid(st, 90, 2))));
    f.name = firm_name(st);
    if (!platform::dospath::file_exists(dir + "INCOG1" + ext)) row.problem = dir + "INCOG1" + ext + ": prima nota mancante";
  } catch (const platform::RuntimeError& e) {
    row.problem = e.what();
  }
  return row;
}

// Every year of one firm of the table: the current year (marked when its
// folder or archive is missing), then the past years, latest first.
std::vector<FirmRow> firm_rows(const FirmYear& base) {
  std::vector<FirmRow> rows;
  const std::string e = "C:RSE" + base.folder + "\\";
  const std::string p = "C:RSP" + base.folder + "\\";
  // The current year's row, also when its archive or its folder is missing.
  rows.push_back(year_row(base, e, true, ""));
  std::vector<std::string> names;
  try {
    names = platform::dospath::folder_files(p);
  } catch (const platform::RuntimeError&) {
  }
  std::vector<FirmRow> past;
  for (const auto& nm : names) {
    std::string u = ucase(nm);
    if (u.size() != 8 || left(u, 6) != "ARCOG." || !two_digits(right(u, 2))) continue;
    past.push_back(year_row(base, p, false, "." + right(u, 2)));
  }
  std::sort(past.begin(), past.end(), [](const FirmRow& a, const FirmRow& b) { return a.firm.year > b.firm.year; });
  rows.insert(rows.end(), past.begin(), past.end());
  // A year whose archive cannot be read still shows the name its other years give.
  for (FirmRow& r : rows)
    if (r.firm.name.empty())
      for (const FirmRow& o : rows)
        if (!o.firm.name.empty()) {
          r.firm.name = o.firm.name;
          break;
        }
  return rows;
}

}  // namespace

FirmTable read_firm_table() {
  const std::string cod = data_dir() + "VARDOCOD";
  FirmTable t;
  std::vector<std::string> recs;
  long cut = 0;  // bytes of a last record cut short
  try {
    if (!platform::dospath::file_exists(cod)) stop("Tabella delle ditte " + cod + " mancante: installazione incompleta");
    ChannelGuard guard;
    const int ch = dosfile::freefile();
    dosfile::open(ch, cod, dosfile::Mode::Random, kCodRecord, dosfile::Access::Read, dosfile::Share::DenyNone);
    guard.own(ch);
    const long len = dosfile::lof(ch);
    cut = len % kCodRecord;
    for (long r = 1, n = len / kCodRecord; r <= n; ++r) {
      std::string rec;
      dosfile::get(ch, r, rec);
      recs.push_back(rec);
    }
  } catch (const platform::RuntimeError& e) {
    stop(std::string("Tabella delle ditte illeggibile: ") + e.what());
  }
  std::vector<long> damaged;
  for (size_t i = 0; i < recs.size(); ++i) {
    const std::string& rec = recs[i];
    CodRecord kind = classify(rec);
    if (kind == CodRecord::Empty) continue;
    if (kind == CodRecord::Damaged) {
      damaged.push_back(static_cast<long>(i) + 1);
      continue;
    }
    FirmYear base;
    base.code = left(rec, 6);
    base.folder = mid(rec, 7, 5);
    base.regime = static_cast<int>(val(mid(rec, 12, 1)));
    for (FirmRow& row : firm_rows(base)) t.rows.push_back(std::move(row));
  }
  std::vector<std::string> parts;
  if (!damaged.empty()) parts.push_back(record_list(damaged) + (damaged.size() == 1 ? " illeggibile" : " illeggibili"));
  if (cut)
    parts.push_back("record " + std::to_string(recs.size() + 1) + " incompleto (" + std::to_string(cut) + " byte di " +
                    std::to_string(kCodRecord) + ")");
  if (!parts.empty()) {
    t.damage = "Tabella delle ditte " + cod + " danneggiata: " + parts[0];
    for (size_t i = 1; i < parts.size(); ++i) t.damage += "; " + parts[i];
  }
  return t;
}

std::vector<FirmYear> list_firm_years() {
  std::vector<FirmYear> out;
  for (const FirmRow& r : read_firm_table().rows)
    if (r.problem.empty()) out.push_back(r.firm);
  return out;
}

void open_firm(const FirmYear& f) {
  SharedState& S = state();
  std::string firmdir = std::string("C:RS") + (f.current ? "E" : "P") + f.folder + "\\";
  std::string arcog = firmdir + "ARCOG" + f.ext;
  std::string incog = firmdir + "INCOG1" + f.ext;
  std::string par = "C:\\VARDOPAR";
  std::string ca;
  std::array<std::string, 3> header;
  SuiteTables tables;
  // Everything is read and checked before anything is opened for writing.
  try {
    if (!platform::dospath::file_exists(par)) refuse("File dei parametri " + par + " mancante");
    if (!platform::dospath::file_exists(arcog)) refuse("Archivio generale " + arcog + " mancante");
    if (!platform::dospath::file_exists(incog)) refuse("Prima nota " + incog + " mancante");
    std::string problem = read_header(arcog, header);
    if (!problem.empty()) refuse(problem);
    // Loaded through the parameter-file procedure, so that it keeps the snapshot
    // against which the print manager's later writes are merged.
    lib().WMODE = -1;
    WTKED023(ca);
    lib().WMODE = 0;
    if (state().SE == 62) refuse("File dei parametri " + par + " vuoto o danneggiato");
    if (state().SE != 0) refuse("File dei parametri: " + failure_text(state().SE));
    state().SE = 0;
    tables = read_suite_tables(status_from_header(f.code, header));
  } catch (const platform::RuntimeError& e) {
    lib().WMODE = 0;
    refuse(e.what());
  }
  dosfile::close(1);
  dosfile::close(2);
  drop_account_index();
  try {
    dosfile::open(1, incog, dosfile::Mode::Random, kArchiveRecord);
    dosfile::open(2, arcog, dosfile::Mode::Random, kArchiveRecord);
  } catch (const platform::RuntimeError& e) {
    dosfile::close(1);
    refuse(e.what());
  }
  try {
    build_account_index(firmdir);
  } catch (const platform::RuntimeError& e) {
    dosfile::close(kIndexChannel);
    dosfile::close(1);
    dosfile::close(2);
    refuse(std::string("Indice dei conti non costruibile: ") + e.what());
  }
  S.CA = ca;
  S.DATADIR = data_dir();
  S.FIRMDIR = firmdir;
  S.YEAREXT = f.ext;
  S.FIRM.assign(2, std::string());
  S.FIRM[1] = status_from_header(f.code, header);
  S.FIRMX = 1;
  S.FIRMX2 = 0;
  S.CALLPGM = kMenuProgram;
  S.NEXTPGM = kPrintManager;
  S.PRTCODE = g_options.prtcode;
  S.MASSCNT = 0;
  S.MASSLIST.clear();
  S.MASSPAR.clear();
  S.FIRMDISK = 0;
  S.SQCHK = 0;
  S.REGIME = f.regime;
  S.JPAGE1 = S.JPAGE3 = 0;
  S.MOUSESAV = 0;
  S.PAGEROW.assign(29, std::string());
  S.CODETAB.assign(1, std::string());
  S.JPAGE.assign(1, 0);
  S.PAGEIX.assign(1, 0);
  S.CAUSAL.clear();
  S.ARREC = space(kArchiveRecord);
  S.JRREC = space(kArchiveRecord);
  S.MSG.clear();
  install_suite_tables(tables);
  fill_journal_pages();
}

void fill_journal_pages() {
  SharedState& S = state();
  S.JPAGE.assign(1, 0);
  S.PAGEIX.assign(1, 0);
  std::string rec;
  for (long r = 1, n = dosfile::records(1); r <= n; r += 25) {
    dosfile::get(1, r, rec);
    if (rec.empty() || rec[0] == '\0' || rec[0] == 'E') break;
    if (rec[0] != 'F') continue;
    S.JPAGE.push_back(static_cast<float>(S.FIRMX * 10000.0 + val(mid(rec, 9, 4))));
    S.PAGEIX.push_back(static_cast<int>(r));
  }
  S.JPAGE2 = 1;
  S.JPAGE3 = static_cast<int>(S.JPAGE.size()) - 1;
  S.JPAGE1 = S.JPAGE3 > 0 ? 1 : 0;
}

namespace {

std::string firm_title(const FirmYear& f) {
  return "Ditta " + trim(f.code) + (f.year ? " anno " + std::to_string(f.year) : "") + " non apribile: ";
}

// `t` in lines of at most `width` characters, broken at blanks where it can be.
std::vector<std::string> wrap(const std::string& t, size_t width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t n = std::min(width, t.size() - pos);
    if (pos + n < t.size()) {
      size_t sp = t.rfind(' ', pos + n);
      if (sp != std::string::npos && sp > pos) n = sp - pos;
    }
    lines.push_back(t.substr(pos, n));
    pos += n;
    while (pos < t.size() && t[pos] == ' ') ++pos;
  }
  return lines;
}

}  // namespace

namespace {

// The firm and year that the command line names, among the table's rows;
// the run stops when it is missing or cannot be opened.
FirmYear named_firm(const FirmTable& table, const std::string& code) {
  const std::vector<FirmRow>& firms = table.rows;
  auto it = std::find_if(firms.begin(), firms.end(), [&](const FirmRow& r) {
    return trim(r.firm.code) == trim(code) && (g_options.year == 0 ? r.firm.current : r.firm.year == g_options.year);
  });
  if (it == firms.end())
    stop("Ditta " + code + (g_options.year ? " anno " + std::to_string(g_options.year) : "") + " non trovata" +
         (table.damage.empty() ? "" : ". " + table.damage));
  if (!it->problem.empty()) stop(firm_title(it->firm) + it->problem);
  return it->firm;
}

void open_named_firm(const FirmYear& f) {
  try {
    open_firm(f);
  } catch (const FirmRefused& e) {
    stop(firm_title(f) + e.message);
  }
}

// A mass print: the print's code in MASSLIST (its entry not yet taken), the
// period in MASSPAR, and the print asked for without the menu (code + 20000:
// the print manager shows the form for the entry's first run only).
void start_mass_print() {
  SharedState& S = state();
  const int code = g_options.prtcode % 10000;
  S.MASSCNT = static_cast<int16_t>(g_options.mass.size());
  S.MASSLIST = pad(std::to_string(code), 10);
  S.MASSPAR = g_options.period.empty() ? std::string() : space(15) + g_options.period;
  S.PRTCODE = 20000 + code;
  g_mass_next = 1;
}

// The next firm of a mass print, with the mass cells as the last print left
// them; the run ends after the last firm, or stops with a message once a
// print stopped the mass print (MASSCNT made negative).
[[noreturn]] void next_mass_firm() {
  SharedState& S = state();
  if (S.MASSCNT < 0)
    stop("Stampa massiva interrotta alla ditta " + g_options.mass[g_mass_next - 1] +
         (S.MSG.empty() ? "" : ": " + S.MSG));
  if (S.MASSCNT == 0 || g_mass_next >= g_options.mass.size()) end_suite(0);
  for (int ch : {1, 2})
    if (dosfile::is_open(ch)) dosfile::close(ch);
  const FirmYear f = named_firm(read_firm_table(), g_options.mass[g_mass_next++]);
  const auto masscnt = S.MASSCNT;
  const std::string list = S.MASSLIST, par = S.MASSPAR;
  open_named_firm(f);
  S.MASSCNT = masscnt;
  S.MASSLIST = list;
  S.MASSPAR = par;
  S.PRTCODE = 20000 + g_options.prtcode % 10000;
  switch_program(kPrintManager);
}

}  // namespace

void menu_program() {
  SharedState& S = state();
  if (g_handed_over && !g_options.mass.empty()) next_mass_firm();
  // Back from a print or a call script that the command line asked for: the run is over.
  if (g_handed_over && (g_options.prtcode != 0 || have_call_script())) end_suite(0);
  // The archives a program left open on the firm's channels are closed first:
  // the balance prints reopen the firm's archive denying others, and the list
  // reads every firm's header (the chosen firm is opened again).
  for (int ch : {1, 2})
    if (dosfile::is_open(ch)) dosfile::close(ch);
  FirmTable table = read_firm_table();
  std::vector<FirmRow>& firms = table.rows;
  if (firms.empty())
    stop(table.damage.empty() ? "Nessuna ditta nella tabella delle ditte " + data_dir() + "VARDOCOD"
                              : "Nessuna ditta leggibile. " + table.damage);
  if (g_firm_pending) {
    g_firm_pending = false;
    open_named_firm(named_firm(table, g_options.firm));
    if (!g_options.mass.empty()) start_mass_print();
    g_handed_over = true;
    switch_program(have_call_script() ? kJournalEntry : kPrintManager);
  }
  std::string message = S.MSG;
  bool marked = std::any_of(firms.begin(), firms.end(), [](const FirmRow& r) { return !r.problem.empty(); });
  if (g_selected >= firms.size()) g_selected = 0;
  const int first_row = 5, rows = 18;
  const size_t page = rows;
  for (;;) {
    const Look& a = look();
    if (g_selected < g_top) g_top = g_selected;
    if (g_selected >= g_top + page) g_top = g_selected - page + 1;
    if (g_top >= firms.size()) g_top = 0;
    auto& sc = platform::screen();
    sc.clear(a.normal);
    fill(1, a.bar);
    centre(1, "VARDO - Scelta della ditta e dell'anno", a.bar);
    std::vector<std::string> damage = wrap(table.damage, 76);
    for (size_t i = 0; i < damage.size() && i < 2; ++i) text(2 + static_cast<int>(i), 3, damage[i], a.title);
    text(4, 3, "Ditta   Anno  Archivio  Ragione sociale", a.title);
    for (int i = 0; i < rows && g_top + i < firms.size(); ++i) {
      const FirmRow& r = firms[g_top + i];
      const FirmYear& f = r.firm;
      std::string name = f.name.empty() && !r.problem.empty() ? "(archivio non leggibile)" : f.name;
      std::string line = std::string(r.problem.empty() ? "  " : "! ") + pad(f.code, 6) + "  " +
                         (f.year ? std::to_string(f.year) : std::string("----")) + "  " +
                         pad(f.current ? "corrente" : "storico", 8) + "  " + pad(name, 50);
      text(first_row + i, 1, pad(line, 80), g_top + i == g_selected ? a.selected : a.normal);
    }
    std::vector<std::string> lines = wrap(message, 76);
    for (size_t i = 0; i < lines.size() && i < 2; ++i) text(23 + static_cast<int>(i), 3, lines[i], a.title);
    fill(25, a.bar);
    text(25, 2, std::string("\x18\x19 PgUp PgDn scegli   Invio apre la ditta   Esc esce") +
                    (marked ? "   ! non apribile" : ""), a.bar);
    sc.cursor_visible = false;
    int click_row = 0;
    platform::BiosKey k = wait_key(click_row);
    if (k.scan == 0xFF) {
      size_t idx = g_top + static_cast<size_t>(click_row - first_row);
      if (click_row >= first_row && click_row < first_row + rows && idx < firms.size()) {
        g_selected = idx;
        k = platform::BiosKey{13, 0x1C, 0};
      } else {
        continue;
      }
    }
    const size_t last = firms.size() - 1;
    if (k.ch == 27) end_suite(0);
    if (k.ch == 0 && k.scan == 0x48 && g_selected > 0) --g_selected;
    if (k.ch == 0 && k.scan == 0x50 && g_selected < last) ++g_selected;
    if (k.ch == 0 && k.scan == 0x47) g_selected = 0;
    if (k.ch == 0 && k.scan == 0x4F) g_selected = last;
    if (k.ch == 0 && k.scan == 0x49) {  // PgUp: the page before
      g_selected = g_selected > page ? g_selected - page : 0;
      g_top = g_top > page ? g_top - page : 0;
    }
    if (k.ch == 0 && k.scan == 0x51) {  // PgDn: the page after
      g_selected = std::min(g_selected + page, last);
      if (g_top + page <= last) g_top += page;
    }
    // Enter opens the firm for the print menu; "T" for the telematic list
    // file of the customer/supplier list (print 2501 called by program 6).
    const bool telematic = k.ch == 'T' || k.ch == 't';
    if (k.ch == 13 || telematic) {
      const FirmRow& r = firms[g_selected];
      message.clear();
      if (!r.problem.empty()) {
        message = firm_title(r.firm) + r.problem;
        continue;
      }
      try {
        open_firm(r.firm);
      } catch (const FirmRefused& e) {
        message = firm_title(r.firm) + e.message;
        continue;
      }
      sc.cursor_visible = true;
      if (telematic) {
        S.CALLPGM = kTelematicCaller;
        S.PRTCODE = 10000 + kCustomerSupplierPrint;
      }
      switch_program(kPrintManager);
    }
  }
}

namespace {

// The payment codes of the payment-term records of DATADIR + "VARDOTAB"
// (column 9 "P", the code at 10-11), in file order from FIX2(1).
void load_payment_codes() {
  SharedState& S = state();
  S.FIX2.assign(1, std::string());
  const std::string file = S.DATADIR + "VARDOTAB";
  if (!platform::dospath::file_exists(file)) return;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, file, dosfile::Mode::Random, 80, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  std::string rec;
  for (long r = 1, n = dosfile::records(ch); r <= n; ++r) {
    dosfile::get(ch, r, rec);
    if (char_at(rec, 9) == 'P') S.FIX2.push_back(mid(rec, 10, 2));
  }
}

// The dates of the journal-entry program in MASSPAR: D1 the journal's start
// (status 12-17), D2 the end of the last bound book (46-51; D1 when none is
// bound), D3 the journal's end (18-23), each YYMMDD at 1, 7 and 13, and the
// fiscal period DDMMYYDDMMYY at 25-36 (status 86-97, or the calendar year of
// 16-17 to 22-23 when the firm has no fiscal-year dates).
void load_entry_dates() {
  SharedState& S = state();
  const std::string f = current_firm_record();
  const std::string d1 = mid(f, 12, 6);
  const std::string bound = mid(f, 46, 6);
  const std::string d2 = val(bound) > 0 ? bound : d1;
  const std::string period = mid(f, 86, 2) > "00" ? mid(f, 86, 12) : "0101" + mid(f, 16, 2) + "3112" + mid(f, 22, 2);
  S.MASSPAR = SWAPYD(d1) + SWAPYD(d2) + SWAPYD(mid(f, 18, 6)) + space(6) + period;
}

// Program 7 with a call script: a program's start (the message archive
// opened, the message line at row 1, column 33), the firm's last page as the
// program shows it first, the payment codes and dates, then the script's steps.
void run_journal_entry_script() {
  SharedState& S = state();
  StartOptions start;
  start.printer_width = 0;
  program_start(start);
  fill_journal_pages();
  load_journal_page(S.JPAGE3);
  load_payment_codes();
  load_entry_dates();
  S.SAVECALL = 0;
  run_call_script(std::cout);
  if (S.JECMD != 0) std::cout << "JECMD=" << S.JECMD << "\n" << std::flush;
}

}  // namespace

void journal_entry_program() {
  if (have_call_script()) {
    run_journal_entry_script();
    return_to_caller(kJournalEntry);
    return;
  }
  auto& sc = platform::screen();
  const Look& a = look();
  sc.clear(a.normal);
  fill(1, a.bar);
  centre(1, "Prima nota", a.bar);
  text(4, 3, "La prima nota e' un programma esterno: non fa parte di questo sistema.", a.normal);
  fill(25, a.bar);
  text(25, 2, "Un tasto qualsiasi ritorna", a.bar);
  int click_row = 0;
  wait_key(click_row);
  fill_journal_pages();
  return_to_caller(kJournalEntry);
}

void install_programs() {
  auto& t = program_table();
  t[kMenuProgram] = menu_program;
  t[kPrintManager] = VARDO3;
  t[kJournalEntry] = journal_entry_program;
  t[21] = VARDO21;
  t[25] = VARDO25;
  t[26] = VARDO26;
  t[27] = VARDO27;
  t[28] = VARDO28;
  t[29] = VARDO29;
  t[30] = VARDO30;
  t[31] = VARDO31;
  t[32] = VARDO32;
  t[33] = VARDO33;
  t[34] = VARDO34;
  t[35] = VARDO35;
  t[36] = VARDO36;
  t[37] = VARDO37;
  t[38] = VARDO38;
}

}  // namespace vardo
