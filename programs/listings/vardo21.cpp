// Sections: the run's state and the options; the firm data and the heading
// builder; the line writer; print 1 (book headings); print 2 (address
// labels); print 3 (payment codes and notes); print 4 (rounding
// corrections); the program.
#include "programs/listings/vardo21.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stq.hpp"
#include "library/format/stz.hpp"
#include "library/format/xdate.hpp"
#include "library/index/vdogtd.hpp"
#include "library/index/wtked106.hpp"
#include "library/print/wtked141.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "library/taxcodes/wtked024.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/listings/wtked039.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kTable = 3;  // VARDOTAB (print 3) or ARCOG.BIL (print 4)

struct Run {
  int kind = 1;          // the print: 1-4, 0 for the remainders that print nothing
  bool printed = false;  // a line went out
  // The firm of the headings.
  std::string code, name, address, town, vat;
};

Run g;
std::function<void()> g_balance = [] { VDOBIL(); };
ModuleReset reset_vardo21{"VARDO21", [] { g = Run{}; }};

// An option of the print's parameter record, `offset` characters after its start.
std::string option(long offset, long len) {
  const SharedState& S = state();
  return mid(S.CA, S.P21 + offset, len);
}
// Its value; letters and blanks read as 0.
int option_value(long offset, long len) { return static_cast<int>(val(option(offset, len))); }

std::string today() { return SHOWDATE(left(TIMESTAMP(), 6)); }

// --- the firm data and the heading builder -------------------------------------------------

void firm_data() {
  const std::string& r = frame::frame().FIRMREC;
  g.code = mid(r, 1, 3) + "." + mid(r, 4, 3);
  std::string t = mid(r, 110, 72);
  const long s1 = instr(t, "/");
  const long s2 = s1 > 0 ? instr(s1 + 1, t, "/") : 0;
  // Postal code and town apart: a blank after the five digits that run into the town.
  if (s2 > 0 && std::isdigit(static_cast<unsigned char>(char_at(t, s2 + 5))) && char_at(t, s2 + 6) != ' ' &&
      char_at(t, s2 + 6) != '\0')
    t = left(t, s2 + 5) + " " + mid(t, s2 + 6);
  if (s1 == 0) {
    g.name = left(t, 40);
  } else {
    g.name = left(t, s1 - 1);
    g.address = s2 > 0 ? mid(t, s1 + 1, s2 - s1 - 1) : mid(t, s1 + 1);
    if (s2 > 0) g.town = mid(t, s2 + 1);
  }
  const std::string vat = mid(r, 187, 11);
  g.vat = vat > "00000000000" ? pad(vat, 11) : space(11);
}

const char* regime_text(int regime) {
  if (regime == 0) return "Ordinaria";
  if (regime == 1 || regime == 2) return "Semplificata";
  if (regime >= 3 && regime <= 6) return "Professionista";
  return "";
}

// HDR 0 to `lines`, each `width` blanks, line 0 empty, filled for prints 3 and 4.
void build_headings(int lines, long width) {
  std::vector<std::string>& h = frame::frame().HDR;
  h.assign(static_cast<size_t>(lines) + 1, space(width));
  h[0].clear();
  if (g.kind == 3) {
    mid_assign(h[1], 6, "TABELLA CODICI TIPO PAGAMENTO E SCADENZA");
    mid_assign(h[1], 60, today());
    mid_assign(h[3], 6, "Cod.  Significato");
    h[4] = space(5) + string_of(width - 5, '-');
  } else if (g.kind == 4) {
    mid_assign(h[1], 1, g.code);
    mid_assign(h[1], 10, g.name);
    const std::string r = std::string(" ") + regime_text(state().REGIME);
    mid_assign(h[1], width - static_cast<long>(r.size()) + 1, r);
    mid_assign(h[2], 10, "Conversione Lire-Euro: distinta delle");
    if (char_at(frame::frame().FIRMREC, 365) == 'L') mid_assign(h[2], 22, "Euro-Lire");
    mid_assign(h[2], 48, "correzioni");
    mid_assign(h[2], 71, today());
    mid_assign(h[3], 10, "di arrotondamento da registrare in Primanota");
    mid_assign(h[3], 73, "pag.");
    h[4] = string_of(width, '-');
  }
}

// --- the line writer -------------------------------------------------------------------------

