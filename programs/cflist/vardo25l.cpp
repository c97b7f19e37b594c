#include "programs/cflist/vardo25l.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked634.hpp"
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

}  // namespace vardo::cflist
