#include "accounting/vat/vdorigiva.hpp"

#include <algorithm>
#include <string_view>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// VAL of a text of one character: its digit, else 0.
int digit_value(char c) { return is_digit(c) ? c - '0' : 0; }

// Position (1 or 2) of c in "*-", 0 when it is neither.
int star_dash(char c) { return c == '*' ? 1 : c == '-' ? 2 : 0; }

// Used goods: whether the combination digit marks the register group of this row.
bool used_goods_register(int combination, const std::string& reg) {
  bool numeric = val(reg) > 0, r7 = reg == "R7", r8 = reg == "R8";
  switch (combination) {
    case 2: return r7;
    case 3: return numeric;
    case 4: return r8;
    case 5: return numeric || r7;
    case 6: return r7 || r8;
    case 7: return numeric || r8;
    case 8: return numeric || r7 || r8;
    default: return false;
  }
}

// The row's causal number: its three digits when they are digits (the usual
// case, read at once), else the field's value as JournalRow reads it.
int causal_number(const JournalRow& row) {
  const std::string_view f = row.view(JournalRow::kCausalNumber);
  if (f.size() == 3 && is_digit(f[0]) && is_digit(f[1]) && is_digit(f[2]))
    return (f[0] - '0') * 100 + (f[1] - '0') * 10 + (f[2] - '0');
  return row.causal_number();
}

// The CAUSAL entry of causal number n in the shared cells S.
const std::string& causal_of(const SharedState& S, int n) {
  static const std::string none;
  if (n < 0 || static_cast<size_t>(n) >= S.CAUSAL.size()) return none;
  return S.CAUSAL[static_cast<size_t>(n)];
}

}  // namespace

const std::string& causal_entry(int n) { return causal_of(state(), n); }

void VDORIGIVA(int pass, RowVat& d) { decode_amounts(decode_row(d, nullptr), pass, d); }

void VDORIGIVA(int pass, RowVat& d, const SettlementReading& settlement) {
  decode_amounts(decode_row(d, &settlement), pass, d);
}

