// The posting slots of a decoded journal row: which accounts a row moves, by
// how much and on which side, in one currency pass. The balance computation
// posts them into its balance file; the demo builder posts them into the
// general archive's totals.
//
// Slots (after VDORIGIVA, with the firm status record in WROW):
//   1 debit  the row's debit account (37-41), else the causal's (4-8 of the
//            causal-account text, written into the row); skipped when blank;
//            taxable + VAT when causal position 8 is below "3" and the causal
//            kind is not "8", + non-deductible VAT when position 8 is above "2"
//   2 credit the same with the credit account (42-46, 9-13) and position 9
//   3        the VAT account for the VAT mode: WROW 208-212 above "3",
//            218-222 for "2", else 213-217 (written into row 42-46);
//            VAT - non-deductible VAT, skipped when 0; debit when causal
//            position 8 is above "2", else credit
//   4        WROW 213-217 when row column 35 is "C", else 223-227; the VAT, on
//            the side opposite to slot 3's
// A row has 4 slots when the causal kind is "8", 3 when the VAT mode is
// above "0", else 2.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "accounting/vat/vdorigiva.hpp"

namespace vardo {

struct Posting {
  int slot = 0;          // 1-4
  std::string account;   // five characters
  double amount = 0;     // whole units of the pass currency
  bool debit = true;
};

// The slots a row posts, at most 4, in slot order (held in place: a row's
// postings take no allocation).
class SlotList {
 public:
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const Posting& operator[](size_t i) const { return s_[i]; }
  const Posting* begin() const { return s_.data(); }
  const Posting* end() const { return s_.data() + n_; }
  void push_back(Posting p) { s_[n_++] = std::move(p); }
  // A slot filled in place; the account cut or padded to `width` characters when width > 0.
  void add(int slot, std::string_view account, double amount, bool debit, size_t width = 0) {
    Posting& p = s_[n_++];
    p.slot = slot;
    p.account.assign(width ? account.substr(0, width) : account);
    if (width) p.account.resize(width, ' ');
    p.amount = amount;
    p.debit = debit;
  }

 private:
  std::array<Posting, 4> s_;
  size_t n_ = 0;
};

struct RowPostings {
  // Causals below 500: minus the taxable amount when the row has no debit
  // account, plus it when it has no credit account (both can apply).
  double one_sided = 0;
  SlotList slots;
};

// The postings of the row in JRREC as decoded into `d`. Changes JRREC 37-46
// as the slot table says (the caller restores the row after the pass).
RowPostings posting_slots(const RowVat& d);

// The slots of a row without their amounts, for a caller that posts both
// passes of one row: the accounts and sides do not depend on the pass, so
// they are found once (from the row's rules, decode_row) and each pass only
// prices them (from its amounts, decode_amounts). posting_slots is the two in
// a row.
class PostingPlan {
 public:
  struct Slot {
    int slot = 0;                  // 1-4
    bool debit = true;
    char code[5] = {};             // the account, as posting_slots gives it
    unsigned char length = 0;
    std::string_view account() const { return {code, length}; }
    // How the pass's amount is made.
    bool with_vat = false;         // slots 1-2: taxable + VAT
    bool with_nondeductible = false;  // slots 1-2: + non-deductible VAT
  };

  // The plan of the row in JRREC with the rules in `rules`. Changes JRREC
  // 37-46 as posting_slots does.
  explicit PostingPlan(const RowVat& rules);

  size_t size() const { return n_; }
  const Slot& operator[](size_t i) const { return s_[i]; }
  // The one-sided amount of a pass with this taxable amount (RowPostings).
  double one_sided(double taxable) const {
    double o = 0;
    if (no_debit_) o -= taxable;
    if (no_credit_) o += taxable;
    return o;
  }
  // The amount slot i posts in a pass with the amounts of `a` (taxable, vat,
  // nondeductible); false when the slot posts nothing in that pass.
  bool amount(size_t i, const RowVat& a, double& out) const {
    const Slot& p = s_[i];
    switch (p.slot) {
      case 3:
        // VAT less its non-deductible part: nothing to post when 0.
        out = a.vat - a.nondeductible;
        return out != 0;
      case 4:
        out = a.vat;
        return true;
      default:
        out = a.taxable;
        if (p.with_vat) out += a.vat;
        if (p.with_nondeductible) out += a.nondeductible;
        return true;
    }
  }

 private:
  std::array<Slot, 4> s_;
  size_t n_ = 0;
  bool no_debit_ = false, no_credit_ = false;  // causals below 500 without a debit or a credit account
};

}  // namespace vardo
