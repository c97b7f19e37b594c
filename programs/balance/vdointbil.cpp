// Sections: the profiles; the block of legal data; the registry values; the
// province of the town; the end of the heading build.
#include "programs/balance/vdointbil.hpp"

#include <cctype>

#include "accounting/archives/qfs.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/xdate.hpp"
#include "library/taxcodes/wtked631.hpp"

namespace vardo::balance {
namespace {

using F = RegistryFill;

// A heading line here is ten blanks and then its caption, so the item columns follow from the
// caption lengths: "Capitale Sociale : L." has 21 characters, fills columns 11-31 and leaves its
// value column 33. A longer caption means moving the item columns too. intbil_profile hands out
// pointers into this table, so its rows must stay where they are.
const std::vector<IntbilProfile> kProfiles = {
    {.program = 28,
     .option_offset = 120,
     .text_column = 10,
     .line4 = "Capitale Sociale : L.",
     .line5 = "Iscrizione al Tribunale di",
     .line6 = "Reg.Societa' n.                 CCIAA n.",
     .fiscal_caption = "Codice fiscale: ",
     .vat_caption = "P.Iva: ",
     .province_field = "2000701402",
     .exclusion = true,
     .items = {{"2000501440", 1, 11, F::WhenBlank},
               {"2000605321", 2, 11, F::Town},
               {"2000602226", 3, 11, F::WhenBlank},
               {"2000106912", 4, 33, F::Picture15},
               {"2000205722", 5, 38, F::Plain},
               {"2000205007", 6, 27, F::Picture7},
               {"2000305007", 6, 52, F::Picture7},
               {"2000104216", 7, 26, F::Personal},
               {"2000105811", 7, 50, F::WhenColBlank}}},
    {.program = 29,
     .option_offset = 75,
     .text_column = 8,
     .line4 = "Capitale Sociale:",
     .line5 = "Numero R.E.A.   :",
     .line6 = "Registro Imprese:",
     .fiscal_caption = "Codice fiscale  : ",
     .vat_caption = " P.Iva: ",
     .province_field = "2000605302",
     .exclusion = false,
     .items = {{"2000501440", 1, 11, F::WhenBlank},
               {"2000605321", 2, 11, F::Town},
               {"2000602226", 3, 11, F::WhenBlank},
               {"2001602636", 4, 29, F::Plain}},
     .eu = true,
     .widths = {40, 34, 34}},
};

constexpr int kWork = 100;  // the width the lines are worked at

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The line shifted left from column `from` one character at a time until
// that column satisfies `stop` (or the rest of the line is blank).
template <class Stop>
void shift_until(std::string& line, long from, Stop stop) {
  // Dropping one character and adding a blank at the end keeps the line's length. The blank test
  // ends the loop when no character satisfies `stop`.
  while (!stop(char_at(line, from)) && !trim(mid(line, from)).empty())
    line = left(line, from - 1) + mid(line, from + 1) + " ";
}

// The text of a line from `col` up to the column before its "*" mark.
std::string before_mark(const std::string& line, long col) {
  // With `col` 10 and a mark at column 40 the result is the 30 characters of columns 10-39; a mark
  // at `col` itself gives an empty text.
  const long star = instr(col, line, "*");
  return star > 0 ? mid(line, col, star - col) : mid(line, col);
}

// The short key names no archive, so it relies on the opening QFS call with GOLMAARC and must come
// before the closing QFS("").
std::string lookup(const std::string& firm, const std::string& field) { return QFS(left(firm, 6) + field); }

// Overlays registry values on lines that already hold their captions and the firm record's text,
// so the block must be built first. Column 11 is the first one after the ten leading blanks: a
// blank there counts as a missing name, town or address.
void fill(std::vector<std::string>& H, const IntbilProfile& p, const std::string& firm) {
  for (const RegistryItem& it : p.items) {
    std::string& line = H[static_cast<size_t>(it.line)];
    switch (it.fill) {
      case F::WhenBlank:
        if (char_at(line, 11) == ' ') mid_assign(line, it.column, lookup(firm, it.field));
        break;
      case F::Town:
        if (char_at(line, 11) == ' ') {
          const std::string town = lookup(firm, it.field);
          const std::string province = lookup(firm, p.province_field);
          mid_assign(line, it.column, town);
          // A four-letter town fills columns 11-14 and the bracket opens at 12 + 4 = 16, one blank
          // after it.
          if (!town.empty() && !province.empty())
            mid_assign(line, 12 + static_cast<long>(town.size()), "(" + province + ")");
        }
        break;
      case F::Picture15:
        mid_assign(line, it.column, ltrim(STP(val(lookup(firm, it.field)), "ZZZ.ZZZ.ZZZ.ZZZ")));
        break;
      case F::Picture7:
        mid_assign(line, it.column, ltrim(STP(val(lookup(firm, it.field)), "ZZZZZZZ")));
        break;
      case F::Plain: mid_assign(line, it.column, lookup(firm, it.field)); break;
      case F::Personal: {
        const std::string code = ltrim(lookup(firm, it.field));
        // A code of another length leaves the firm record's VAT number standing as the fiscal
        // code.
        if (code.size() == 16) mid_assign(line, it.column, code);
        break;
      }
      case F::WhenColBlank: {
        const std::string v = lookup(firm, it.field);
        if (char_at(line, it.column) == ' ') mid_assign(line, it.column, v);
        break;
      }
    }
  }
}

// A postal code at column 11 of the town line gives way to the town with
// its province abbreviation in brackets, written once.
void complete_province(std::string& line, bool postal_only = true) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string code = mid(line, 11, 5);
  if (code.size() < 5) return;
  for (char c : code)
    if (!is_digit(c)) return;
  // With `postal_only`, 40121 goes on because its third digit is 1, while 40263 leaves the line as
  // it is.
  if (postal_only && code[2] != '0' && code[2] != '1') return;
  // SE is kept across WTKED631, so the province lookup cannot change the status the caller
  // returns.
  const int se = S.SE;
  L.WFIELD = code;
  WTKED631();
  S.SE = se;
  const std::string abbr = left(L.WOUT, 2);
  if (trim(abbr).empty()) return;
  // For "40100 BOLOGNA BO" the shift brings the B to column 11 and the text ends at 20; dropping "
  // BO" makes n 17, and "(BO)" goes to column 19.
  shift_until(line, 11, is_letter);
  const std::string kept = rtrim(line);
  long n = static_cast<long>(kept.size());
  if (right(kept, 3) == " " + abbr) n -= 3;
  line = left(kept, n);
  line = pad(line, kWork);
  mid_assign(line, n + 2, "(" + abbr + ")");
}

void registry_block(IntbilInput& in) {
  const IntbilProfile& p = *in.profile;
  std::vector<std::string>& H = *in.HDR;
  std::swap(H[2], H[3]);
  if (in.TOPMARGIN) H[0] = string_of(8, '\r');
  const std::string ten = space(10);
  for (size_t i = 1; i <= 3; ++i) H[i] = pad(ten + before_mark(H[i], p.text_column), kWork);
  H[4] = pad(ten + p.line4, kWork);
  H[5] = pad(ten + p.line5, kWork);
  H[6] = pad(ten + p.line6, kWork);
  const std::string vat = mid(in.firm, 187, 11);
  H[7] = pad(ten + p.fiscal_caption + vat + space(5) + p.vat_caption + vat, kWork);
  std::string& h8 = H[8];
  h8 = pad(ten + string_of(14, '-') + " Bilancio al " + SHOWDATE10(in.BALTO) + " " + string_of(12, '-'), kWork);
  // The longer caption has 39 characters and covers columns 17-55, leaving six dashes before it
  // and five after it from the run built above.
  if (left(in.BALFROM, 4) != "0101")
    mid_assign(h8, 17, " Bilancio dal " + SHOWDATE10(in.BALFROM) + " al " + SHOWDATE10(in.BALTO) + " ");
  if (p.exclusion && (in.EXCLKIND == 1 || in.EXCLKIND == 3)) {
    // Removes the leading dashes and blank so that "Bilancio" starts at column 11. With a single
    // date, the blank after it then stands at 33 and the caption goes to 34; with two dates it
    // goes to 49.
    shift_until(h8, 11, is_letter);
    // The caption takes the place of the dash run after the date.
    if (const long at = instr(18, h8, " -")) mid_assign(h8, at + 1, in.exclusion);
  }
}

// The two registry lines of the EU-format balance's first page, from the
// registry once the first lookup found the firm; the registry's VAT number
// replaces the firm's on heading line 3 and in the firm record copy.
void eu_registry_lines(IntbilInput& in) {
  std::vector<std::string>& H = *in.HDR;
  // This is a reference, not a copy: once the VAT number is written into WROW below,
  // eu_registry_block reads the new one from the same record.
  const std::string& firm = in.WROW ? *in.WROW : in.firm;
  std::string r1 = space(80), r2 = space(80);
  mid_assign(r1, 8, "Cod.fis. " + mid(firm, 187, 11));
  mid_assign(r1, 52, "Reg.Imprese  :");
  mid_assign(r2, 8, "Cap.soc. ");
  mid_assign(r2, 52, "Numero R.E.A.:");
  mid_assign(r1, 17, lookup(firm, "2000104216"));
  mid_assign(r1, 67, lookup(firm, "2000305714"));
  const std::string head = mid(r1, 17, 5);
  // A number stored behind five zeros or blanks moves from columns 22-32 to 17-27, and the five
  // blanks clear what it leaves behind.
  if (trim(head).empty() || head == "00000") mid_assign(r1, 17, mid(r1, 22, 11) + space(5));
  const std::string vat = lookup(firm, "2000105811");
  if (vat > "00000000000") {
    if (H.size() > 3) {
      // Columns 67-77 must exist before the eleven digits are written there.
      H[3] = pad(H[3], std::max<long>(77, static_cast<long>(H[3].size())));
      mid_assign(H[3], 67, vat);
    }
    if (in.WROW) mid_assign(*in.WROW, 187, pad(vat, 11));
  }
  mid_assign(r2, 67, ltrim(lookup(firm, "2000806911")));
  const std::string capital = trim(lookup(firm, "2001602636"));
  // From column 17, 33 characters end at 49, short of the caption at 52. A longer capital gets the
  // shorter caption and starts at 15.
  if (capital.size() > 33)
    mid_assign(r2, 8, "Cap.S. " + capital);
  else
    mid_assign(r2, 17, capital);
  if (in.REGLINE1) *in.REGLINE1 = r1;
  if (in.REGLINE2) *in.REGLINE2 = r2;
}

// The block of legal data in the EU-format balance's form.
void eu_registry_block(IntbilInput& in, bool found) {
  const IntbilProfile& p = *in.profile;
  std::vector<std::string>& H = *in.HDR;
  std::swap(H[2], H[3]);
  if (in.TOPMARGIN) H[0] = string_of(8, '\r');
  const std::string ten = space(10);
  for (size_t i = 1; i <= 3; ++i) H[i] = pad(ten + mid(H[i], p.text_column, p.widths[i - 1]), kWork);
  H[4] = pad(ten + p.line4, kWork);
  H[5] = pad(ten + p.line5, kWork);
  H[6] = pad(ten + p.line6, kWork);
  const std::string r1 = in.REGLINE1 && !in.REGLINE1->empty() ? *in.REGLINE1 : space(80);
  const std::string& firm = in.WROW ? *in.WROW : in.firm;
  std::string code = mid(r1, 17, 16);
  // The VAT number is padded to the 16 characters of a fiscal code, so the second caption stays at
  // column 45 in both cases.
  if (trim(code).empty()) code = pad(mid(firm, 187, 11), 16);
  H[7] = pad(ten + p.fiscal_caption + code + p.vat_caption + mid(firm, 187, 11), kWork);
  std::string& h8 = H[8];
  h8 = pad(ten + string_of(50, '-'), kWork);
  if (left(in.BALFROM, 4) == "0101") {
    mid_assign(h8, 24, " Bilancio al " + SHOWDATE10(in.BALTO) + " ");
    if (SHOWDATE10(in.BALTO) == "31/12/2001") mid_assign(h8, 48, in.currency_words);
  } else {
    mid_assign(h8, 17, " Bilancio dal " + SHOWDATE10(in.BALFROM) + " al " + SHOWDATE10(in.BALTO) + " ");
  }
  // Without a registry record the block stands on the firm record and the captions alone.
  if (!found) return;
  fill(H, p, firm);
  if (in.REGLINE2) mid_assign(H[5], 29, mid(*in.REGLINE2, 67, 11));
  mid_assign(H[6], 29, ltrim(mid(r1, 67, 14)));
}

// Outside registry mode: a postal code at column 8 of line 3 gives its
// province abbreviation two columns after the first 32 columns' text,
// unless the abbreviation already stands there.
void eu_plain_province(std::vector<std::string>& H) {
  if (H.size() < 4) return;
  SharedState& S = state();
  LibraryBlock& L = lib();
  std::string& line = H[3];
  const std::string code = mid(line, 8, 5);
  if (code.size() < 5) return;
  for (char c : code)
    if (!is_digit(c)) return;
  const int se = S.SE;
  L.WFIELD = code;
  WTKED631();
  S.SE = se;
  const std::string abbr = left(L.WOUT, 2);
  // The window covers columns 8-36. The abbreviation can stand at 34-35 at the furthest, so one
  // written earlier is found there with its following blank.
  if (trim(abbr).empty() || instr(mid(line, 8, 29), " " + abbr + " ")) return;
  // For "40100 BOLOGNA" at columns 8-20, n is 20 and the abbreviation goes to 22-23, for which the
  // line is padded to at least 23.
  const long n = static_cast<long>(rtrim(left(line, 32)).size());
  line = pad(line, std::max<long>(n + 3, static_cast<long>(line.size())));
  mid_assign(line, n + 2, abbr);
}

void eu_intbil(IntbilInput& in) {
  SharedState& S = state();
  std::vector<std::string>& H = *in.HDR;
  if (in.REGHEAD && H.size() < 9) H.resize(9);
  for (std::string& h : H) h = pad(h, std::max<long>(kWork, static_cast<long>(h.size())));
  H[0] = rtrim(H[0]);
  bool found = false;
  if (in.REGLOOKUP) {
    const std::string& firm = in.WROW ? *in.WROW : in.firm;
    QFS("GOLMAARC    05" + left(firm, 6) + "2000101400");
    const int se = S.SE;
    if (se == 0) {
      found = true;
      eu_registry_lines(in);
    }
    // A failed opening ends the build in registry mode alone, before any line gets its line end.
    // Code 210 goes on without registry values, and outside registry mode every failure is
    // dropped.
    if (in.REGHEAD && se != 0 && se != 210) {
      QFS("");
      S.SE = se;
      return;
    }
  }
  if (in.REGHEAD) {
    eu_registry_block(in, found);
    complete_province(H[2], false);
  } else {
    eu_plain_province(H);
  }
  // The archive stays open until here because eu_registry_block still looks values up through
  // fill.
  if (in.REGLOOKUP) QFS("");
  S.SE = 0;
  for (size_t i = 1; i < H.size(); ++i) H[i] = rtrim(H[i]) + '\r';
}

}  // namespace

