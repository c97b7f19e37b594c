#include "suite/standins.hpp"

#include "suite/dispatcher.hpp"

#include <algorithm>
#include <map>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/vardotab.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked023.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"
#include "programs/printmgr/vardo3.hpp"

namespace vardo {
namespace {

using platform::Screen;
namespace dosfile = platform::dosfile;

// The stand-in is outside the system: its choices last for the whole run.
MenuOptions g_options;
bool g_firm_pending = false;  // a firm named on the command line, not opened yet
bool g_handed_over = false;   // a command-line run has started program 3
size_t g_selected = 0;

constexpr uint8_t kNormal = 0x1F;     // white on blue
constexpr uint8_t kTitle = 0x1E;      // yellow on blue
constexpr uint8_t kBar = 0x70;        // black on grey
constexpr uint8_t kSelected = 0x3F;   // white on cyan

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

std::array<std::string, 3> read_header(const std::string& dos) {
  std::array<std::string, 3> h;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, dos, dosfile::Mode::Random, kArchiveRecord);
  guard.own(ch);
  for (int r = 0; r < 3; ++r) dosfile::get(ch, r + 1, h[r]);
  return h;
}

std::string firm_name(const std::string& status) {
  std::string n = mid(status, 110, 40);
  if (long p = instr(n, "/")) n = left(n, p - 1);
  return rtrim(n);
}

int full_year(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

[[noreturn]] void stop(const std::string& why) { end_suite(1, why); }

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
  if (!platform::dospath::file_exists(file)) stop("Tabella delle causali " + file + " mancante");
  int ch = dosfile::freefile();
  dosfile::open(ch, file, dosfile::Mode::Random, 80);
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
    stop("Archivio generale " + firmdir + " troppo grande per l'indice dei conti");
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
  g_firm_pending = !o.firm.empty();
  g_handed_over = false;
}

std::vector<FirmYear> list_firm_years() {
  std::string cod = data_dir() + "VARDOCOD";
  std::vector<FirmYear> out;
  try {
    if (!platform::dospath::file_exists(cod)) stop("Tabella delle ditte " + cod + " mancante: installazione incompleta");
    int ch = dosfile::freefile();
    dosfile::open(ch, cod, dosfile::Mode::Random, 20);
    long n = dosfile::records(ch);
    std::vector<std::string> recs;
    for (long r = 1; r <= n; ++r) {
      std::string rec;
      dosfile::get(ch, r, rec);
      recs.push_back(rec);
    }
    dosfile::close(ch);
    for (const auto& rec : recs) {
      std::string code = left(rec, 6);
      if (trim(code).empty() || rec[0] == '\0') continue;
      FirmYear base;
      base.code = code;
      base.folder = mid(rec, 7, 5);
      base.regime = static_cast<int>(val(mid(rec, 12, 1)));
      std::string e = "C:RSE" + base.folder + "\\";
      if (platform::dospath::file_exists(e + "ARCOG")) {
        FirmYear f = base;
        f.current = true;
        std::string st = status_from_header(code, read_header(e + "ARCOG"));
        f.year = full_year(static_cast<int>(val(mid(st, 90, 2))));
        f.name = firm_name(st);
        out.push_back(f);
      }
      std::string p = "C:RSP" + base.folder + "\\";
      std::vector<std::string> names;
      try {
        names = platform::dospath::folder_files(p);
      } catch (const platform::RuntimeError&) {
      }
      std::vector<FirmYear> past;
      for (const auto& nm : names) {
        std::string u = ucase(nm);
        if (u.size() != 8 || left(u, 6) != "ARCOG." || !isdigit(static_cast<unsigned char>(u[6])) ||
            !isdigit(static_cast<unsigned char>(u[7])))
          continue;
        FirmYear f = base;
        f.current = false;
        f.ext = "." + right(u, 2);
        f.year = full_year(static_cast<int>(val(right(u, 2))));
        f.name = firm_name(status_from_header(code, read_header(p + u)));
        past.push_back(f);
      }
      std::sort(past.begin(), past.end(), [](const FirmYear& a, const FirmYear& b) { return a.year > b.year; });
      out.insert(out.end(), past.begin(), past.end());
    }
  } catch (const platform::RuntimeError& e) {
    stop(std::string("Tabella delle ditte illeggibile: ") + e.what());
  }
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
    if (!platform::dospath::file_exists(par)) stop("File dei parametri " + par + " mancante");
    if (!platform::dospath::file_exists(arcog)) stop("Archivio generale " + arcog + " mancante");
    if (!platform::dospath::file_exists(incog)) stop("Prima nota " + incog + " mancante");
    // Loaded through the parameter-file procedure, so that it keeps the snapshot
    // against which the print manager's later writes are merged.
    lib().WMODE = -1;
    WTKED023(ca);
    lib().WMODE = 0;
    if (state().SE == 62) stop("File dei parametri " + par + " vuoto o danneggiato");
    if (state().SE != 0) stop("File dei parametri " + par + " illeggibile (Err=" + std::to_string(state().SE) + ")");
    state().SE = 0;
    header = read_header(arcog);
    tables = read_suite_tables(status_from_header(f.code, header));
  } catch (const platform::RuntimeError& e) {
    stop(std::string("Archivi della ditta illeggibili: ") + e.what());
  }
  dosfile::close(1);
  dosfile::close(2);
  drop_account_index();
  try {
    dosfile::open(1, incog, dosfile::Mode::Random, kArchiveRecord);
    dosfile::open(2, arcog, dosfile::Mode::Random, kArchiveRecord);
  } catch (const platform::RuntimeError& e) {
    dosfile::close(1);
    stop(std::string("Archivi della ditta non apribili: ") + e.what());
  }
  try {
    build_account_index(firmdir);
  } catch (const platform::RuntimeError& e) {
    dosfile::close(kIndexChannel);
    dosfile::close(1);
    dosfile::close(2);
    stop(std::string("Indice dei conti non costruibile: ") + e.what());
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
}

void menu_program() {
  SharedState& S = state();
  // Back from a print that the command line asked for: the run is over.
  if (g_handed_over && g_options.prtcode != 0) end_suite(0);
  std::vector<FirmYear> firms = list_firm_years();
  if (firms.empty()) stop("Nessuna ditta nella tabella delle ditte");
  if (g_firm_pending) {
    g_firm_pending = false;
    auto it = std::find_if(firms.begin(), firms.end(), [](const FirmYear& f) {
      return trim(f.code) == trim(g_options.firm) && (g_options.year == 0 ? f.current : f.year == g_options.year);
    });
    if (it == firms.end())
      stop("Ditta " + g_options.firm + (g_options.year ? " anno " + std::to_string(g_options.year) : "") +
           " non trovata");
    open_firm(*it);
    g_handed_over = true;
    switch_program(kPrintManager);
  }
  std::string incoming = S.MSG;
  if (g_selected >= firms.size()) g_selected = 0;
  const int first_row = 4, rows = 19;
  for (;;) {
    auto& sc = platform::screen();
    sc.clear(kNormal);
    fill(1, kBar);
    centre(1, "VARDO - Scelta della ditta e dell'anno", kBar);
    text(3, 3, "Ditta   Anno  Archivio  Ragione sociale", kTitle);
    size_t top = g_selected >= static_cast<size_t>(rows) ? g_selected - rows + 1 : 0;
    for (int i = 0; i < rows && top + i < firms.size(); ++i) {
      const FirmYear& f = firms[top + i];
      std::string line = "  " + pad(f.code, 6) + "  " + std::to_string(f.year) + "  " +
                         pad(f.current ? "corrente" : "storico", 8) + "  " + pad(f.name, 50);
      uint8_t a = top + i == g_selected ? kSelected : kNormal;
      text(first_row + i, 1, pad(line, 80), a);
    }
    if (!incoming.empty()) text(23, 3, left(incoming, 76), kTitle);
    fill(25, kBar);
    text(25, 2, "\x18\x19 scegli   Invio apre la ditta   Esc esce", kBar);
    sc.cursor_visible = false;
    int click_row = 0;
    platform::BiosKey k = wait_key(click_row);
    if (k.scan == 0xFF) {
      size_t idx = top + static_cast<size_t>(click_row - first_row);
      if (click_row >= first_row && click_row < first_row + rows && idx < firms.size()) {
        g_selected = idx;
        k = platform::BiosKey{13, 0x1C, 0};
      } else {
        continue;
      }
    }
    if (k.ch == 27) end_suite(0);
    if (k.ch == 0 && k.scan == 0x48 && g_selected > 0) --g_selected;
    if (k.ch == 0 && k.scan == 0x50 && g_selected + 1 < firms.size()) ++g_selected;
    if (k.ch == 0 && k.scan == 0x47) g_selected = 0;
    if (k.ch == 0 && k.scan == 0x4F) g_selected = firms.size() - 1;
    if (k.ch == 13) {
      sc.cursor_visible = true;
      open_firm(firms[g_selected]);
      switch_program(kPrintManager);
    }
  }
}

void print_manager_placeholder() {
  SharedState& S = state();
  auto& sc = platform::screen();
  const std::string& firm = current_firm_record();
  sc.clear(kNormal);
  fill(1, kBar);
  centre(1, "Gestione stampe", kBar);
  text(3, 3, "Ditta:     " + left(firm, 6) + "  " + firm_name(firm), kNormal);
  std::string yy = mid(firm, 90, 2);
  text(4, 3, "Anno:      " + std::to_string(full_year(static_cast<int>(val(yy)))) + "  (" + S.FIRMDIR +
                 (S.YEAREXT.empty() ? "" : " " + S.YEAREXT) + ")", kNormal);
  text(5, 3, "Stampa:    " + std::to_string(S.PRTCODE), kNormal);
  text(6, 3, "Messaggio: " + left(S.MSG, 60), kNormal);
  text(8, 3, "Il menu delle stampe non e' ancora disponibile.", kTitle);
  fill(25, kBar);
  text(25, 2, "Esc ritorna al menu", kBar);
  int click_row = 0;
  for (;;) {
    platform::BiosKey k = wait_key(click_row);
    if (k.ch == 27) break;
  }
  S.MSG.clear();
  return_to_caller(kPrintManager);
}

void journal_entry_program() {
  auto& sc = platform::screen();
  sc.clear(kNormal);
  fill(1, kBar);
  centre(1, "Prima nota", kBar);
  text(4, 3, "La prima nota e' un programma esterno: non fa parte di questo sistema.", kNormal);
  fill(25, kBar);
  text(25, 2, "Un tasto qualsiasi ritorna", kBar);
  int click_row = 0;
  wait_key(click_row);
  return_to_caller(kJournalEntry);
}

void install_programs() {
  auto& t = program_table();
  t[kMenuProgram] = menu_program;
  t[kPrintManager] = VARDO3;
  t[kJournalEntry] = journal_entry_program;
}

}  // namespace vardo
