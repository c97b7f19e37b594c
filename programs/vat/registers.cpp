// Sections: the scan of one row; the register key and line; the headings
// and totals; the listing (scan, sort, print loop).
#include "programs/vat/registers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stq.hpp"
#include "library/format/xdate.hpp"
#include "accounting/journal/wtkedffr.hpp"
#include "library/index/vdogtd.hpp"
#include "library/money/vdoeur.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "programs/books/books.hpp"
#include "programs/books/sortrun.hpp"
#include "programs/frame/frame.hpp"
#include "programs/vat/recap.hpp"
#include "programs/vat/recompute.hpp"
#include "programs/vat/vardo35.hpp"

namespace vardo::vat {
namespace {

namespace dosfile = platform::dosfile;
using std::string;

// What one listing run keeps between its rows.
struct Listing {
  bool pagrig = true;
  bool out_of_order = false;
  string prev_order;           // registration date key of the row offered last
  bool order_checked = true;   // the order check still runs
  string prev_regkey;          // register key of the current line
  string line_row;             // the current line's row
  string line_key;             // and its register key
  bool line_deferred = false;  // and whether it is a deferred invoice
  double line_forfait = 0;     // and the forfait VAT the recap computed for it
  bool have_line = false;
  string reg_code;             // first three characters of the running register key
  bool registers_started = false;
  double split = 0;            // the register's split-payment or reverse-charge VAT
  bool split_seen = false;     // a "G" row whose VAT field holds digits
  string split_code;           // the code of the last such row
  Pair business;               // sales taken out of the volume of business
  string deferred_invoice;     // invoice (23-34) of the last "<" row
  // Used goods: the register's totals and the invoice open in register 7.
  double used_sales = 0;       // used-goods sales (65 of the total line)
  double used_margin = 0;      // margins (83 of the total line)
  double used_cost = 0;        // costs of purchase of register 7
  double used_repair = 0;      // repair costs of register 7
  double invoice_margin = 0;   // the gross amounts of the open invoice
  string line_journal_reg;     // the current line's register as the journal holds it
};

Listing g;
ModuleReset reset_listing{"VARDO35 registers", [] { g = Listing{}; }};

string& firm() { return current_firm_record(); }

char two_digit_char(const string& two) { return static_cast<char>(static_cast<int>(val(two)) & 0xff); }

bool all_blank(const string& s) { return trim(s).empty(); }

// The row's causal text (69 characters) with the "I100" tag's column hint.
string causal_text(const string& row) {
  string c = books::causal_entry(row);
  const string hint = books::causal_code(row);
  c[4] = hint[4];
  return c;
}

// The register kind digit of a causal class.
char kind_of(char cls) {
  switch (cls) {
    case '4': return '1';
    case '1': return '2';
    case '3': return '3';
    case '2': return '4';
    default: return '0';
  }
}

// The first day of the settlement period before the run's.
string previous_period_start() {
  const Run35& R = run35();
  const string digit = mid(firm(), 252, 1);
  const string before = PREVDAY(R.START);
  return PERIODSTART(digit + mid(before, 3, 4));
}

// Register normalisation of a row copy; true when it was a deferred invoice.
bool normalise_register(string& row) {
  const char reg = char_at(row, 35);
  const char d = char_at(row, 36);
  if (reg == 'F') {
    int month = static_cast<int>(val(mid(row, 17, 2))) - 1;
    if (month < 0) month = 0;
    mid_assign(row, 15, "01" + right("0" + std::to_string(month), 2));
    mid_assign(row, 35, string("R") + (d == 'D' ? '1' : d));
    return true;
  }
  if (reg == 'N' && (d == 'P' || d == 'R' || d == 'S')) {
    const int n = state().REGCNT;
    mid_assign(row, 35, "R" + std::to_string(n >= 1 && n <= 4 ? n + 1 : 1));
  } else if (reg >= '2' && reg <= '5' && (d == 'P' || d == 'N' || d == 'S')) {
    mid_assign(row, 35, string("R") + reg);
  }
  return false;
}

// EU registers and the default register.
void listing_register(string& row) {
  const string reg = mid(row, 35, 2);
  if (reg == "CE") mid_assign(row, 35, "R9");
  else if (reg == "C2") mid_assign(row, 35, "RA");
  else if (reg == "C3") mid_assign(row, 35, "RB");
  else if (reg == "C4") mid_assign(row, 35, "RC");
  else if (all_blank(reg)) mid_assign(row, 35, "R1");
  else if (reg[0] != 'R') {
    const string tag = mid(row, 68, 3);
    const bool tagged = tag.size() == 3 && tag[0] == 'R' && tag[1] >= '1' && tag[1] <= '9' && tag[2] == ' ';
    mid_assign(row, 35, tagged ? left(tag, 2) : "R1");
  }
}

// The three characters of a six-digit number (pairs in order) or DDMMYY date
// (year, month, day).
string three_of_number(const string& n) {
  return string{two_digit_char(mid(n, 1, 2)), two_digit_char(mid(n, 3, 2)), two_digit_char(mid(n, 5, 2))};
}
string three_of_date(const string& d) {
  return string{two_digit_char(mid(d, 5, 2)), two_digit_char(mid(d, 3, 2)), two_digit_char(mid(d, 1, 2))};
}

// Firms with several activities or used goods sort by register digit first.
bool digit_first() { return run35().several_activities || used_goods_regime(firm()) > 0; }

string sort_key(const string& row, char kind, char digit) {
  string k = digit_first() ? string{digit, kind} : string{kind, digit};
  const string protocol = mid(row, 23, 6);
  const string invdate = mid(row, 29, 6);
  if (!all_blank(protocol)) return k + three_of_number(protocol);
  if (invdate > "000000") return k + three_of_date(invdate);
  const string reg = books::row_date_key(row);  // YYYYMMDD
  return k + string{two_digit_char(mid(reg, 3, 2)), two_digit_char(mid(reg, 5, 2)), two_digit_char(mid(reg, 7, 2))};
}

}  // namespace

// --- the scan of one row ---------------------------------------------------------------------

std::vector<Selected> scan_row(const string& stored, bool& pagrig_off) {
  const Run35& R = run35();
  std::vector<Selected> out;
  string row = pad(stored, 128);
  const bool deferred = normalise_register(row);
  string causal = causal_text(row);
  const char cls = causal[5];
  const string k = books::row_date_key(row);
  const string start = DATEKEY(R.START);
  if (k > DATEKEY(R.END)) return out;
  if (k < start) {
    const bool variation = char_at(row, 57) == 'V';
    const bool eu_previous = cls == '4' && char_at(stored, 35) == 'C' && k >= DATEKEY(previous_period_start());
    if (!variation && !eu_previous && !deferred) return out;
  } else if (all_blank(mid(row, 114, 5)) && causal[14] == ' ') {
    const bool causal_zero = mid(row, 19, 3) == "000";
    const bool exempt = causal_zero && char_at(firm(), 236) < 'X' && state().REGIME > 0;
    if (!exempt) pagrig_off = true;
  }
  if (cls < '1' || cls > '9') return out;
  listing_register(row);
  char listed = cls;
  const string year = mid(row, 33, 2);
  if (cls == '2' && (year >= "98" || year <= "50")) listed = '1';
  const char digit = char_at(row, 36);
  out.push_back({sort_key(row, kind_of(listed), digit), row, listed, deferred, true});
  // The second listings: the suspended-VAT copy of deferred VAT listed among
  // the sales, and the sales copy of an EU purchase (of this period only: one
  // of the previous period counts once, in sales column 4).
  if (cls == '2' && listed == '1' && run35().deferred_as_sales)
    out.push_back({sort_key(row, kind_of('2'), digit), row, '2', deferred, false, true});
  if (cls == '4' && digit >= '9')
    out.push_back({sort_key(row, kind_of('1'), '9'), row, '1', deferred, k >= start, true});
  // A used-goods purchase of register R7 is listed in register 1 as well.
  const string jr = mid(stored, 35, 2);
  if (cls == '4' && jr == "R7" && used_goods_row(jr, cls, mid(row, 57, 2), used_goods_regime(firm())))
    out.push_back({sort_key(row, kind_of('4'), '1'), row, '4', deferred, true, true});
  return out;
}

// --- used goods ------------------------------------------------------------------------------

bool used_goods_row(const string& journal_reg, char cls, const string& vatcode, int regime) {
  if (regime < 2 || regime > 8) return false;
  const bool numbered = journal_reg.size() == 2 && std::isdigit(static_cast<unsigned char>(journal_reg[0])) &&
                        std::isdigit(static_cast<unsigned char>(journal_reg[1])) && val(journal_reg) > 0;
  auto one_of = [regime](std::initializer_list<int> digits) {
    return std::find(digits.begin(), digits.end(), regime) != digits.end();
  };
  if (numbered && cls == '4' && one_of({3, 5, 7, 8})) return true;
  if (journal_reg == "R7" && one_of({2, 5, 6, 8})) return true;
  if (journal_reg == "R8" && one_of({4, 6, 7, 8})) return true;
  return char_at(vatcode, 1) == 'U';
}

// --- the register key and line ---------------------------------------------------------------

string register_key(const Selected& s) {
  string k = space(63);
  const char digit = s.key.size() > 1 ? s.key[digit_first() ? 0 : 1] : ' ';
  // The activity of a firm with several activities is its register digit.
  mid_assign(k, 1, run35().several_activities ? string(1, digit) : "0");
  mid_assign(k, 2, string(1, s.cls));
  mid_assign(k, 3, string(1, digit));
  mid_assign(k, 4, mid(s.row, 15, 20));
  mid_assign(k, 24, mid(s.row, 57, 2));
  const string tag = mid(s.row, 68, 3);
  if (char_at(s.row, 68) == 'I' && (tag == "I50" || (tag.size() == 3 && tag[1] >= '0' && tag[1] <= '9')))
    mid_assign(k, 26, tag);
  mid_assign(k, 29, mid(s.row, 37, 10));
  return k;
}

namespace {

string amount_text(double v) {
  const bool euro = run35().euro;
  return STQ(v, euro ? "ZZZ.ZZZ.ZZ9,99-" : "ZZ.ZZZ.ZZZ.ZZ9-");
}

double signed_amount(const string& row, long at, long n) {
  const double v = val(mid(row, at, n));
  return char_at(row, 104) == '-' ? -v : v;
}

}  // namespace

double used_goods_amount(const string& row, const string& causal) {
  const double taxable = signed_amount(row, 47, 10);
  const char sub = char_at(causal, 15);
  if (sub == '0') return taxable;
  const double gross = taxable + signed_amount(row, 59, 9);
  return sub == '1' || sub == '2' ? -gross : gross;
}

namespace {

// The name of an account (18-48 of its general archive record), "" when not found.
string account_name(const string& code) {
  const int rec = ACCFIND(code);
  if (rec <= 0) return "";
  string buf;
  dosfile::get(2, rec, buf);
  return trim(mid(buf, 18, 31));
}

}  // namespace

namespace {

// The row's causal text as the print loop adjusts it before the line: a
// variation counts as non-deductible, the "8" hint only for forfait firms.
string adjusted_causal(const string& row) {
  string c = causal_text(row);
  if (char_at(row, 57) == 'V') {
    if (c[4] == '1') c[4] = '5';
    else if (c[4] == '4') c[4] = '2';
  }
  if (!run35().forfait && c[4] == '8') c[4] = '0';
  return c;
}

// The supplier's invoice number of a purchase row ("" none): the "FT" token
// without its first two characters and a dot after them.
string supplier_number(const string& row) {
  int pos = 0, len = 0;
  string r = row;
  WTKEDFFR(pos, len, r);
  if (pos == 0 || len < 3) return "";
  string n = mid(r, pos + 2, len - 2);
  if (!n.empty() && n[0] == '.') n = mid(n, 2);
  return n;
}

// The foreign currency and amount of an EU purchase ("" none).
string foreign_currency(const string& row) {
  static const char* kCodes = "ATSDEMFRFGBPBEFNLGPTEESADKKIEPGRDLUFSEKFIMECU";
  const string d = mid(row, 68, 13);
  for (int i = 0; i < 15; ++i) {
    const string code = mid(kCodes, 3 * i + 1, 3);
    const long at = instr(d, code);
    if (at == 0) continue;
    long p = at + 3;
    while (p <= static_cast<long>(d.size()) && !(d[static_cast<size_t>(p - 1)] >= '0' && d[static_cast<size_t>(p - 1)] <= '9')) ++p;
    long e = p;
    while (e <= static_cast<long>(d.size()) &&
           ((d[static_cast<size_t>(e - 1)] >= '0' && d[static_cast<size_t>(e - 1)] <= '9') || d[static_cast<size_t>(e - 1)] == '.'))
      ++e;
    if (e == p) continue;
    return code + " " + mid(d, p, e - p);
  }
  return "";
}

}  // namespace

string register_line(const string& row, const string& regkey, bool pagrig, int deferred, double forfait,
                     const UsedGoodsLine& used) {
  const Run35& R = run35();
  string line = space(127);
  string causal = adjusted_causal(row);
  const char cls = char_at(regkey, 2);
  // Used goods: register 7 (outside the suspended-VAT kind) shows gross
  // amounts and the invoice margins; a used-goods purchase of a numeric VAT
  // code counts as goods for resale with non-deductible VAT.
  const int regime = used_goods_regime(firm());
  const string journal_reg = used.journal_reg.empty() ? mid(row, 35, 2) : used.journal_reg;
  const string vatcode = mid(row, 57, 2);
  const bool used_row = used_goods_row(journal_reg, causal[5], vatcode, regime);
  const bool reg7 = regime > 0 && char_at(regkey, 3) == '7';
  const char sub = causal[14];
  const bool subrow = used_row && (sub == '1' || sub == '2');
  if (used_row && cls == '4' && vatcode < "A") causal[4] = '5';
  if (subrow) {
    mid_assign(line, 1, mid(row, 68, 6));
  } else if (pagrig) {
    mid_assign(line, 1, number_text(val(mid(row, 114, 4))));
    mid_assign(line, 5, number_text(val(mid(row, 118, 5))));
  } else {
    mid_assign(line, 1, mid(row, 9, 2) + "-" + mid(row, 11, 2) + "-" + mid(row, 13, 2));
  }
  const string account = causal[7] >= '3' ? mid(row, 42, 5) : mid(row, 37, 5);
  if (reg7 && used_row) {
    // The kind of the row and its description, within the account's columns.
    const char* what = sub == '1'   ? "     Costo di acquisto"
                       : sub == '2' ? "     Spese riparazione"
                       : cls == '4' ? "ACQUISTO DI BENI USATI"
                       : cls == '3' ? "CORRISPETTIVO BENI USATI"
                                    : "FATTURA VEND. BENI USATI";
    mid_assign(line, 11, what);
    mid_assign(line, 36, left("- " + trim(mid(row, 68, 26)), 15));
  } else if (cls == '3') {
    mid_assign(line, 17, "CORRISPETTIVO");
  } else if (all_blank(account)) {
    mid_assign(line, 17, mid(causal, 20, 30));
  } else {
    mid_assign(line, 11, account);
    mid_assign(line, 17, left(account_name(account), 34));
  }
  const string number = number_text(val(mid(row, 23, 6)));
  if (val(mid(row, 23, 6)) > 0) mid_assign(line, 56 - static_cast<long>(number.size()), number);
  if (mid(row, 29, 6) > "000000") mid_assign(line, 57, DOTDATE(mid(row, 29, 6)));
  const bool gross = reg7 && cls != '2';
  mid_assign(line, 65, amount_text(gross ? used_goods_amount(row, causal) : signed_amount(row, 47, 10)));
  const string code = mid(row, 57, 2);
  string& rl = RATELINE();
  rate_lookup(code, rl);
  const bool own = left(rl, 2) == code && rl.size() == 45;
  if (!own || frame::frame().SHEETOUT) mid_assign(line, 81, code);
  else if (mid(rl, 3, 2) > "00" && rl[44] != '+') mid_assign(line, 81, mid(rl, 3, 2));
  else if (!all_blank(mid(rl, 5, 16))) mid_assign(line, 81, mid(rl, 5, 16));
  else mid_assign(line, 81, code);
  if (code[0] != 'G' && !all_blank(mid(row, 59, 9)) && !(reg7 && cls < '4'))
    mid_assign(line, 83, right(amount_text(signed_amount(row, 59, 9)), 14));
  if (used.margin) mid_assign(line, 83, right(amount_text(used.margin_amount), 14));
  // The notes from 97, each step writing over the one before.
  string note = space(31);
  // 1-2. The rate line's further text, the document label.
  if (own) mid_assign(note, 1, mid(rl, 21, 24));
  if (causal[2] > '0' && !(own && rl[0] == 'V')) note = left(pad(mid(causal, 20, 30), 31), 31);
  // 3. Used goods.
  if (regime > 0) {
    const bool numbered = !journal_reg.empty() && std::isdigit(static_cast<unsigned char>(journal_reg[0])) &&
                          val(journal_reg) > 0;
    if (used.negative) note = "Margine negativo azzerato      ";
    const bool numbered_regime = regime == 3 || regime == 5 || regime > 6;
    if (cls == '4' && char_at(regkey, 3) < '7' && (journal_reg == "R7" || (numbered && numbered_regime))) {
      string t = code >= "A" ? "Beni usati reg.analitico       " : "B.usati reg.analitico Iva indet";
      if (journal_reg != "R7") mid_assign(t, instr(t, "ana"), "forfetario");
      note = t;
    }
    if ((cls == '1' || cls == '3') && numbered && code[0] == 'U') note = "Beni usati regime forfetario " + journal_reg;
  }
  // 4. Deferred VAT listed among the sales.
  if (cls == '1' && causal[5] == '2')
    note = char_at(regkey, 26) == '=' ? "IVA AD ESIG.DIFFERITA RISCOSSA " : "IVA AD ESIGIBILITA'DIFFERITA   ";
  // 5. The supplier's invoice number of a purchase.
  string prefix;
  const string supplier = cls == '4' ? supplier_number(row) : "";
  if (cls == '4') {
    const string& n = supplier;
    if (R.supplier_numbers) prefix = right(space(5) + n, 5) + " ";
    else if (!n.empty()) prefix = "FT." + pad(n, 5) + " ";
    if (!n.empty()) {
      if (left(note, 8) == "FATTURA ") note = mid(note, 9);
      else if (left(note, 15) == "NOTA ACCREDITO ") note = left(note, 8) + "." + mid(note, 16);
    }
    note = prefix + note;
  }
  // 6. Non-deductible purchases.
  if (cls == '4') {
    const string tag = mid(regkey, 26, 3);
    if (causal[4] == '5') {
      note = "BENI RIVENDIBILI IVA INDETR.   ";
    } else if (tag.size() == 3 && tag[0] == 'I' && tag[1] >= '0' && tag[1] <= '9') {
      const string text = rtrim(note);
      long at = instr(static_cast<long>(text.size()) + 1, note + "  ", "  ");
      if (at == 0 || at > 19) at = 19;
      note = left(pad(note, at - 1), at - 1) + " IVA DETR." + mid(tag, 2, 2) + "%";
    }
  }
  // 7. A forfait code without VAT: the VAT the recap computed for it.
  if (own && rl[44] == '+' && val(mid(row, 59, 9)) == 0)
    note = mid(rl, 3, 2) + " forfetizzabile " + right(amount_text(forfait), 14);
  // 8. A description tag after "$": a credit-note tag reads "NOTA ACCR.", a
  // bare two-digit tag adds nothing, any other text goes into the note at its
  // first double blank after the supplier-number prefix, or ends at 127.
  {
    string desc = mid(row, 68, 26);
    const long d = instr(desc, "$");
    if (d > 0) {
      desc[static_cast<size_t>(d - 1)] = ' ';
      if (mid(desc, d + 1, 2) == "NA") desc = left(desc, d) + "NOTA ACCR." + mid(desc, d + 3);
      else if (mid(desc, d + 1, 4) == "N.A " || mid(desc, d + 1, 4) == "N.A.") desc = left(desc, d) + "NOTA ACCR." + mid(desc, d + 5);
      const string t = mid(desc, d + 1);
      const bool two_digits = t.size() >= 2 && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9' &&
                              (t.size() == 2 || static_cast<unsigned char>(t[2]) < '0');
      string text = trim(t);
      if (R.supplier_numbers && !supplier.empty()) {
        const long ft = instr(text, " FT");
        if (ft > 0) text = rtrim(left(text, ft - 1));
      }
      if (!two_digits && !text.empty()) {
        const long from = static_cast<long>(prefix.size()) + 1;
        const string area = pad(note, 31);
        long at = instr(from, area + "  ", "  ");
        if (at == 0) at = from;
        if (at + static_cast<long>(text.size()) - 1 > 31) {
          note = pad(left(area, from - 1), 31);
          at = std::max(1L, 32 - static_cast<long>(text.size()));
        }
        note = left(pad(note, 31), at - 1) + text;
      }
    }
  }
  // 9. An EU purchase in foreign currency.
  if (cls == '4' && mid(row, 35, 2) >= "R9") {
    const string f = foreign_currency(row);
    if (!f.empty()) note = "F.ACQUISTO CEE " + f;
  }
  // 10. Deferred invoices.
  if (deferred != 0) {
    note = deferred == 1 ? "Fattura differita al mese prec." : "Fattura differita al mese att. ";
    if (R.quarterly) mid_assign(note = pad(note, 31), 22, "trim.");
  }
  // 11. Non-deductible kinds.
  if (causal[4] == '2' || causal[4] == '3' || causal[4] == '5') {
    const long at = instr(note, " DET");
    if (at > 0) note = left(note, at) + "IN" + mid(note, at + 1);
  }
  // 12. Split-payment or reverse-charge VAT in front.
  if (code[0] == 'G' && !all_blank(mid(row, 59, 9))) note = "Iva:" + right(amount_text(signed_amount(row, 59, 9)), 12) + note;
  mid_assign(line, 97, left(pad(note, 31), 31));
  return line;
}

// --- the headings and totals -----------------------------------------------------------------

namespace {

const char* register_name(char kind) {
  switch (kind) {
    case '1': return "FATTURE DI ACQUISTO";
    case '2': return "FATTURE DI VENDITA ";
    case '3': return "DEI CORRISPETTIVI  ";
    default: return "FATTURE IVA SOSPESA";
  }
}

const char* kMonths =
    "gennaio  febbraio marzo    aprile   maggio   giugno   luglio   agosto   settembreottobre  novembre dicembre ";

// The three parts of the firm's name and address (110-181).
std::vector<string> name_parts() {
  const string text = mid(firm(), 110, 72);
  std::vector<string> parts;
  if (instr(text, "/") == 0) return {mid(text, 1, 40), mid(text, 41, 31), ""};
  long from = 1;
  for (int i = 0; i < 3; ++i) {
    const long at = instr(from, text, "/");
    parts.push_back(at == 0 ? mid(text, from, 72) : mid(text, from, at - from));
    from = at == 0 ? 73 : at + 1;
  }
  return parts;
}

void register_headings(const string& regkey) {
  const Run35& R = run35();
  frame::FrameState& fr = frame::frame();
  const char cls = char_at(regkey, 2);
  const char kind = kind_of(cls);
  const char digit = char_at(regkey, 3);
  fr.HDR.resize(8, "");
  const std::vector<string> parts = name_parts();
  string h1 = space(127);
  mid_assign(h1, 1, mid(firm(), 1, 3) + "." + mid(firm(), 4, 3) + "  " + left(trim(parts[0]), 40));
  mid_assign(h1, 66, "*");
  mid_assign(h1, 68, string("REGISTRO ") + register_name(kind) + "    ");
  if (digit >= '9') mid_assign(h1, 94, "CEE   ");
  else if (digit >= '2' && digit <= '6') mid_assign(h1, 94, string("N.") + digit);
  if (digit == 'A') mid_assign(h1, 97, "/2");
  if (digit == 'B') mid_assign(h1, 97, "/3");
  if (digit == 'C') mid_assign(h1, 97, "/4");
  if (R.restricted) {
    mid_assign(h1, 101, SHOWDATE(R.START) + " - " + SHOWDATE(R.END));
  } else {
    mid_assign(h1, 100, " al ");
    const int month = static_cast<int>(val(mid(R.END, 3, 2)));
    const string yy = mid(R.END, 5, 2);
    const string year = (yy <= "50" ? "20" : "19") + yy;
    if (R.quarterly) {
      mid_assign(h1, 104, std::to_string(static_cast<int>(month / 3.0 + 0.9)) + ".trimestre " + year);
    } else {
      mid_assign(h1, 104, mid(R.END, 1, 2));
      const string name = trim(mid(kMonths, (month - 1) * 9 + 1, 9));
      mid_assign(h1, 107, name + " " + year);
    }
  }
  mid_assign(h1, 122, "pag.");
  string h2 = space(127);
  mid_assign(h2, 10, left(trim(parts[1]), 32));
  mid_assign(h2, 66, "* In presenza di Registro Unico bollato questo prospetto puo'");
  string h3 = space(127);
  mid_assign(h3, 10, left(trim(parts[2]), 32));
  const string vat = mid(firm(), 187, 11);
  if (!(char_at(firm(), 182) >= 'A' && char_at(firm(), 182) <= 'Z') && vat.find_first_not_of("0_ ") != string::npos)
    mid_assign(h3, 44, "part.Iva " + vat);
  else
    mid_assign(h3, 44, "part.Iva ");
  mid_assign(h3, 66, "* non essere bollato (art.25 e art.39 comma 2 d.p.r. 633/72)");
  mid_assign(h3, 92, kind == '1' ? "25" : kind == '3' ? "24" : "23");
  string h4(127, '-');
  mid_assign(h4, 2, "numero");
  string h5 = space(127);
  mid_assign(h5, 1, g.pagrig ? "pag/riga " : "primanota   Codice e nominativo");
  mid_assign(h5, 13, kind == '1'   ? "Conto e nominativo Fornitore   "
                     : kind == '3' ? "Conto di registrazione         "
                                   : "Conto e nominativo Cliente     ");
  mid_assign(h5, 50, "numero   data      Imponibile  Aliq.   Imposta");
  mid_assign(h5, 98, "           Note");
  string h6(127, '-');
  mid_assign(h6, 1, "su Bollato");
  mid_assign(h6, 49, "fattura");
  mid_assign(h6, 58, "fattura");
  mid_assign(h6, 81, "Iva");
  // The used-goods registers: the special regime in lines 2 and 3; register
  // 7 lists goods in and out with their revenues and margins.
  if (used_goods_regime(firm()) > 0 && (digit == '7' || digit == '8')) {
    mid_assign(h2, 68, "REGIME IVA SPECIALE BENI USATI" + space(30));
    mid_assign(h3, 68, digit == '7' ? "REGIME ORDINARIO ANALITICO   Legge 85/95, art.38 comma 2" + space(4)
                                    : "REGIME GLOBALE  Legge 85/95, art.38 comma 4" + space(17));
    if (digit == '7') {
      const bool in = kind == '1';
      mid_assign(h1, 68, in ? "REGISTRO BENI IN ENTRATA       " : "REGISTRO BENI IN USCITA        ");
      mid_assign(h5, 13, in ? "Riferimenti del bene in entrata" : "Riferimenti del bene in uscita ");
      mid_assign(h5, 68, "   RICAVI    Aliq.   MARGINE");
      mid_assign(h6, 1, in ? string(44, '-') : "------------e delle relative spese sostenute");
      if (!in) mid_assign(h6, 71, "SPESE");
    }
  }
  string h7 = space(127);
  if (g.out_of_order && !R.collective) mid_assign(h7, 1, "**********Stesura con primanota non cronologica********");
  fr.HDR[1] = h1;
  fr.HDR[2] = h2;
  fr.HDR[3] = h3;
  fr.HDR[4] = h4;
  fr.HDR[5] = h5;
  fr.HDR[6] = h6;
  fr.HDR[7] = h7;
  fr.heading_count = 8;
  fr.PAGENO = 0;
  fr.LINECNT = fr.BODYLEN;
}

void print(const string& line) {
  lib().WLINE = line;
  frame::PAGEBREAK();
}

// A totals line: the label at 1 (or `at`), the taxable at 65 and, outside
// the receipts registers, the VAT at 83; "*" after each amount when `star`.
string totals_line(const string& label, long at, double taxable, double vat, bool receipts, bool star = true) {
  string line = space(127);
  mid_assign(line, at, label);
  mid_assign(line, 65, amount_text(taxable) + (star ? "*" : ""));
  if (!receipts) mid_assign(line, 83, right(amount_text(vat), 14) + (star ? "*" : ""));
  return line;
}

// Used goods: the margin table of VDOIBU (`code` 12 analytic, 14 global),
// on a new page when more than `limit` lines of this one are used; its lines
// count on the page. False when the print stopped.
bool margin_table(int code, int limit) {
  frame::FrameState& fr = frame::frame();
  LibraryBlock& L = lib();
  if (fr.LINECNT > limit) {
    fr.LINECNT = fr.BODYLEN;
    print("");
    if (state().SE > 101) return false;
  }
  L.WLINE = fr.LEFTMARGIN >= 2 && fr.LEFTMARGIN <= 10 ? space(fr.LEFTMARGIN) : string();
  L.WVATOP = code;
  vat_steps().vdoibu();
  fr.LINECNT = static_cast<int16_t>(fr.LINECNT + std::max(0, -L.WVATOP));
  recap().margin_table = true;
  return state().SE <= 101;
}

// The register's totals at its end; `block_ends` when the next register
// belongs to another activity block (or none follows).
void register_totals(bool block_ends) {
  const Run35& R = run35();
  Recap& P = recap();
  const bool receipts = g.reg_code.size() > 1 && g.reg_code[1] == '3';
  const bool used_firm = used_goods_regime(firm()) > 0;
  const char digit = char_at(g.reg_code, 3);
  const bool suspended = char_at(g.reg_code, 2) == '2';
  const bool used78 = used_firm && (digit == '7' || digit == '8');
  const bool reg7 = used_firm && digit == '7' && !suspended;
  // 1. The rule.
  string rule = space(66) + string(29, '-');
  if (g.split_seen) rule += string(32, '-');
  if (reg7) mid_assign(rule, 16, string(51, '-'));
  if (receipts) rule = left(rule, 82);
  print(rule);
  // 2. The register's total.
  const bool deferred_lines =
      !P.deferred_previous.zero() || P.collected != 0 || P.unsettled != 0;
  const bool used_total = used78 || (used_firm && g.used_sales != 0);
  const double taxable = used_total ? g.used_sales : P.block.taxable - P.deferred_next.taxable;
  const double vat = used78 ? g.used_margin : P.block.vat - P.deferred_next.vat;
  string total = totals_line("", 1, taxable, vat, receipts);
  if (deferred_lines) {
    mid_assign(total, 1, "Fatture rientranti nella liquidazione Iva del mese attuale");
    if (R.quarterly) mid_assign(total, 47, "trim.");
  }
  if (reg7) mid_assign(total, 16, "Totale Ricavi e Margine");
  if (g.split_seen) {
    mid_assign(total, 99, right(amount_text(g.split), 14) + "*");
    mid_assign(total, 114, g.split_code == "G9" ? "Iva Split Pay." : "Iva Rev.Charge");
  }
  print(rtrim(total));
  if (reg7) {
    print(rtrim(totals_line("Totale Costo acquisto", 16, g.used_cost, 0, true)));
    print(rtrim(totals_line("Totale Spese riparazione", 16, g.used_repair, 0, true)));
  }
  // 3. The deferred-VAT lines.
  Pair period{taxable, vat};
  if (!P.deferred_previous.zero()) {
    string l = totals_line("Fatture con Iva differita dal mese attuale al mese precedente  ", 1,
                           P.deferred_previous.taxable, P.deferred_previous.vat, receipts);
    if (R.quarterly) {
      mid_assign(l, 31, "trim.");
      mid_assign(l, 47, "trim.");
    }
    print(rtrim(l));
  }
  if (P.collected != 0) {
    string l = totals_line("Totale imponibile fatture ad esigibilita' differita incassate", 1, P.collected, 0, true);
    print(rtrim(l));
  }
  if (P.unsettled != 0) {
    string l = space(127);
    mid_assign(l, 1, "Totale IVA fatture ad esigibilita' differita non liquidata   ");
    mid_assign(l, 83, right(amount_text(P.unsettled), 14) + "*");
    print(rtrim(l));
  }
  if (deferred_lines) {
    period.taxable += P.deferred_previous.taxable + P.collected;
    period.vat += P.deferred_previous.vat + P.unsettled;
    print(rtrim(totals_line("Totale fatture di vendita del periodo", 1, period.taxable, period.vat, receipts)));
  }
  if (!P.deferred_next.zero()) {
    string l = totals_line("Fatture con Iva differita dal mese successivo al mese attuale  ", 1, P.deferred_next.taxable,
                           P.deferred_next.vat, receipts);
    if (R.quarterly) {
      mid_assign(l, 31, "trim.");
      mid_assign(l, 50, "trim.");
    }
    print(rtrim(l));
  }
  // 4. The volume of business.
  if (!R.periodic && !g.business.zero()) {
    print(rtrim(totals_line("di cui Volume d'Affari", 17, period.taxable - g.business.taxable,
                            period.vat - g.business.vat, receipts, false)));
  }
  // 5. The used-goods margin tables, outside periodic runs and spreadsheets.
  if (used_firm && !suspended && !R.periodic && !frame::frame().SHEETOUT && state().SE <= 101) {
    if (digit == '7') margin_table(12, 40);
    else if (digit == '8' && block_ends) margin_table(14, 42);
  }
  // 6. The register's accumulators.
  register_done();
  g.split = 0;
  g.split_seen = false;
  g.split_code.clear();
  g.business = Pair{};
  g.used_sales = g.used_margin = g.used_cost = g.used_repair = g.invoice_margin = 0;
}

}  // namespace

// --- the listing -----------------------------------------------------------------------------

namespace {

// Esc waiting in the keyboard buffer (taken); other keys stay for the
// messages of the end.
bool escape_waiting() {
  platform::peek_input();
  auto k = platform::keyboard::front();
  if (!k || k->ch != 27) return false;
  platform::keyboard::take();
  return true;
}

// Each row once, with its registration date as stored: the first date earlier
// than the previous one inside the fiscal year marks the journal out of order.
void order_check(const string& row) {
  if (!g.order_checked) return;
  const string k = books::row_date_key(row);
  if (!g.prev_order.empty() && k < g.prev_order) {
    g.order_checked = false;
    g.out_of_order = true;
    SharedState& S = state();
    if (S.FIRM.size() > 1 && char_at(S.FIRM[1], 237) == 'E') {
      mid_assign(S.FIRM[1], 237, "D");
      string rec;
      dosfile::get(2, 2, rec);
      if (rec.size() >= 119) {
        mid_assign(rec, 119, "D");
        dosfile::put(2, 2, rec);
      }
    }
    return;
  }
  g.prev_order = k;
}

// Euro amounts into the taxable and VAT fields, the causal's sign at 104.
void print_amounts(string& row) {
  if (run35().euro) {
    mid_assign(row, 47, mid(row, 94, 10));
    mid_assign(row, 59, mid(row, 105, 9));
  }
  if (causal_text(row)[6] == '2') mid_assign(row, 104, "-");
}

// Used goods: what the current line adds to the register's used-goods
// totals and, on an invoice's last line of register 7, its margin.
UsedGoodsLine used_goods_line(bool invoice_ends) {
  UsedGoodsLine u;
  u.journal_reg = g.line_journal_reg;
  if (used_goods_regime(firm()) == 0) return u;
  const string& row = g.line_row;
  const char digit = char_at(g.line_key, 3);
  const bool suspended = char_at(g.line_key, 2) == '2';
  const string c = causal_text(row);
  if (digit == '7' && !suspended) {
    const double a = used_goods_amount(row, c);
    switch (c[14]) {
      case ' ': g.used_sales += a; break;
      case '1': g.used_cost += a; break;
      case '2': g.used_repair += a; break;
      default: break;
    }
    if (c[14] == ' ' || c[14] == '1' || c[14] == '2') g.invoice_margin += a;
    if (invoice_ends) {
      u.margin = true;
      u.negative = g.invoice_margin < 0;
      u.margin_amount = u.negative ? 0 : g.invoice_margin;
      g.used_margin += u.margin_amount;
      g.invoice_margin = 0;
    }
  } else if (digit == '8' || char_at(row, 57) == 'U' || digit == '7') {
    g.used_sales += signed_amount(row, 47, 10);
    g.used_margin += signed_amount(row, 59, 9);
  }
  return u;
}

// Builds and prints the current line; `invoice_ends` when the row after it
// carries an account or its register ends.
void flush_line(bool invoice_ends) {
  if (!g.have_line) return;
  const string& row = g.line_row;
  const bool before = !g.line_deferred && books::row_date_key(row) < DATEKEY(run35().START);
  const char cls = causal_text(row)[5];
  const bool settlement = (cls >= '6' && cls <= '9') || causal_text(row)[16] != ' ';
  if (!before && !settlement) {
    const int deferred = !g.line_deferred ? 0 : books::row_date_key(row) < DATEKEY(run35().START) ? 1 : 2;
    const UsedGoodsLine used = used_goods_line(invoice_ends);
    print(register_line(row, g.line_key, g.pagrig, deferred, g.line_forfait, used));
    // The purchase rows, with and without the supplier's invoice number.
    if (char_at(g.line_key, 2) == '4') {
      Run35& R = run35();
      const string d = mid(row, 67, 27);
      const bool credit_note = instr(d, "$NA") > 0 || (instr(d, "$N") > 0 && mid(d, instr(d, "$N") + 2, 2) == ".A");
      if (!supplier_number(row).empty() || credit_note) ++R.rows_with_number;
      else ++R.rows_without_number;
    }
  }
  g.have_line = false;
}

// The row into the recap, with its causal text adjusted as the line shows it.
void accumulate_row(const Selected& s, const string& row, const string& regkey, bool used) {
  const Run35& R = run35();
  string c = adjusted_causal(row);
  if (used && c[5] == '4' && mid(row, 57, 2) < "A") c[4] = '5';
  recap().forfait_vat = 0;
  // Split-payment and reverse-charge VAT is summed apart.
  string r = row;
  if (char_at(row, 57) == 'G') {
    if (!all_blank(mid(row, 59, 9)) && trim(mid(row, 59, 9)).find_first_not_of("0123456789") == string::npos) {
      g.split += signed_amount(row, 59, 9);
      g.split_seen = true;
      g.split_code = mid(row, 57, 2);
    }
    mid_assign(r, 59, space(9));
  }
  if (s.cls == '1' && c[3] == '5' && c[5] == '1') {
    const double sign = c[6] == '2' ? -1 : 1;
    g.business.taxable += val(mid(r, 47, 10)) * sign;
    g.business.vat += val(mid(r, 59, 9)) * sign;
  }
  if (!s.accumulate || c[14] == '0') return;
  // Of the used-goods rows only the purchases listed below register 7 enter the recap.
  if (used && !(c[5] == '4' && mid(row, 35, 2) < "R7")) return;
  const bool before = books::row_date_key(row) < DATEKEY(R.START);
  AccRow a;
  a.row = r;
  a.causal = c;
  a.regkey = regkey;
  a.deferred = s.deferred ? (before ? 1 : 2) : 0;
  a.eu_previous = !s.deferred && before && c[5] == '4' && char_at(row, 57) != 'V';
  a.eu_as_sale = s.cls == '1' && c[5] == '4';
  if (!accumulate(a)) {
    state().SE = 102;
    lib().WMASK = "*" + lib().P4 + " oltre 120 codici Iva nel riepilogo";
  }
}

// Merges a row into the current line: taxable and, when the line has VAT, VAT.
void merge(const string& row) {
  auto add = [&](long at, long n) {
    const double sum = val(mid(g.line_row, at, n)) + val(mid(row, at, n));
    string digits = number_text(std::fabs(sum));
    if (static_cast<long>(digits.size()) > n) return;
    mid_assign(g.line_row, at, string(static_cast<size_t>(n) - digits.size(), '0') + digits);
  };
  add(47, 10);
  if (!all_blank(mid(g.line_row, 59, 9))) add(59, 9);
}

// The causal class of a row.
char cz_class(const string& row) { return causal_text(row)[5]; }

// A journal row as stored to the margin scheme (VDOIBU code 11); false when
// the step failed (SE above 200, its text in MSG), which ends the run.
bool used_goods_step(const string& row) {
  SharedState& S = state();
  const int se = S.SE;
  const string saved = S.JRREC;
  S.JRREC = row;
  lib().WVATOP = 11;
  vat_steps().vdoibu();
  S.JRREC = saved;
  if (S.SE > 200) return false;
  S.SE = se;
  return true;
}

}  // namespace

void register_listing() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run35& R = run35();
  g = Listing{};
  // Dates that are not six digits select no row.
  auto is_date = [](const string& d) { return d.size() == 6 && d.find_first_not_of("0123456789") == string::npos; };
  if (!is_date(R.START) || !is_date(R.END)) return;
  if (!open_causal_table()) frame::refuse("*Tabella causali inaccessibile");
  RecapRun rr;
  rr.euro = R.euro;
  rr.START = R.START;
  rr.END = R.END;
  rr.restricted = R.restricted;
  rr.recompute = R.recompute;
  rr.periodic = R.periodic;
  rr.spreadsheet = frame::frame().SHEETOUT;
  rr.firm = &current_firm_record();
  recap_start(rr);
  frame::FrameState& fr = frame::frame();
  fr.BODYLEN = static_cast<int16_t>(S.PAGELEN - 15);
  // The scan.
  L.WMASK.clear();
  L.WPKEY.clear();
  L.WSKEY.clear();
  L.WSORD = 0;
  L.WSREC = -1;
  books::SORTRUN();
  const long n = dosfile::records(1);
  const int regime = used_goods_regime(firm());
  bool pagrig_off = false;
  for (long rec = 1; rec <= n; ++rec) {
    if (escape_waiting()) {
      S.SE = 103;
      L.WMASK = L.P4 + " Stampa interrotta";
      return;
    }
    string row;
    dosfile::get(1, rec, row);
    row = pad(row, 128);
    const string kind = mid(row, 1, 2);
    if (kind < "F " || kind > "FC" || mid(row, 13, 2) < "01") continue;
    VDOEUR(row);
    order_check(row);
    // The ventilation takes every row, its register normalised.
    if (R.ventilated) {
      const string saved = S.JRREC;
      S.JRREC = row;
      normalise_register(S.JRREC);
      L.WVATOP = 19;
      vat_steps().vdoivi();
      S.JRREC = saved;
      if (S.SE > 200) return;
    }
    // The global used-goods regime carries its margins from month to month:
    // the rows before the run's start go to the margin scheme first.
    if ((regime == 4 || regime > 5) && books::row_date_key(row) < DATEKEY(R.START) && !used_goods_step(row)) return;
    for (const Selected& s : scan_row(row, pagrig_off)) {
      L.WSKEY = s.key;
      L.WSREC = static_cast<int>(rec);
      books::SORTRUN();
    }
  }
  g.pagrig = !pagrig_off;
  R.pagrig = g.pagrig;
  // The print loop.
  L.WSREC = 0;
  for (;;) {
    L.WSREC = 0;
    books::SORTRUN();
    if (L.WSREC == 0) break;
    const string key = L.WSKEY;
    string row;
    dosfile::get(1, L.WSREC, row);
    row = pad(row, 128);
    VDOEUR(row);
    bool ignored = false;
    Selected chosen;
    for (const Selected& s : scan_row(row, ignored))
      if (s.key == key.substr(0, s.key.size())) chosen = s;
    if (chosen.row.empty()) continue;
    print_amounts(chosen.row);
    string regkey = register_key(chosen);
    // Used goods: a used-goods row of an "R" register takes its register
    // digit from its listing; each row of the period goes once, with its
    // journal date, to the margin scheme (after the register before it closed).
    const bool used = regime > 0 && used_goods_row(mid(row, 35, 2), cz_class(chosen.row), mid(chosen.row, 57, 2), regime);
    if (used && char_at(chosen.row, 35) == 'R') mid_assign(chosen.row, 36, string(1, regkey[2]));
    const string date = books::row_date_key(row);
    const bool margin_row = regime > 0 && !chosen.copy && date >= DATEKEY(R.START) && date <= DATEKEY(R.END);
    // Deferred VAT listed among the sales: "<" on the invoice, "=" on the
    // row after it of the same invoice (collected).
    const string invoice = mid(chosen.row, 23, 12);
    const string cz = causal_text(chosen.row);
    if (!g.deferred_invoice.empty() && chosen.cls == '1' && invoice == g.deferred_invoice) {
      mid_assign(regkey, 26, "=");
      g.deferred_invoice.clear();
    } else {
      g.deferred_invoice.clear();
      if (chosen.cls == '1' && cz[5] == '2' && cz[2] == '4') {
        mid_assign(regkey, 26, "<");
        g.deferred_invoice = invoice;
      }
    }
    if (g.have_line && regkey == g.line_key && !(char_at(chosen.row, 47) > '0')) {
      merge(chosen.row);
      if (margin_row && !used_goods_step(row)) return;
      accumulate_row(chosen, chosen.row, regkey, used);
      g.line_forfait += recap().forfait_vat;
      if (S.SE > 101) return;
      continue;
    }
    flush_line(!all_blank(mid(chosen.row, 37, 10)) || left(regkey, 3) != g.reg_code);
    if (S.SE > 101) return;
    if (left(regkey, 3) != g.reg_code) {
      if (g.registers_started) register_totals(regkey[0] != g.reg_code[0]);
      if (S.SE > 101) return;
      // A new activity closes the block of the one before.
      if (g.registers_started && regkey[0] != g.reg_code[0]) {
        print_recap(1, g.reg_code[0]);
        if (S.SE > 101) return;
      }
      g.registers_started = true;
      g.reg_code = left(regkey, 3);
      register_headings(regkey);
    }
    if (margin_row && !used_goods_step(row)) return;
    accumulate_row(chosen, chosen.row, regkey, used);
    if (S.SE > 101) return;
    g.line_journal_reg = mid(row, 35, 2);
    g.line_row = chosen.row;
    g.line_key = regkey;
    g.line_deferred = chosen.deferred;
    g.line_forfait = recap().forfait_vat;
    g.have_line = true;
  }
  flush_line(true);
  if (S.SE > 101) return;
  if (g.registers_started) register_totals(true);
  if (S.SE > 101) return;
  // The last activity's recap, then the firm's recap and settlement.
  if (!g.registers_started) register_headings("01" + space(61));
  if (run35().several_activities && g.registers_started) {
    print_recap(1, g.reg_code[0]);
    if (S.SE > 101) return;
  }
  print_recap(2, '0');
}

}  // namespace vardo::vat
