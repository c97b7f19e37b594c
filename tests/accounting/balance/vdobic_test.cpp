// The collective archives of a group of linked firms (VDOBIC) and the
// activity tag of their rows (VDORNA), on copies of the demo installation:
// the group of firm 1 holds firms 1, 5 (activity 2) and 6 (activity 3); firm 6
// has no year 2025.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/archives/records.hpp"
#include "accounting/archives/vardotab.hpp"
#include "accounting/balance/vdobic.hpp"
#include "accounting/balance/vdobil.hpp"
#include "accounting/balance/vdocol.hpp"
#include "accounting/balance/vdorna.hpp"
#include "accounting/journal/vdorn.hpp"
#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/index/vdogtd.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/keyboard.hpp"
#include "suite/standins.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> records(const std::string& bytes, size_t len) {
  std::vector<std::string> out;
  for (size_t i = 0; i + len <= bytes.size(); i += len) out.push_back(bytes.substr(i, len));
  return out;
}

// The code of a chart record: its account code, or its group code ("3" for a class heading).
std::string code_of(const std::string& rec) { return rec[8] == ' ' ? rtrim(mid(rec, 14, 3)) : mid(rec, 9, 5); }
bool is_group(const std::string& rec) { return rec[8] == ' '; }

// --- the row tag -------------------------------------------------------------------------------

TEST(RowTag, TheActivityGoesIntoTheRegisterOrAfterTheDeductionTags) {
  struct Case {
    const char* activity;
    const char* kind_state;  // columns 1-2
    const char* reg;
    const char* desc;
    const char* want_reg;
    const char* want_desc;
  };
  const Case cases[] = {
      {"2", "F ", "U1", "I50 Rent", "U1", "I50 R2 Rent"},
      {"2", "F ", "  ", "I50 Rent", "R2", "I50 Rent"},
      {"1", "F ", "  ", "I50 Rent", "  ", "I50 Rent"},
      {"3", "F ", "R1", "Spese", "R3", "Spese"},
      {"3", "F ", "C1", "Spese", "C3", "Spese"},
      {"2", "F ", "D1", "I100 Spese", "D1", "I100 R2 Spese"},
      {"2", "F ", "E1", "Spese/varie", "E1", "R2 Spese/varie"},
      {"2", "F ", "T1", "D30 Auto", "T1", "D30 R2  Auto"},          // a blank before the tag after "D30"
      {"2", "F ", "U1", "I40D30 Auto", "U1", "I40D30 R2  Auto"},
      {"2", "F ", "U1", "I50-Rent", "U1", "I50 R2 -Rent"},           // no blank after the tag: one goes before
      {"2", "F ", "U1", "I500 Rent", "U1", "R2 I500 Rent"},          // three digits are no deduction tag
      {"4", "F ", "U1", "R3 Affitto", "U1", "R3 Affitto"},           // tagged already
      {"2", "F ", "U1", "I50 ABCDEFGHIJKLMNOPQRSTUV", "U1", "I50 R2 ABCDEFGHIJKLMNOPQRS"},  // cut at column 93
      {"2", "FD", "  ", "Stornata", "  ", "Stornata"},               // a blanked row
      {"2", "H ", "  ", "Totali", "  ", "Totali"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reg) + "/" + c.desc + "/" + c.activity);
    std::string row = pad(std::string(c.kind_state) + "000005", 128);
    JournalRow r(row);
    r.set(JournalRow::kRegister, c.reg);
    r.set(JournalRow::kDescription, c.desc);
    r.set(JournalRow::kEuroAmount, "0000012345");
    const std::string before = row;
    VDORNA(row, c.activity);
    EXPECT_EQ(row.size(), 128u);
    EXPECT_EQ(r.get(JournalRow::kRegister), c.want_reg);
    EXPECT_EQ(rtrim(r.get(JournalRow::kDescription)), c.want_desc);
    EXPECT_EQ(left(row, 34), left(before, 34));
    EXPECT_EQ(mid(row, 37, 31), mid(before, 37, 31));
    EXPECT_EQ(mid(row, 94, 35), mid(before, 94, 35));
  }
}

// --- the collective archives ---------------------------------------------------------------------