RowAmountRules decode_row(RowVat& d, const SettlementReading* settlement) {
  SharedState& S = state();
  JournalRow row(S.JRREC);
  FirmStatus firm(lib().WROW);
  RowAmountRules rules;

  // 1. The causal.
  int n = causal_number(row);
  const std::string& causal = causal_of(S, n);
  d.taxable = d.vat = d.nondeductible = 0;
  if (causal.size() >= 11 && d.causal_text.size() == 11) {
    std::char_traits<char>::copy(d.causal_text.data(), causal.data(), 11);  // in place, as long as it was
  } else if (causal.size() >= 11) {
    d.causal_text.assign(causal.data(), 11);
  } else {
    d.causal_text.assign(causal);
    d.causal_text.resize(11, ' ');
  }
  d.account_text.clear();
  d.register_digit = 0;
  d.causal_kind = d.causal_text[0];
  d.document_kind = d.causal_text[4];
  d.vat_mode = d.causal_text[5];

  // 2. "I100": the VAT is fully deductible.
  const std::string_view tags = row.view(Field{68, 13});
  if (tags.find("I100") != std::string_view::npos) {
    if (d.document_kind == '5') d.document_kind = '1';
    else if (d.document_kind == '2') d.document_kind = '4';
  }

  // 3. Used goods: purchases of the marked registers are margin-scheme purchases.
  int combination = digit_value(firm.at(FirmStatus::kUsedGoods.pos));
  if (combination < 2 || combination > 8) combination = 0;
  if (combination != 0 && d.vat_mode == '4' && d.document_kind == '1' &&
      used_goods_register(combination, row.get(JournalRow::kRegister)))
    d.document_kind = '5';

  // 4. Registers other than "R" and "C" count as "R1".
  if (row.at(35) != 'R' && row.at(35) != 'C') row.set(JournalRow::kRegister, "R1");

  // 5. Causal positions 6-7 "31" and "32" rewrite the amount rules.
  const std::string_view p67 = std::string_view(d.causal_text).substr(5, 2);
  if (p67 == "31") mid_assign(d.causal_text, 8, "05");
  else if (p67 == "32") mid_assign(d.causal_text, 8, "50");

  // 6. VAT on both sides needs the second VAT account.
  // Only the account's first character is tested.
  const bool no_second = firm.blank(Field{FirmStatus::kVatSecond.pos, 1});
  if (settlement) {
    if (d.causal_kind == '8' && no_second) d.causal_kind = '5';
  } else if (d.causal_kind == '8' && row.at(35) != 'C' && no_second) {
    d.causal_kind = '5';
  }

  // 7. The register digit; the amounts are the pass's (decode_amounts). "G" at 57: the VAT columns count as blank.
  rules.no_vat_columns = row.at(57) == 'G';
  d.register_digit = digit_value(row.at(36));

  // 8. Causals 500 and above carry a percentage and default accounts.
  if (n >= 500) {
    std::string text = space(13);
    mid_assign(text, 1, mid(causal, 47, 13));
    if (text[2] != '%') mid_assign(text, 1, "   ");
    int a = star_dash(text[3]), b = star_dash(text[8]);
    if (!settlement && right(firm.get(FirmStatus::kFiscalYear), 2) <= "12") {
      // The amount rules as step 5 rewrote them.
      long eight = instr(mid(d.causal_text, 8, 2), "8");
      if (eight == 1 && row.blank(JournalRow::kDebit)) a = 1;
      else if (eight == 2 && row.blank(JournalRow::kCredit)) b = 1;
    }
    if (a > 0 || b > 0) {
      long target = a > 0 ? 4 : 9;
      long source = (a == 1 || b == 2) ? 50 : 55;
      std::string other = causal_entry(static_cast<int>(val(row.at(68, 3))));
      mid_assign(text, target, pad(mid(other, source, 5), 5));
    }
    d.account_text = text;
  }

  // 9. No VAT handling, or a gross amount to split.
  if (d.vat_mode < '1') return rules;
  rules.vat_handled = true;
  if (d.vat_mode == '3' && d.register_digit > (settlement ? settlement->ventilation : 0)) {
    rules.split = true;
    rules.rate = row.value(JournalRow::kRate);
  }

  // 10-11. The deductible percentage.
  double p = 0;
  if (S.REGIME != 2 && S.REGIME != 4 && S.REGIME != 5 && S.REGIME != 6 && !d.account_text.empty())
    p = val(std::string_view(d.account_text).substr(0, 2));
  if (d.vat_mode == '4') {
    if (tags.find("I50") != std::string_view::npos) {
      p = 50;
    } else if (row.at(68) == 'I' && is_digit(row.at(69)) && (settlement || is_digit(row.at(70))) &&
               !is_digit(row.at(71))) {
      double q = val(row.at(69, 2));
      const std::string_view marker = S.CODETAB.empty() ? std::string_view() : std::string_view(S.CODETAB[0]);
      if (q >= 20 || marker < "50" || marker == "99") p = q;
    }
  }

  // 12. The non-deductible part of the VAT.
  if (d.document_kind == '2' || d.document_kind == '3' || d.document_kind == '5') rules.share = 1;
  else if (p > 0) rules.share = (100 - fix(p)) / 100;
  return rules;
}

void decode_amounts(const RowAmountRules& rules, int pass, RowVat& d) {
  const JournalRow row(state().JRREC);
  d.taxable = val(row.view(pass == 0 ? JournalRow::kLireAmount : JournalRow::kEuroAmount));
  d.vat = rules.no_vat_columns ? 0 : val(row.view(pass == 0 ? JournalRow::kLireVat : JournalRow::kEuroVat));
  d.nondeductible = 0;
  if (!rules.vat_handled) return;
  if (rules.split) {
    const double r = rules.rate;
    const double a = d.taxable;
    d.vat = fix(a / (r + 100) * r + sgn(a) * 0.5);
    d.taxable = a - d.vat;
  }
  d.nondeductible = fix(d.vat * rules.share + sgn(d.vat) * 0.5);
}

}  // namespace vardo
