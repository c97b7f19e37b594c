#include "accounting/balance/postings.hpp"

#include <algorithm>
#include <string_view>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

RowPostings posting_slots(const RowVat& d) {
  JournalRow row(state().JRREC);
  FirmStatus firm(lib().WROW);
  RowPostings out;

  if (row.at(19) < '5') {
    if (row.blank(JournalRow::kDebit)) out.one_sided -= d.taxable;
    if (row.blank(JournalRow::kCredit)) out.one_sided += d.taxable;
  }

  int slots = d.causal_kind == '8' ? 4 : d.vat_mode > '0' ? 3 : 2;
  char rule8 = char_at(d.causal_text, 8), rule9 = char_at(d.causal_text, 9);
  auto side_amount = [&](char rule) {
    double a = d.taxable;
    if (rule < '3' && d.causal_kind != '8') a += d.vat;
    if (rule > '2') a += d.nondeductible;
    return a;
  };

  // Slots 1 and 2: the row's accounts, or the causal's.
  for (int slot = 1; slot <= 2 && slot <= slots; ++slot) {
    Field f = slot == 1 ? JournalRow::kDebit : JournalRow::kCredit;
    if (row.blank(f)) {
      const std::string_view causal_accounts(d.account_text);
      row.set(f, causal_accounts.substr(std::min<size_t>(causal_accounts.size(), slot == 1 ? 3 : 8), 5));
    }
    if (row.blank(f)) continue;
    out.slots.add(slot, row.view(f), side_amount(slot == 1 ? rule8 : rule9), slot == 1);
  }

  // Slots 3 and 4: the VAT accounts of the firm.
  bool vat_debit = rule8 > '2';
  if (slots >= 3) {
    Field acc = d.vat_mode > '3' ? FirmStatus::kVatPurchases : d.vat_mode == '2' ? FirmStatus::kVatDeferred
                                                                                   : FirmStatus::kVatSales;
    row.set(JournalRow::kCredit, firm.view(acc));
    double v = d.vat - d.nondeductible;
    if (v != 0) out.slots.add(3, firm.view(acc), v, vat_debit, 5);
  }
  if (slots >= 4) {
    Field acc = row.at(35) == 'C' ? FirmStatus::kVatSales : FirmStatus::kVatSecond;
    out.slots.add(4, firm.view(acc), d.vat, !vat_debit, 5);
  }
  return out;
}

}  // namespace vardo