class Collective : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    start("");
  }
  void start(const std::string& keys) {
    backend_ = &script(keys);
    backend_->idle_limit = 1e9;
    open("000001", true);
  }
  // A new copy of the demo installation; `before_firm` runs while no channel is open.
  void fresh(const std::string& keys, const std::function<void()>& before_firm = {}) {
    SuiteTest::TearDown();
    SuiteTest::SetUp();
    if (before_firm) before_firm();
    start(keys);
  }
  // Opens a firm year as the menu does.
  void open(const std::string& code, bool current) {
    for (const FirmYear& f : list_firm_years())
      if (f.code == code && f.current == current) {
        open_firm(f);
        return;
      }
    FAIL() << "no firm year " << code;
  }
  void vdobic(int mode) {
    lib().WMODE = mode;
    VDOBIC();
  }
  // A demo firm built again from its source after `edit`, as the demo builder makes it.
  void rebuild(const std::string& file, const std::function<void(demo::FirmSource&)>& edit) {
    demo::FirmSource firm = demo::parse_firm(slurp(fs::path(VARDO_DEMO_SOURCES) / "firms" / file), file);
    edit(firm);
    for (const auto& y : firm.years) {
      std::string yy = right(std::to_string(y.year), 2);
      SuiteTables t = tables_from_vardotab(slurp(host("C:\\VARDO\\VARDOTAB." + yy)), yy);
      demo::YearFiles files = demo::make_year_files(firm, y, &t);
      std::string dir = std::string("C:RS") + (y.current ? "E" : "P") + firm.folder + "\\";
      std::string ext = y.current ? "" : "." + yy;
      std::string a, j;
      for (auto& r : files.arcog) a += r;
      for (auto& r : files.incog1) j += r;
      std::ofstream(host(dir + "ARCOG" + ext), std::ios::binary) << a;
      std::ofstream(host(dir + "INCOG1" + ext), std::ios::binary) << j;
    }
  }
  void write_groups(const std::string& line) {
    std::ofstream(host("C:\\VARDO\\VARDOCOL.USE"), std::ios::binary)
        << "-Ditte VARDO con relative ditte collegate (per Bilanci,ecc.)--\r\n"
           "-Ditta- -Ditte collegate--------------------------------------\r\n"
        << line << "\r\n\x1A";
  }
  std::vector<std::string> archive(const std::string& dos) { return records(slurp(host(dos)), 128); }
  std::string suite_digest() { return test::tree_digest(host("C:\\VARDO\\VARDOCOD").parent_path()); }

  platform::HeadlessBackend* backend_ = nullptr;
};

