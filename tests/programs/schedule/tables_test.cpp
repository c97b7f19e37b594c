// The schedule's tables: instalments of the payment terms, the settlement of
// the work records by document and by account, the option list parser.
#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "programs/schedule/vardo26.hpp"

namespace vardo {
namespace {

using std::string;
using schedule::Instalment;

TEST(ScheduleTables, Instalments) {
  struct Case {
    string docdate;
    double total;
    string terms;
    std::vector<Instalment> want;
  } cases[] = {
      // 30-60-90 on 1,000 + 200 from 31 January: the month's last day when shorter
      {"310126", 1200, " 030060090", {{"280226", 400}, {"310326", 400}, {"300426", 400}}},
      {"310128", 1200, " 030060090", {{"290228", 400}, {"310328", 400}, {"300428", 400}}},
      // the month-end letter
      {"150126", 1200, "m030060090", {{"280226", 400}, {"310326", 400}, {"300426", 400}}},
      {"150126", 1200, " 030060090", {{"150226", 400}, {"150326", 400}, {"150426", 400}}},
      // one instalment keeps the whole amount
      {"150126", 1220, " 030", {{"150226", 1220}}},
      {"150126", 1220, " 000", {{"150126", 1220}}},
      // FIX(total / n + 0.5), the last the remainder, negative amounts alike
      {"150126", 1000, " 030060090", {{"150226", 333}, {"150326", 333}, {"150426", 334}}},
      {"150126", -1000, " 030060090", {{"150226", -332}, {"150326", -332}, {"150426", -336}}},
      // other steps add days; a month step after them keeps the day it starts from
      {"310126", 100, " 015045", {{"150226", 50}, {"150326", 50}}},
      {"280226", 100, " 060", {{"290426", 100}}},
      // non-digits in the terms count by VAL
      {"150126", 100, " 0A0", {{"150126", 100}}},
  };
  for (const auto& c : cases) {
    const std::vector<Instalment> got = schedule::instalments(c.docdate, c.total, c.terms);
    ASSERT_EQ(got.size(), c.want.size()) << c.docdate << c.terms;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].due, c.want[i].due) << c.docdate << c.terms << " " << i;
      EXPECT_EQ(got[i].amount, c.want[i].amount) << c.docdate << c.terms << " " << i;
    }
  }
  // A garbage document date gives dates of some kind, never a failure.
  EXPECT_EQ(schedule::instalments("AB12CD", 100, " 030060").size(), 2u);
}

// A work record of class `cls` with a signed amount.
string rec(char cls, double amount, const string& due, const string& ref = "000001", const string& docdate = "010126") {
  string r = space(schedule::kRecord);
  mid_assign(r, 29, docdate);
  schedule::put_amount(r, amount);
  mid_assign(r, 82, "60001");
  mid_assign(r, 87, ref);
  r[92] = cls;
  mid_assign(r, 94, due);
  mid_assign(r, 102, "20260101");
  return r;
}

// "=" settled, else the state and the amount as written.
string state_of(const string& r) {
  if (r[80] == '=') return "=";
  return string(1, r[80]) + number_text(val(mid(r, 47, 10)) + val(mid(r, 59, 9)));
}

std::vector<string> states(const std::vector<string>& recs) {
  std::vector<string> out;
  for (const auto& r : recs) out.push_back(state_of(r));
  return out;
}