// One line through the page-break writer, followed by `after` line ends;
// false when the driver stopped.
bool send(const std::string& line, int after = 1) {
  frame::FrameState& f = frame::frame();
  lib().WLINE = line;
  f.GAPAFTER = static_cast<int16_t>(after);
  frame::PAGEBREAK();
  g.printed = true;
  // Prints 1 and 2 have no frame headings: their first line is the first page done.
  if (g.kind <= 2) f.HEADDONE = true;
  return state().SE <= 101;
}

// One line straight to the driver, never starting a page.
bool send_unbroken(const std::string& line) {
  SharedState& S = state();
  lib().WLINE = line + "\r";
  if (S.SE < 100) S.SE = 101;
  S.PRTCMD = 0;
  WTKED141();
  ++frame::frame().LINECNT;
  g.printed = true;
  return S.SE <= 101;
}

// --- print 1: book headings ------------------------------------------------------------------

// The page number n at the end of the line: below the year 1950 five
// blank-filled digits over the last six columns, else year/nn right-aligned
// with a letter just before it blanked.
void page_number(std::string& line, int year, int n) {
  const long w = static_cast<long>(line.size());
  if (year < 1950) {
    mid_assign(line, w - 5, " " + STZ(n, 305));
    return;
  }
  std::string nn = number_text(n);
  if (nn.size() < 2) nn = "0" + nn;
  const std::string t = number_text(year) + "/" + nn;
  const long at = w - static_cast<long>(t.size()) + 1;
  mid_assign(line, at, t);
  if (at > 1 && std::isalpha(static_cast<unsigned char>(char_at(line, at - 1)))) mid_assign(line, at - 1, " ");
}

void book_headings() {
  frame::FrameState& f = frame::frame();
  // No frame headings: none built; the first line makes the first page done.
  f.HDR.clear();
  const int year = option_value(0, 5), pages = option_value(7, 5), first = option_value(15, 5);
  const bool wide = option(23, 1) == "L", compressed = option(61, 1) == "C";
  std::string title = ltrim(option(29, 31));
  if (title.empty())
    title = state().REGIME == 5 ? "REGISTRO CRONOLOGICO INTEGRATO *" : "REGISTRO UNICO CONTABILITA'*";
  const std::string one = rtrim(g.name) + "-" + rtrim(g.address) + "-" + rtrim(g.town);
  std::string two = "p.Iva " + g.vat + " *" + space(33);
  mid_assign(two, 21, left(title, 32));
  const long width = wide || compressed ? 128 : 80;
  const std::vector<std::string> data =
      wide || compressed ? std::vector<std::string>{one + "-" + two} : std::vector<std::string>{one, two};
  const bool single = data.size() == 1;
  for (int p = 0; p < pages; ++p) {
    for (size_t i = 0; i < data.size(); ++i) {
      std::string line = pad(data[i], width);
      if (i == 0) page_number(line, year, first + p);
      if (wide && compressed) line = "\x0f" + line + "\x12" + space(55);
      if (i == 0) {
        f.LINECNT = 0;
        if (p > 0 && !single) line = "\x0c" + line;
      }
      if (single) line += "\x0c";
      if (!send(line, single ? 0 : 1)) return;
    }
  }
}

// --- print 2: address labels -----------------------------------------------------------------

struct Labels {
  int across = 1, height = 0, width = 0, top = 0, left_margin = 0, rows = 0;
  int first_line = 1;
  std::vector<std::string> lines = std::vector<std::string>(6);  // 1-5 used
  int sheet_row = 0, sheets = 0;
};

// The sort key of a general-archive record: the first eight letters of its name.
std::string name_key(const std::string& rec) {
  std::string key;
  for (const char c : mid(rec, 18, 63)) {
    if (c == '/') break;
    if (c >= 'A' && c <= 'Z') key += c;
    if (key.size() == 8) break;
  }
  return pad(key, 8);
}

bool print_row(Labels& b) {
  frame::frame().LINECNT = 0;
  const bool sheet_start = b.sheet_row == 0;
  for (int i = b.first_line; i <= 5; ++i) {
    std::string line = rtrim(b.lines[static_cast<size_t>(i)]);
    if (i <= 4) line = space(std::max(0, b.left_margin - 1)) + line;
    if (i == b.first_line && sheet_start) {
      line = string_of(std::max(0, b.top - 1), '\r') + line;
      if (b.sheets > 0) line = "\x0c" + line;
    }
    if (!send(line)) return false;
  }
  if (++b.sheet_row == b.rows) {
    b.sheet_row = 0;
    ++b.sheets;
  }
  const long w = static_cast<long>(b.across) * b.width;
  for (int i = 2; i <= 4; ++i) b.lines[static_cast<size_t>(i)] = space(w);
  return true;
}