TEST_F(Collective, TheGroupIsBuiltForBothYearsAndEverythingGoesAgainAtTheRestore) {
  const std::string before = suite_digest();
  const SharedState own = state();
  vdobic(-12);
  ASSERT_EQ(state().SE, 0) << firmfiles::message_line_text();
  EXPECT_FALSE(dosfile::is_open(1));
  EXPECT_FALSE(dosfile::is_open(2));
  EXPECT_EQ(state().FIRMDIR, "C:RSE00001\\");

  // The header is firm 1's, marked as a collective of three activities.
  auto col = archive("C:RSE00001\\ARCOG.COL");
  auto one = archive("C:RSE00001\\ARCOG");
  ASSERT_GT(col.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    std::string want = one[r];
    if (r == 1) mid_assign(want, 127, "CC");
    if (r == 2) {
      mid_assign(want, 9, "CC");
      mid_assign(want, 126, "*");
    }
    EXPECT_EQ(col[r], want) << "record " << r + 1;
  }

  // The chart: every code of the members once, as the first member holding it
  // has it; the groups by code, each class heading before its first group,
  // then the accounts by code.
  std::map<std::string, std::string> first;  // code -> record, with the current firm's code
  for (const char* dos : {"C:RSE00001\\ARCOG", "C:RSE00005\\ARCOG", "C:RSE00006\\ARCOG"})
    for (auto rec : archive(dos))
      if (rec[0] == 'C' && rec[1] < 'c') {
        mid_assign(rec, 3, "000001");
        first.emplace(std::string(is_group(rec) ? "G" : "A") + code_of(rec), rec);
      }
  std::set<std::string> seen;
  std::string last_group, last_account;
  for (size_t i = 3; i < col.size(); ++i) {
    const std::string& rec = col[i];
    std::string key = std::string(is_group(rec) ? "G" : "A") + code_of(rec);
    EXPECT_TRUE(seen.insert(key).second) << key << " twice";
    ASSERT_TRUE(first.count(key)) << key;
    EXPECT_EQ(rec, first[key]) << key;
    if (is_group(rec)) {
      EXPECT_TRUE(last_account.empty()) << key << " after an account";
      std::string code = code_of(rec);
      if (code.size() == 1) {
        ASSERT_LT(i + 1, col.size());
        EXPECT_EQ(left(code_of(col[i + 1]), 1), code) << "class " << code << " before its first group";
      } else {
        EXPECT_LT(last_group, code);
        last_group = code;
      }
    } else {
      EXPECT_LT(last_account, code_of(rec));
      last_account = code_of(rec);
    }
  }
  EXPECT_EQ(seen.size(), first.size());
  EXPECT_TRUE(seen.count("A10503") && seen.count("G305") && seen.count("A40201"));  // firm 6's own

  // The journal: every member's rows under firm 1's code, tagged with its activity.
  auto rows = archive("C:RSE00001\\INCOG1.COL");
  size_t at = 0;
  for (auto [dos, activity] : {std::pair{"C:RSE00001\\INCOG1", 1}, std::pair{"C:RSE00005\\INCOG1", 2},
                               std::pair{"C:RSE00006\\INCOG1", 3}}) {
    for (const auto& src : archive(dos)) {
      if (src[0] == '\0') break;
      if (src[0] != 'F' && src[0] != 'H') continue;
      ASSERT_LT(at, rows.size());
      const std::string& row = rows[at++];
      EXPECT_EQ(mid(row, 3, 6), "000001");
      EXPECT_EQ(mid(row, 9, 26), mid(src, 9, 26));
      if (src[0] == 'F' && src[1] < 'D') {
        // The first member's rows keep their registers (its "C2" EU purchase is activity 2).
        EXPECT_EQ(VDORN(row), activity == 1 ? VDORN(src) : activity) << dos << " " << mid(src, 68, 26);
      }
      if (activity == 1) {
        EXPECT_EQ(mid(row, 35, 94), mid(src, 35, 94));
      }
    }
  }
  EXPECT_EQ(at, rows.size());
  bool u1 = false;
  for (const auto& row : rows)
    if (mid(row, 35, 2) == "U1") u1 = mid(row, 68, 26) == pad("R3 Consulenza tecnica", 26);
  EXPECT_TRUE(u1);

  // The previous year: firms 1 and 5 only, their archive totals summed.
  auto past = archive("C:RSP00001\\ARCOG.C25");
  std::map<std::string, std::pair<double, double>> sums;
  for (const char* dos : {"C:RSP00001\\ARCOG.25", "C:RSP00005\\ARCOG.25"})
    for (auto rec : archive(dos))
      if (rec[0] == 'C' && rec[1] < 'c') {
        auto& s = sums[std::string(is_group(rec) ? "G" : "A") + code_of(rec)];
        s.first += val(mid(rec, 97, 12));
        s.second += val(mid(rec, 109, 12));
      }
  ASSERT_EQ(past.size(), 3 + sums.size());
  for (size_t i = 3; i < past.size(); ++i) {
    std::string key = std::string(is_group(past[i]) ? "G" : "A") + code_of(past[i]);
    SCOPED_TRACE(key);
    ASSERT_TRUE(sums.count(key));
    EXPECT_EQ(val(mid(past[i], 97, 12)), sums[key].first);
    EXPECT_EQ(val(mid(past[i], 109, 12)), sums[key].second);
  }
  EXPECT_EQ(mid(past[1], 127, 2), "BB");  // two activities that year
  EXPECT_EQ(records(slurp(host("C:RSP00001\\INCOG1.C25")), 128).size() > 0, true);

  // The member lists.
  EXPECT_EQ(slurp(host("C:RSE00001\\VARDOFBA")),
            "000.001 ALFA COSTRUZIONI SRL\r\n000.005 ALFA IMPIANTI SRL\r\n000.006 ALFA SERVIZI SRL\r\n\x1A");
  EXPECT_EQ(slurp(host("C:RSP00001\\VARDOFBA")), "000.001 ALFA COSTRUZIONI SRL\r\n000.005 ALFA IMPIANTI SRL\r\n\x1A");

  // The collective index: one entry a record, in key order, found by the lookups.
  const SharedState& S = state();
  const int n = static_cast<int>(col.size());
  EXPECT_EQ(S.KEYA, 4);
  EXPECT_EQ(S.KEYN, n);
  EXPECT_EQ(S.KEYC, n);
  ASSERT_EQ(S.ACCKEY.size(), static_cast<size_t>(n) + 2);
  EXPECT_EQ(DE(n + 1), mks(6099999.0f) + std::string(6, '\0'));
  const AccKey& head = S.ACCKEY[0];
  EXPECT_EQ(cvi(std::string(head.begin() + 6, head.begin() + 8)), n + 1);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(cvi(mid(DE(i), 5, 2)), i);
    if (i > 1) {
      EXPECT_LE(cvs(DE(i - 1)), cvs(DE(i)));
    }
  }
  EXPECT_GT(cvs(DE(S.KEYB)), 200000.0f);
  EXPECT_LT(cvs(DE(S.KEYB - 1)), 200000.0f);
  for (int i = 3; i < n; ++i) {
    std::string code = code_of(col[i]);
    if (code.size() == 1) continue;
    EXPECT_EQ(ACCFIND(code), i + 1) << code;
  }
  // Only the firm's saved table is left of the work files.
  for (const char* f : {"C:RSE00001\\ARCOG.COS", "C:RSE00001\\VARDOFBC", "C:RSE00001\\VARDOFBE",
                        "C:RSP00001\\ARCOG.COS", "C:RSP00001\\VARDOFBC", "C:RSP00001\\VARDOFBE"})
    EXPECT_FALSE(fs::exists(host(f))) << f;
  EXPECT_EQ(fs::file_size(host("C:RSE00001\\VARDOFBD")), 10u * own.KEYN);

  // The restore gives the firm's own table back and leaves the folders as they were.
  vdobic(10);
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(state().ACCKEY, own.ACCKEY);
  EXPECT_EQ(std::vector<int>({S.KEYA, S.KEYB, S.KEYC, S.KEYN}), std::vector<int>({own.KEYA, own.KEYB, own.KEYC, own.KEYN}));
  EXPECT_EQ(suite_digest(), before);
}