TEST(ScheduleTables, SettlementPerAccount) {
  struct Case {
    const char* what;
    std::vector<string> recs;  // payments, credit notes, then the items by due date
    std::vector<string> want;  // "=" settled, else the state and the amount
  } cases[] = {
      {"996 against 1,000: a residual of 4 settles",
       {rec('9', -996, "        "), rec('1', 1000, "20260301")},
       {"=", "="}},
      {"995 against 1,000: 5 stays open",
       {rec('9', -995, "        "), rec('1', 1000, "20260301")},
       {"=", "c5"}},
      {"1,500 against two invoices: March settled, April partly",
       {rec('9', -1500, "        "), rec('1', 1000, "20260301"), rec('1', 1000, "20260401")},
       {"=", "=", "c500"}},
      {"a pool left over stays open on the last payment",
       {rec('9', -700, "        "), rec('9', -800, "        "), rec('1', 1000, "20260301")},
       {"=", "-500", "="}},
      {"a pool of the items' sign settles nothing",
       {rec('9', 300, "        "), rec('1', 1000, "20260301")},
       {" 300", " 1000"}},
      {"consecutive open items that cancel out",
       {rec('1', 1000, "20260301"), rec('1', -1000, "20260302"), rec('1', 50, "20260303")},
       {"=", "=", " 50"}},
      {"a credit note after the pool",
       {rec('9', -500, "        "), rec('8', -300, "20260101"), rec('1', 1000, "20260301")},
       {"=", "=", "c200"}},
      {"a credit note larger than what is open keeps its residual",
       {rec('8', -1300, "20260101"), rec('1', 1000, "20260301")},
       {"d300", "="}},
  };
  for (const auto& c : cases) {
    std::vector<string> recs = c.recs;
    schedule::settle_account(recs);
    EXPECT_EQ(states(recs), c.want) << c.what;
  }
  // The leftover's terms and due date.
  std::vector<string> recs = {rec('9', -1500, "        ", "000009", "200326"), rec('1', 1000, "20260301")};
  schedule::settle_account(recs);
  EXPECT_EQ(mid(recs[0], 35, 2), "DV");
  EXPECT_EQ(mid(recs[0], 94, 8), "20260320");
}

TEST(ScheduleTables, SettlementByDocument) {
  struct Case {
    const char* what;
    std::vector<string> recs;  // one account and reference, in key order
    std::vector<string> want;
  } cases[] = {
      {"instalments of one due date merge", {rec('1', 600, "20260301"), rec('1', 400, "20260301")}, {" 1000"}},
      {"a merge that turns negative", {rec('8', 100, "20260301"), rec('8', -400, "20260301")}, {"-300"}},
      {"payments do not merge", {rec('9', -600, "        "), rec('9', -400, "        ")}, {"-600", "-400"}},
      {"an invoice and its payments sum to zero (set 1)",
       {rec('1', 1000, "20260301"), rec('9', -600, "        "), rec('9', -400, "        ")},
       {"=", "=", "="}},
      {"a returned bill with its payment (set 2)",
       {rec('7', 1000, "20260301"), rec('9', -1000, "        ")},
       {"=", "="}},
      {"invoice and credit note (second block) with a payment left",
       {rec('1', 1000, "20260301"), rec('8', -1000, "20260301"), rec('9', -50, "        ")},
       {"=", "=", "-50"}},
      {"an instalment paired with an equal payment, the same date first",
       {rec('1', 500, "20260301", "000001", "010126"), rec('1', 500, "20260401", "000001", "020126"),
        rec('9', -500, "        ", "000001", "020126")},
       {" 500", "=", "="}},
      {"nothing adds up", {rec('1', 1000, "20260301"), rec('9', -995, "        ")}, {" 1000", "-995"}},
  };
  for (const auto& c : cases) {
    std::vector<string> recs = c.recs;
    schedule::merge_group(recs);
    schedule::settle_group(recs);
    EXPECT_EQ(states(recs), c.want) << c.what;
  }
}

TEST(ScheduleTables, OptionList) {
  struct Case {
    string list;
    std::vector<string> accounts, groups;
  } cases[] = {
      {"40001-40999 450", {"4000140999"}, {}},  // the scan ends at the first blank
      {"40001-40999,450", {"4000140999"}, {"450450"}},
      {"40001A40002;450-460", {"4000140001", "4000240002"}, {"450460"}},
      {"40001-", {"4000140001"}, {}},        // a trailing "-"
      {"40001--40002", {"4000140001", "4000240002"}, {}},
      {"1234,123456,12", {}, {}},            // neither 5 nor 3 digits
      {"123-45678", {}, {}},                 // a pair of unlike codes
      {"", {}, {}},
      {"ABC DEF", {}, {}},
  };
  for (const auto& c : cases) {
    const schedule::Ranges r = schedule::parse_option_list(c.list);
    EXPECT_EQ(r.accounts, c.accounts) << c.list;
    EXPECT_EQ(r.groups, c.groups) << c.list;
  }
}

}  // namespace
}  // namespace vardo
