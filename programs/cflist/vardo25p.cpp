// The heading lines and the print line of the customer/supplier list: every
// line the program prints goes through PRINTLINE, which puts the headings in
// front of the first line of each page.
#include <cstdlib>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/xdate.hpp"
#include "library/print/wtked141.hpp"
#include "platform/bios.hpp"
#include "programs/cflist/vardo25run.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::cflist {
namespace {

constexpr const char* kNoDeclarant = "***Dati dell'esecutore non impostati**";

void put(std::string& line, long col, const std::string& text) { mid_assign(line, col, text); }

// Day, month and year as six digits. Adding 100 and keeping two digits saves the leading zero: 5
// gives 105 and so "05".
std::string today6() {
  const platform::bios::DateTime t = platform::bios::now();
  return right(number_text(t.day + 100), 2) + right(number_text(t.month + 100), 2) +
         right(number_text(t.year % 100 + 100), 2);
}

// Sends WLINE through the driver; SE its status.
void send(const std::string& text) {
  // Overwrites WLINE, so a caller that still needs its text must keep a copy. PRINTED is set
  // whatever status the driver returns.
  SharedState& S = state();
  lib().WLINE = text;
  S.PRTCMD = 0;
  WTKED141();
  run().PRINTED = true;
}

}  // namespace

void HEADINGS() {
  const Run& R = run();
  frame::FrameState& f = frame::frame();
  const std::string blank = space(R.WIDTH);
  f.HDR.assign(6, blank);
  const std::string sep = f.SHEETOUT ? std::string("\xa0") : std::string();
  const std::string name = R.DECLNAME.empty() ? std::string(kNoDeclarant) : R.DECLNAME;
  auto& H = f.HDR;
  if (R.TELKIND) {
    put(H[1], 9, left(name, 38));
    put(H[1], 48, "Cod.fis");
    put(H[1], 56, R.DECLFISC + sep);
    put(H[2], 9, "Preparazione file telematico");
    put(H[2], 48, "Data");
    put(H[2], 56, SHOWDATE(today6()) + sep);
    put(H[3], 9, "dell'Elenco Clienti-Fornitori");
    put(H[3], 48, "Ora");
    put(H[3], 56, left(platform::bios::time_text(), 5) + sep);
    H[4] = string_of(80, '-');
    put(H[4], 9, "Lista di controllo");
    return;
  }
  const bool n = R.KIND == 'N';
  // Two-digit years above "50" belong to the 1900s: "98" gives 1998, "07" gives 2007.
  const std::string year = R.LISTYEAR.size() == 2 ? (R.LISTYEAR > "50" ? "19" : "20") + R.LISTYEAR : R.LISTYEAR;
  put(H[1], 7, left(name, 32));
  put(H[2], 7, "Elenco Clienti/Fornitori " + year);
  put(H[2], 49, n ? "   Fatture" : "Fatture");
  const char* title = R.KIND == 'L' ? "Totali fatturato per conto"
                      : R.KIND == 'M' ? "Riepilogo totali per causale"
                                      : "Dettaglio fatture per conto";
  put(H[3], 7, title);
  put(H[3], n ? 50 : 47, "  Clienti");
  put(H[4], 1, "Conto Descrizione" + string_of(21, '-'));
  if (n) {
    put(H[4], 40, "VoPaRi------importo---------iva--");
    if (f.SHEETOUT)
      put(H[4], 40, "--num.");
    else
      put(H[4], 73, "Cod.fiscale --Part.Iva-");
  } else {
    put(H[4], 40, "--num.---importo------iva--");
    put(H[4], 68, "--Codice fiscale --Part.Iva-");
  }
}

// Expects the text in WLINE and leaves it blank. Kind "T" prints nothing and reports success.
void PRINTLINE() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const Run& R = run();
  frame::FrameState& f = frame::frame();
  if (R.KIND != 'T') {
    S.SE = 101;
    S.SHOWN = 101;
    // The headings are sent through WLINE too, so the caller's line is saved first.
    const std::string line = L.WLINE;
    bool stopped = false;
    if (f.LINECNT >= f.BODYLEN) {
      if (f.HDR.size() < 6) f.HDR.resize(6);
      for (size_t i = 0; i < 6 && !stopped; ++i) {
        const std::string h = rtrim(f.HDR[i]);
        if (h.empty()) continue;
        // Line 0 carries only the page feed: it is sent without a line advance.
        send(i == 0 ? h : h + "\r");
        stopped = S.SE > 101;
      }
      if (!stopped) {
        if (!f.HEADDONE) {
          f.HDR[0] = "\x0c" + f.HDR[0];
          f.HEADDONE = true;
        }
        f.LINECNT = 0;
      }
    }
    if (!stopped) {
      send(string_of(f.GAPBEFORE, '\r') + rtrim(line) + string_of(f.GAPAFTER, '\r'));
      // The absolute value undoes the negative count with which a caller keeps a line on the
      // current page. Heading lines are not counted, as the count restarts at 0 after them.
      f.LINECNT = static_cast<int16_t>(std::abs(f.LINECNT) + f.GAPBEFORE + f.GAPAFTER);
    }
    // The gaps hold for one line: the next has no empty line before it and one advance after it
    // unless the caller sets them again.
    f.GAPAFTER = 1;
    f.GAPBEFORE = 0;
  } else {
    S.SE = 0;
  }
  // Statuses up to 101 count as success and become 0, so callers need to test only for values
  // above 101.
  if (S.SE <= 101) S.SE = 0;
  S.SHOWN = 0;
  L.WLINE = space(R.WIDTH);
}

}  // namespace vardo::cflist