// The balance computed over the collective archive is the sum of the members'
// balances, and each activity's balance is its member's, with the first
// member's rows of that register (the first member keeps its registers).
TEST_F(Collective, TheCollectiveBalanceIsTheSumOfTheMembers) {
  using Totals = std::map<std::string, std::array<double, 4>>;
  auto balance = [&](int wmode) {
    lib().WROW = state().FIRM[1];
    state().CA[236] = 'X';
    lib().WMODE = wmode;
    lib().WSKEY = "";
    VDOBIL();
    EXPECT_EQ(state().SE, 0);
    Totals t;
    for (auto rec : records(slurp(host(state().FIRMDIR + "ARCOG.BIL")), 160)) {
      if (rec[0] != 'C') continue;
      BalanceRecord b(rec);
      t[std::string(is_group(rec) ? "G" : "A") + code_of(rec)] = {
          b.value(BalanceRecord::kLireDebit), b.value(BalanceRecord::kLireCredit), b.value(BalanceRecord::kEuroDebit),
          b.value(BalanceRecord::kEuroCredit)};
    }
    return t;
  };
  Totals sum;
  std::map<int, Totals> member, first;  // first: the first member's rows of each activity
  for (auto [code, activity] : {std::pair{"000001", 1}, std::pair{"000005", 2}, std::pair{"000006", 3}}) {
    open(code, true);
    member[activity] = balance(0);
    for (auto& [k, v] : member[activity])
      for (int i = 0; i < 4; ++i) sum[k][i] += v[i];
    if (activity == 1)
      for (int a = 1; a <= 3; ++a) first[a] = balance(a * 10);
  }
  open("000001", true);
  vdobic(-1);
  ASSERT_EQ(state().SE, 0);
  auto reopen = [&] {
    int ch = 1;
    ASSERT_TRUE(firmfiles::open(state().FIRMDIR + "INCOG1.COL", 120, ch));
    ch = 2;
    ASSERT_TRUE(firmfiles::open(state().FIRMDIR + "ARCOG.COL", 120, ch));
  };
  reopen();
  EXPECT_EQ(balance(0), sum);
  for (int activity = 1; activity <= 3; ++activity) {
    SCOPED_TRACE(activity);
    Totals got = balance(activity * 10), want = sum;
    for (auto& [k, v] : want) {
      v = activity > 1 && member[activity].count(k) ? member[activity][k] : std::array<double, 4>{};
      if (first[activity].count(k))
        for (int i = 0; i < 4; ++i) v[i] += first[activity][k][i];
    }
    EXPECT_EQ(got, want);
  }
  dosfile::close(1);
  dosfile::close(2);
  vdobic(0);
  EXPECT_EQ(state().SE, 0);
  for (const char* f : {"ARCOG.BIL", "ARCOG.COL", "INCOG1.COL", "VARDOFBD"})
    EXPECT_FALSE(fs::exists(host(std::string("C:RSE00001\\") + f))) << f;
}

