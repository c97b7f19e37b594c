#include "programs/cflist/vardo25l.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/index/wtked108.hpp"
#include "library/screen/screentext.hpp"
#include "library/taxcodes/wtked036.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "platform/dosfile.hpp"
#include "programs/cflist/vardo25run.hpp"

namespace vardo::cflist {

// No list is printed yet: the run ends normally.
void LISTS() { state().SE = 0; }

namespace {

// A field of blanks and "0" only counts as blank.
bool blank_field(const std::string& f) { return f.find_first_not_of(" 0") == std::string::npos; }

}  // namespace

std::string TAXIDCHECK(const std::string& header) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  const std::string h = pad(header, 128);
  const char type = h[16];
  if (type == 'C') return "";
  const bool person = type == 'G' || type == 'P';
  const std::string vat = mid(h, 97, 11);
  std::string text;
  struct Field {
    long from, len, errcol;
    bool fiscal;
  };
  for (const Field& f : {Field{81, 16, 1, true}, Field{97, 11, 18, false}}) {
    const std::string value = mid(h, f.from, f.len);
    L.WMODE = 1;
    S.CURPOS = 0;
    L.WFIELD = value;
    if (blank_field(value)) {
      if (f.fiscal && R.LISTYEAR > "07") L.WMODE = -4;
      else if (!f.fiscal && !person) L.WMODE = -5;
    } else {
      L.WMASK.clear();
      L.WAUXInt = 0;
      WTKED634();
      const std::string v = ltrim(value);
      const std::string vv = ltrim(vat);
      const bool low_vat = val(vat) != 0 && !vv.empty() && vv[0] < '8';
      if ((v[0] == '8' || v[0] == '9') && type != 'G' && !low_vat) L.WMODE = -3;
    }
    if (type == 'P' && L.WMODE == -1) L.WMODE = -4;
    const long col = L.WMODE < -2 ? 1 : f.errcol;
    const bool error = S.CURPOS > 0 || (f.fiscal ? L.WMODE < -1 : L.WMODE != -1 && L.WMODE != 1);
    if (!error) continue;
    std::string e = f.fiscal ? "*cod.fis.errato*" : "*p.Iva err*";
    if (L.WMODE == -3) e = "*manca cod.\"G\" *";
    else if (L.WMODE == -4) e = "*manca cod.fisc*";
    else if (L.WMODE == -5) e = "*manca part.Iva*";
    if (text.empty()) text = space(28);
    mid_assign(text, col, e);
  }
  if (text.empty()) return text;
  ++R.TAXERRORS;
  return rtrim(text);
}

namespace {

namespace dosfile = platform::dosfile;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The compared value of an account record, empty when it takes no part:
// 11 characters, a digit at both ends, not all zeros.
std::string compared(const std::string& rec, long from, long len) {
  const std::string v = trim(mid(rec, from, len));
  if (v.size() != 11 || !is_digit(v.front()) || !is_digit(v.back()) || v == std::string(11, '0')) return "";
  return v;
}

}  // namespace

void VDODOP() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  if (R.VDODONE) return;
  R.VDODONE = true;
  const bool lines7 = L.WMODE == 7;
  const int src = lines7 ? 7 : 2;
  const long from = lines7 ? 97 : 81, len = lines7 ? 11 : 16;
  const int16_t outlen = lines7 ? 95 : 50;
  std::string letters;
  if (lines7) {
    letters = pad(L.WKEY, 4);
  } else {
    std::string r2;
    dosfile::get(2, 2, r2);
    r2 = pad(r2, 128);
    letters = {r2[79], r2[80], r2[84], r2[85]};
  }
  print_at(S.MSGROW + 1, S.MSGCOL > 0 ? S.MSGCOL : 1, "Controllo partite Iva doppie...", 15, 0);
  drop_work_file("RWVERDOP");
  // The side of an account: 1 customer (also when the letter is in both
  // ranges), 2 supplier, 0 neither.
  auto side_of = [&](const std::string& rec, std::string& key) {
    key.clear();
    if (rec[0] != 'C' || !(rec[1] < 'c') || (lines7 && rec[16] == 'C')) return;
    const char c = rec[8];
    const char side = c >= letters[0] && c <= letters[1] ? '1' : c >= letters[2] && c <= letters[3] ? '2' : '0';
    const std::string v = compared(rec, from, len);
    if (side != '0' && !v.empty()) key = side + v;
  };
  const long n = (dosfile::lof(src) + 64) / 128;
  std::string rec, key;
  bool fed = false;
  for (long r = 1; r <= n && r <= 32767; ++r) {
    dosfile::get(src, r, rec);
    rec = pad(rec, 128);
    side_of(rec, key);
    if (key.empty()) continue;
    L.WSKEY = space(6);
    WTKED036(key);
    L.WSREC = static_cast<int>(r);
    WTKED108();
    fed = true;
  }
  int out = 0;
  auto line_of = [&](const std::string& a) {
    std::string name = mid(a, 18, 32);
    const long slash = instr(name, "/");
    if (slash > 0) mid_assign(name, slash, space(name.size() - static_cast<size_t>(slash) + 1));
    if (!lines7) return mid(a, 86, 11) + " " + mid(a, 9, 5) + " " + name;
    std::string l = pad(mid(a, 9, 5) + " " + name, 67);
    return l + "**p.Iva uguale**" + " " + (a[85] >= 'A' ? mid(a, 97, 11) : mid(a, 86, 11));
  };
  auto write = [&](const std::string& l) { dosfile::put(out, dosfile::records(out) + 1, l); };
  std::string prevkey, first;
  bool firstdone = false, failed = false;
  while (fed) {
    L.WSREC = 0;
    WTKED108();
    if (L.WSREC == 0) break;
    if (failed) continue;
    dosfile::get(src, L.WSREC, rec);
    rec = pad(rec, 128);
    side_of(rec, key);
    if (key != prevkey) {
      prevkey = key;
      first = rec;
      firstdone = false;
      continue;
    }
    if (out == 0) {
      std::string name = "RWVERDOP";
      int16_t mode = 129, ch = 0, reclen = outlen;
      WTKED004(name, mode, ch, reclen);
      if (S.SE != 0) {
        failed = true;  // the check ends: the run goes on as if no duplicate existed
        S.SE = 0;
        continue;
      }
      out = ch;
    }
    if (!firstdone) {
      if (lines7) write("");
      write(line_of(first));
      firstdone = true;
    }
    write(line_of(rec));
  }
  if (out != 0) dosfile::close(out);
  print_at(S.MSGROW + 1, S.MSGCOL > 0 ? S.MSGCOL : 1, space(31), 15, 0);
}

}  // namespace vardo::cflist