void labels() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  f.HDR.clear();
  Labels b;
  const std::string from = option(0, 5), to = option(8, 5);
  b.across = std::max(1, option_value(16, 1));
  b.height = static_cast<int>(fix(val(option(24, 3)) * 6 / 25.4 + 0.5));
  const double pitch = f.DENSITY == 'C' ? 1.47 : f.LASEROUT ? 2.44 : 2.53;
  b.width = static_cast<int>(fix(val(option(28, 3)) / pitch + 0.5));
  if (b.across == 1) b.width = 32;
  b.top = option_value(32, 1);
  b.left_margin = option_value(43, 1);
  b.rows = option_value(65, 2);
  b.first_line = b.height >= 5 ? 1 : 2;
  const long w = static_cast<long>(b.across) * b.width;
  b.lines[1] = space(w);
  for (int k = 0; k < b.across; ++k) mid_assign(b.lines[1], static_cast<long>(k) * b.width + 1, "Spett.");
  for (int i = 2; i <= 4; ++i) b.lines[static_cast<size_t>(i)] = space(w);
  // A label under four lines high takes four: no negative count of line feeds.
  b.lines[5] = string_of(std::max(0, b.first_line + b.height - 6), '\r');

  const int se = S.SE;
  S.MSG = "Preparazione indirizzi in corso...";
  WTKED100();
  S.SE = se;
  L.WSREC = -5000;
  L.WSKEY.clear();
  WTKED106();
  const long records = dosfile::lof(2) / 128;
  std::string rec;
  for (long r = 1; r <= records; ++r) {
    if (r % 32 == 0) print_at(1, 75, pad(number_text(static_cast<double>(r)), 6), 7, 0);
    if (firmfiles::take_esc()) {
      S.SE = 103;
      L.WMASK = "*" + L.P4 + " Stampa interrotta";
      return;
    }
    dosfile::get(2, r, rec);
    const std::string code = mid(rec, 9, 5);
    if (char_at(rec, 1) != 'C' || !(char_at(rec, 2) < 'c') || code < from || code > to) continue;
    L.WSREC = static_cast<int>(r);
    L.WSKEY = name_key(rec);
    WTKED106();
  }
  int in_row = 0, count = 0;
  for (;;) {
    L.WSREC = 0;
    WTKED106();
    if (L.WSREC == 0) break;
    if (in_row == b.across) {
      if (!print_row(b)) return;
      in_row = 0;
    }
    dosfile::get(2, L.WSREC, rec);
    AddressParts parts{};
    parts[0] = mid(rec, 18, 63);
    WTKED024(std::max(0, b.width - 1), parts);
    // Each part within its own label: a long name never runs into the next one.
    for (int j = 1; j <= 3; ++j)
      mid_assign(b.lines[static_cast<size_t>(j) + 1], static_cast<long>(in_row) * b.width + 1,
                 left(parts[static_cast<size_t>(j)], b.width));
    ++in_row;
    ++count;
  }
  if (in_row > 0) {
    const long used = static_cast<long>(in_row) * b.width;
    mid_assign(b.lines[1], used + 1, space(w - used));
    if (!print_row(b)) return;
  }
  if (count > 0) L.P4 = str(count) + " " + "INDIRIZZI";
}

// --- print 3: payment codes and notes ----------------------------------------------------------

void payment_codes() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  build_headings(4, 67);
  f.BODYLEN = static_cast<int16_t>(f.pagelen - 9);
  f.LINECNT = f.BODYLEN;
  int channel = kTable;
  if (!firmfiles::open(S.DATADIR + "VARDOTAB", 10, channel, 80)) frame::refuse("*Tabella causali non disponibile");
  S.SE = 101;
  const long size = dosfile::lof(kTable);
  bool in_block = false;
  char previous = '\0';
  std::string rec;
  for (long r = 1; (r - 1) * 80 < size; ++r) {
    dosfile::get(kTable, r, rec);
    if (char_at(rec, 9) != 'P') {
      if (in_block) break;
      continue;
    }
    in_block = true;
    const std::string code = mid(rec, 10, 2);
    if (char_at(code, 1) != previous && !send(std::string())) return;
    previous = char_at(code, 1);
    if (!send(space(5) + code + "  " + rtrim(mid(rec, 37)))) return;
  }
  // A table without payment codes still shows its headings.
  if (!g.printed && !send(std::string())) return;
  // The notes: section 3 of VARDOPR0, a line a call.
  int section = 3;
  std::string file = S.DATADIR + "VARDOPR0";
  do {
    WTKED039(section, file);
    if (S.SE == 103) return;
    std::string line = L.WLINE;
    const bool last = section == 0;
    if (last && line.empty()) break;  // nothing (more) in the section
    const bool eject = !line.empty() && line.back() == '\x0c';
    if (eject && last) line.pop_back();
    if (!send(line, eject && !last ? 0 : 1)) return;
  } while (section != 0);
}