TEST_F(Collective, AFailureSaysWhyAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    int mode;
    int se;
    std::string message;
    std::function<void()> before_firm = {};  // no channel open
    std::function<void()> after_firm = {};
    const char* held = nullptr;              // a file another workstation holds (made when missing)
  };
  auto groups = [this](const char* line) { return [this, line] { write_groups(line); }; };
  const Case cases[] = {
      {"no groups file", -1, 199, "*Non esistono ditte collegate", {},
       [this] { fs::remove(host("C:\\VARDO\\VARDOCOL.USE")); }},
      {"the firm alone in its group", -1, 199, "*Non esistono ditte collegate", {}, [this] {
         std::string line = "000.001 000.009";
         VDOCOL(line);  // the missing member is cut: the firm's line holds its own key only
         ASSERT_EQ(line, "000.001");
       }},
      {"a member missing from the firm table", -1, 195, "*Ditta 000.009-26 inesistente", {},
       groups("000.001 000.005,000.009")},
      {"another chart", -1, 188, "*Ditta collegata 000.005-26 incompatibile",
       [this] { rebuild("00005.firm", [](demo::FirmSource& f) { f.years[0].status[240] = "E"; }); }},
      {"Lire in the previous year", -11, 187, "*Ditta 000.004-25 con valuta Lire/Euro diversa", {},
       groups("000.001 000.004")},
      {"a marker row first", -1, 193, "*Ditta 000.005-26 errore di lunghezza p.nota",
       [this] { rebuild("00005.firm", [](demo::FirmSource& f) { f.years[0].rows[0].fields["desc"] = "Apertura contF 000005"; }); }},
      {"a member held elsewhere", -1, 194, "*Ditta 000.005-26 errore accesso 70 C:RSE00005", {}, {},
       "C:RSE00005\\ARCOG"},
      {"no firm table", -1, 196, "*File VARDOCOD: errore di accesso 101", {},
       [this] { fs::remove(host("C:\\VARDO\\VARDOCOD")); }},
      {"the groups file held elsewhere", -1, 198, "*Accesso alle ditte collegate: errore 70", {}, {},
       "C:\\VARDO\\VARDOCOL.USE"},
      {"a work archive held elsewhere", -1, 197, "*Archivio multi-ditta inaccessibile. Err 70", {}, {},
       "C:RSE00001\\ARCOG.COS"},
      {"the code table held elsewhere", -1, 192, "*File VARDOFBC: errore di accesso 70", {}, {}, "C:RSE00001\\VARDOFBC"},
      {"the member list held elsewhere", -2, 189, "*File VARDOFBA: errore di accesso 70", {}, {}, "C:RSE00001\\VARDOFBA"},
      {"the collective keys held elsewhere", -1, 190, "*File VARDOFBE: errore di accesso 70", {}, {},
       "C:RSE00001\\VARDOFBE"},
      {"the saved keys held elsewhere", -11, 191, "*File VARDOFBD: errore di accesso 70", {}, {}, "C:RSE00001\\VARDOFBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::Peer> peer;
    fresh("Enter", [&] {
      if (c.before_firm) c.before_firm();
      if (c.held) peer.emplace();
    });
    if (c.after_firm) c.after_firm();
    if (c.held) {
      ASSERT_EQ(peer->ask(std::string("open 2 5 ") + c.held), "ok");
    }
    const std::string before = suite_digest();
    const SharedState own = state();
    vdobic(c.mode);
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(rtrim(firmfiles::message_line_text()), c.message);
    EXPECT_TRUE(backend_->script_done() && platform::keyboard::empty()) << "a key is waited for";
    EXPECT_FALSE(dosfile::is_open(1));
    EXPECT_FALSE(dosfile::is_open(2));
    EXPECT_EQ(state().FIRMDIR, own.FIRMDIR);
    EXPECT_EQ(state().ACCKEY, own.ACCKEY);
    EXPECT_EQ(state().KEYN, own.KEYN);
    EXPECT_EQ(suite_digest(), before);
  }
}