const IntbilProfile* intbil_profile(int program) {
  for (const IntbilProfile& p : kProfiles)
    if (p.program == program) return &p;
  return nullptr;
}

// HDR must be set, and registry mode also needs a profile, which registry_block dereferences;
// outside registry mode a null profile is accepted.
void VDOINTBIL(IntbilInput& in) {
  SharedState& S = state();
  std::vector<std::string>& H = *in.HDR;
  S.SE = 0;
  if (in.profile && in.profile->eu) {
    eu_intbil(in);
    return;
  }
  if (in.REGHEAD) {
    if (H.size() < 9) H.resize(9);
    for (std::string& h : H) h = pad(h, std::max<long>(kWork, static_cast<long>(h.size())));
    H[0] = rtrim(H[0]);
    registry_block(in);
    if (in.REGLOOKUP) {
      const std::string first = QFS("GOLMAARC    05" + left(in.firm, 6) + "2000101400");
      if (S.SE != 0 && S.SE != 210) {
        // The archive is closed on the way out, the failure kept.
        const int se = S.SE;
        QFS("");
        S.SE = se;
        return;
      }
      // SE still has the result of the opening call here; the lookups in fill may change it, hence
      // the reset after closing.
      if (S.SE == 0) fill(H, *in.profile, in.firm);
      QFS("");
      S.SE = 0;
    }
    // Runs after fill, so a town taken from the registry, which starts with a letter, is left
    // alone.
    complete_province(H[2]);
  }
  for (size_t i = 1; i < H.size(); ++i) H[i] = rtrim(H[i]) + '\r';
}

}  // namespace vardo::balance