// --- print 4: rounding corrections -------------------------------------------------------------

struct Corrections {
  bool lire = false;        // the firm keeps its accounts in Lire
  std::string picture;      // of the amounts
  std::string header;       // record 1 of ARCOG.BIL
  std::string account;      // the rounding account of the registrations
  bool first = true;        // no correction printed yet
  double zeroing = 0, squaring = 0, all = 0;
  int count = 0;
};

// The instructions before the first correction and the heading lines 4-6
// that stay from then on; false when the driver stopped.
bool open_instructions(Corrections& c) {
  frame::FrameState& f = frame::frame();
  const std::string& h = c.header;
  if (trim(mid(h, 129, 9)) != "") {
    if (!send("") || !send(" Nel Piano dei conti  :") ||
        !send(space(22) + "--conto-mas-g-descrizione-----------------"))
      return false;
    if (char_at(h, 129) != ' ' && !send("-aprire il Supermastro:       " + mid(h, 129, 1) + "__   " + "CONTI D'ORDINE"))
      return false;
    if (char_at(h, 130) != ' ' &&
        !send("-aprire il Mastro     :       " + mid(h, 130, 3) + "   " + "ARROTONDAMENTI EURO"))
      return false;
    if (char_at(h, 133) != ' ') {
      const std::string group = char_at(h, 139) != ' ' ? mid(h, 139, 3) : mid(h, 130, 3);
      if (!send("-aprire il Conto      : " + mid(h, 133, 5) + " " + group + " D " + "DIFFERENZE DI ARROTONDAMENTO"))
        return false;
    }
  }
  c.account = char_at(h, 142) != ' ' ? mid(h, 142, 5) : char_at(h, 133) != ' ' ? mid(h, 133, 5) : "c/dif";
  if (!send("") || !send(" " + c.account + " = Conto DIFFERENZE DI ARROTONDAMENTO", 3)) return false;
  f.LINECNT = static_cast<int16_t>(f.LINECNT - 2);
  std::vector<std::string>& hdr = f.HDR;
  hdr.resize(7, space(78));
  mid_assign(hdr[4], 25, "conto-conto");
  hdr[5] = "causale" + space(17) + "dare  avere    importo  " + "Correzione arrotondamento per:";
  hdr[6] = string_of(78, '-');
  return send(hdr[4]) && send(hdr[5]) && send(hdr[6]);
}

// One registration; false when the driver stopped.
bool correction(Corrections& c, const std::string& rec) {
  const char marker = char_at(rec, c.lire ? 128 : 127);
  const bool zeroing = marker == '<' || marker == '>';
  const bool squaring = marker == '\xae' || marker == '\xaf';  // "«" "»"
  if (!zeroing && !squaring) return true;
  if (c.first) {
    c.first = false;
    if (!open_instructions(c)) return false;
  }
  double v = val(mid(rec, c.lire ? 153 : 157, 4));
  c.all += v;
  (zeroing ? c.zeroing : c.squaring) += v;
  std::string debit = mid(rec, 9, 5), credit = c.account;
  if (v < 0) {
    v = -v;
    std::swap(debit, credit);
  }
  std::string line = space(78);
  mid_assign(line, 1, "  249");
  mid_assign(line, 25, debit + " " + credit);
  mid_assign(line, 38, STQ(v, c.picture));
  mid_assign(line, 49, zeroing ? "azzeramento conto" : "quadratura Economico/Patrimon.");
  ++c.count;
  return send(line);
}

