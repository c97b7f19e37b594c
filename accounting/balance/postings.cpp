/*
 * Turns one decoded journal row into the accounts it moves, split in two stages. The plan's
 * constructor fixes accounts, sides and amount rules from the row, the causal and the firm record;
 * amounts are priced afterwards from the taxable and VAT figures. It works on the shared row
 * buffer and overwrites its account columns, so a second plan needs the row restored first.
 */
#include "accounting/balance/postings.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "accounting/archives/firmheader.hpp"
#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {

PostingPlan::PostingPlan(const RowVat& d) {
  JournalRow row(state().JRREC);
  FirmStatus firm(lib().WROW);

  // The row's own accounts, as given.
  const bool blank[2] = {row.blank(JournalRow::kDebit), row.blank(JournalRow::kCredit)};
  // Uses the blanks noted before the causal's accounts are written into the row below.
  if (row.at(19) < '5') {
    no_debit_ = blank[0];
    no_credit_ = blank[1];
  }

  int slots = d.causal_kind == '8' ? 4 : d.vat_mode > '0' ? 3 : 2;
  char rule8 = char_at(d.causal_text, 8), rule9 = char_at(d.causal_text, 9);
  // The account cut or padded to `width` characters when width > 0.
  auto add = [&](int slot, std::string_view account, bool debit, size_t width = 0) -> Slot& {
    Slot& p = s_[n_++];
    p.slot = slot;
    p.debit = debit;
    if (width) account = account.substr(0, width);
    if (account.size() == sizeof p.code) std::memcpy(p.code, account.data(), sizeof p.code);
    else std::char_traits<char>::copy(p.code, account.data(), account.size());
    p.length = static_cast<unsigned char>(account.size());
    for (; p.length < width; ++p.length) p.code[p.length] = ' ';
    return p;
  };

  // Slots 1 and 2: the row's accounts, or the causal's.
  for (int slot = 1; slot <= 2 && slot <= slots; ++slot) {
    Field f = slot == 1 ? JournalRow::kDebit : JournalRow::kCredit;
    if (blank[slot - 1]) {
      const std::string_view causal_accounts(d.account_text);
      // The min keeps substr from throwing when the causal text is short.
      row.set(f, causal_accounts.substr(std::min<size_t>(causal_accounts.size(), slot == 1 ? 3 : 8), 5));
      if (row.blank(f)) continue;
    }
    Slot& p = add(slot, row.view(f), slot == 1);
    const char rule = slot == 1 ? rule8 : rule9;
    p.with_vat = rule < '3' && d.causal_kind != '8';
    // With taxable 100, VAT 22, non-deductible 5 and rules "3" and "1", debit posts 105, credit
    // 122 and slot 3 debits 17.
    p.with_nondeductible = rule > '2';
  }

  // Slots 3 and 4: the VAT accounts of the firm.
  bool vat_debit = rule8 > '2';
  if (slots >= 3) {
    Field acc = d.vat_mode > '3' ? FirmStatus::kVatPurchases : d.vat_mode == '2' ? FirmStatus::kVatDeferred
                                                                                   : FirmStatus::kVatSales;
    // Must follow slot 2, whose account is already copied out of these columns.
    row.set(JournalRow::kCredit, firm.view(acc));
    add(3, firm.view(acc), vat_debit, 5);
  }
  if (slots >= 4) {
    Field acc = row.at(35) == 'C' ? FirmStatus::kVatSales : FirmStatus::kVatSecond;
    add(4, firm.view(acc), !vat_debit, 5);
  }
}

RowPostings posting_slots(const RowVat& d) {
  const PostingPlan plan(d);
  RowPostings out;
  out.one_sided = plan.one_sided(d.taxable);
  for (size_t i = 0; i < plan.size(); ++i) {
    double amount;
    // Skipped slots leave no gap, so the slot number, not the index, identifies a posting.
    if (plan.amount(i, d, amount)) out.slots.add(plan[i].slot, plan[i].account(), amount, plan[i].debit);
  }
  return out;
}

}  // namespace vardo