// A firm's index with its tail in the overflow file: the build saves it
// whole, and the restore gives it back whole in memory, the file gone.
TEST_F(Collective, AnIndexWithAnOverflowFileComesBackWholeInMemory) {
  fresh("", [] { platform::installation().values["acckey.memory"] = "10"; });
  const SharedState& S = state();
  const std::string ext(S.ACCKEY[0].begin() + 4, S.ACCKEY[0].begin() + 6);
  ASSERT_NE(ext, std::string(2, '\0'));
  const fs::path overflow = host(S.FIRMDIR + "VARDOIND." + ext);
  ASSERT_TRUE(fs::exists(overflow));
  const int keyn = S.KEYN;
  std::vector<std::string> entries;
  for (int i = 1; i <= keyn + 1; ++i) entries.push_back(DE(i));
  std::vector<std::string> codes;
  for (const auto& rec : archive("C:RSE00001\\ARCOG"))
    if (rec[0] == 'C' && code_of(rec).size() > 1) codes.push_back(code_of(rec));
  std::vector<int> found;
  for (const auto& c : codes) found.push_back(ACCFIND(c));

  vdobic(-1);
  ASSERT_EQ(state().SE, 0);
  EXPECT_GT(ACCFIND("40201"), 3);  // firm 6's account, in the collective table
  vdobic(1);
  ASSERT_EQ(state().SE, 0);
  EXPECT_EQ(S.KEYN, keyn);
  EXPECT_EQ(std::string(S.ACCKEY[0].begin() + 4, S.ACCKEY[0].begin() + 6), std::string(2, '\0'));
  EXPECT_GE(S.ACCKEY.size(), static_cast<size_t>(keyn) + 2);
  for (int i = 1; i <= keyn + 1; ++i) EXPECT_EQ(DE(i), entries[static_cast<size_t>(i) - 1]) << i;
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(ACCFIND(codes[i]), found[i]) << codes[i];
  EXPECT_FALSE(fs::exists(overflow));
  EXPECT_FALSE(dosfile::is_open(11));
}

// A restore that finds no saved table of the right length keeps the collective one.
TEST_F(Collective, ARestoreWithoutTheSavedTableFails) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }, "*File VARDOFBD: errore di accesso 53"},
      {"short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 10); },
       "*File VARDOFBD: errore di accesso 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh("Enter");
    vdobic(-1);
    ASSERT_EQ(state().SE, 0);
    const SharedState built = state();
    const fs::path saved = host("C:RSE00001\\VARDOFBD");
    c.spoil(saved);
    const bool was_there = fs::exists(saved);
    vdobic(1);
    EXPECT_EQ(state().SE, 191);
    EXPECT_EQ(rtrim(firmfiles::message_line_text()), c.message);
    EXPECT_EQ(state().ACCKEY, built.ACCKEY);
    EXPECT_EQ(fs::exists(saved), was_there);
    EXPECT_FALSE(fs::exists(host("C:RSE00001\\ARCOG.COL")));
  }
}

}  // namespace
}  // namespace vardo