void corrections() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  frame::FrameState& f = frame::frame();
  Corrections c;
  const std::string& firm = f.FIRMREC;
  c.lire = char_at(firm, 365) == 'L';
  c.picture = c.lire ? "Z.ZZZ.ZZ9" : "ZZ.ZZ9,99";
  build_headings(4, 78);

  // The balance of the fiscal year, on a copy of the firm status record.
  const std::string from = char_at(firm, 91) >= '0' ? mid(firm, 86, 6) : "0101" + mid(firm, 16, 2);
  const std::string to = char_at(firm, 97) >= '0' ? mid(firm, 92, 6) : "3112" + mid(firm, 22, 2);
  std::string copy = pad(firm, 366);
  mid_assign(copy, 12, from);
  mid_assign(copy, 86, from + to);
  L.WROW = copy;
  S.MSG = "Calcolo correzioni di arrotondamento in Euro";
  if (c.lire) mid_assign(S.MSG, 41, "Lire");
  L.WSKEY = space(5);
  L.WMODE = 0;
  g_balance();
  const int status = S.SE;
  L.P4 = "CORREZIONI";
  if (!L.WSKEY.empty()) print_at(1, 81 - static_cast<int>(L.WSKEY.size()), space(static_cast<long>(L.WSKEY.size())), 7, 0);
  if (status == 103) frame::refuse("*Stampa interrotta");
  if (status != 0) frame::refuse("*Calcolo correzioni arrotondamento impossibile");
  S.SE = 101;

  int channel = kTable;
  if (!firmfiles::open(S.FIRMDIR + "ARCOG.BIL", 120, channel, 160) || dosfile::lof(kTable) <= 480)
    frame::refuse("*File ARCOG.BIL non accessibile");
  S.SE = 101;
  std::string rec;
  for (int i = 1; i <= S.KEYN; ++i) {
    const int r = cvi(mid(DE(i), 5, 2));
    if (r < 1) continue;
    dosfile::get(kTable, r, rec);
    if (r == 1 && char_at(rec, 1) == 'A') {
      c.header = rec;
      continue;
    }
    if (char_at(rec, 1) != 'C' || !(char_at(rec, 2) < 'c')) continue;
    if (trim(mid(rec, c.lire ? 153 : 157, 4)).empty()) continue;
    if (!correction(c, rec)) return;
  }
  if (!send("")) return;
  if (c.count == 0) {
    send("Non e' richiesta alcuna registrazione di correzione");
    return;
  }
  std::string total = "Saldo di tutte le registrazioni      " + STQ(c.all, c.picture);
  total = pad(total, 48) + "Totale N." + str(c.count) + " registrazioni";
  if (send_unbroken("Saldo reg.di azzeramento conto       " + STQ(c.zeroing, c.picture)) &&
      send_unbroken("Saldo reg.di quadratura Econ./Patrim." + STQ(c.squaring, c.picture)))
    send_unbroken(total);
}

// --- the program -------------------------------------------------------------------------------

// The end of run's own part: the table file closed, the outcome of a print
// that printed nothing.
void closing() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  firmfiles::close(kTable);
  if (!S.MSG.empty()) {
    L.WMASK = S.MSG;
    S.MSG.clear();
    S.SE = 102;
    return;
  }
  if (!g.printed && S.SE != 102 && S.SE != 103) {
    L.WMASK = L.P4 + "*Nulla da stampare";
    // Nothing to preview nor to file: the outcome is the message.
    frame::frame().VIEWOUT = false;
    frame::frame().FILEOUT = false;
  }
}

}  // namespace

void set_vardo21_balance(std::function<void()> run) { g_balance = std::move(run); }

void VARDO21() {
  SharedState& S = state();
  g = Run{};
  const int r = std::abs(S.PRTCODE) % 100;
  g.kind = r >= 1 && r <= 4 ? r : r >= 5 && r <= 8 ? 0 : 1;
  frame::Hooks hooks;
  hooks.report = [] {
    static const char* const names[] = {"", "INT-BOLLATO", "INDIRIZZI", "CODICI-SCAD", "CORREZIONI"};
    lib().P4 = names[g.kind];
    lib().WOUT = "01" + right(str(state().PAGELEN), 2);
  };
  hooks.closing = [] { closing(); };
  frame::frame_start(21, hooks);
  firm_data();
  switch (g.kind) {
    case 1: book_headings(); break;
    case 2: labels(); break;
    case 3: payment_codes(); break;
    case 4: corrections(); break;
    default: break;
  }
  frame::frame_end();
}

}  // namespace vardo
