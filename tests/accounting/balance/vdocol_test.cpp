// The groups file of linked firms VDOCOL, on copies of the demo installation
// (the group of firm 1: firms 1, 5 and 6).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdocol.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/install.hpp"
#include "suite/standins.hpp"
#include "tests/platform/peer.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

const std::string kHeadings =
    "-Ditte VARDO con relative ditte collegate (per Bilanci,ecc.)--\r\n"
    "-Ditta- -Ditte collegate--------------------------------------\r\n";
const std::string kDemoGroup = "000.001 000.005,000.006";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Groups : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    start();
  }
  // The headless screen and the menu's opening of firm 1 (current year).
  void start() {
    script("").idle_limit = 1e9;
    for (const FirmYear& f : list_firm_years())
      if (f.code == "000001" && f.current) open_firm(f);
  }
  // A new copy of the demo installation; `before_firm` runs while no channel is open.
  void fresh(const std::function<void()>& before_firm = {}) {
    SuiteTest::TearDown();
    SuiteTest::SetUp();
    if (before_firm) before_firm();
    start();
  }
  std::string col(std::string line) {
    VDOCOL(line);
    return line;
  }
  std::string file() const { return slurp(host("C:\\VARDO\\VARDOCOL.USE")); }
  static std::string message() { return rtrim(firmfiles::message_line_text()); }
};

TEST_F(Groups, LinesAreQueriedStoredReplacedAndRemoved) {
  const std::string demo = file();
  ASSERT_EQ(demo, kHeadings + kDemoGroup + "\r\n\x1A");
  for (const char* q : {"000.001", "000.001 26", "000001", "000.001,"}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(col(q), kDemoGroup);
    EXPECT_EQ(state().SE, 0);
  }
  EXPECT_EQ(col("000.005"), "");

  // A new group goes at the end; six digits get their point, a final comma goes.
  EXPECT_EQ(col("000.005 000001,000006,"), "000.005 000.001,000.006");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(state().CHGFLAG, 0);
  EXPECT_EQ(file(), kHeadings + kDemoGroup + "\r\n000.005 000.001,000.006\r\n\x1A");
  // A changed group stays in its place, its separators rewritten.
  EXPECT_EQ(col("000.001 000.006 000.005"), "000.001 000.006,000.005");
  EXPECT_EQ(file(), kHeadings + "000.001 000.006,000.005\r\n000.005 000.001,000.006\r\n\x1A");
  EXPECT_EQ(col("000.005 26"), "000.005 000.001,000.006");

  EXPECT_EQ(col("000.005 *"), "");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(message(), " Collegamenti alla ditta 000.005 eliminati");
  EXPECT_EQ(col(kDemoGroup), kDemoGroup);
  EXPECT_EQ(file(), demo);
  // Removing a group that is not there leaves the lines as they are.
  EXPECT_EQ(col("000.009 *"), "");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(file(), demo);
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDOCOL.TMP")));

  // Without a file a query finds nothing, and the first store writes the headings.
  fs::remove(host("C:\\VARDO\\VARDOCOL.USE"));
  EXPECT_EQ(col("000.001"), "");
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(col("000.001 000.005"), "000.001 000.005");
  EXPECT_EQ(file(), kHeadings + "000.001 000.005\r\n\x1A");
}

TEST_F(Groups, EveryRefusalLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string line;
    std::string returned;  // the line as VDOCOL leaves it
    int se;
    int curpos;            // -1: not checked
    std::string message;
    std::string stored;    // the group line in the file afterwards ("" = the file unchanged)
    std::function<void()> edit = {};       // after the firm is open
    bool peer_holds_member = false;        // firm 5's archive open elsewhere, exclusive
    bool peer_holds_file = false;          // the groups file open elsewhere, exclusive
  };
  auto status_at = [](int pos, const char* text) {
    return [=] { mid_assign(state().FIRM[1], pos, text); };
  };
  const Case cases[] = {
      {"a wrong key", "000.001 000.005,00a.006", "000.001 000.005,00a.006", 100, 19, "*Immissione dati errata", ""},
      {"a wrong separator", "000.001 000.005;000.006", "000.001 000.005;000.006", 100, 16, "*Immissione dati errata", ""},
      {"a short key", "000.001 000.05", "000.001 000.05", 100, 15, "*Immissione dati errata", ""},
      {"the head among its members", "000.001 000.005,000.001", "000.001 000.005,000.001", 100, 17,
       "*Ditta collegata con se stessa!", ""},
      {"a member twice", "000.001 000.005,000.006,000.005", "000.001 000.005,000.006,000.005", 100, 25,
       "*Ditta collegata ripetuta", ""},
      {"another chart kind", "000.001 000.005", "000.001 000.005", 100, -1, "*Ditta collegata 000.005-26 incompatibile",
       "", status_at(240, "C")},
      {"other chart settings", "000.001 000.006", "000.001 000.006", 100, -1, "*Ditta collegata 000.006-26 incompatibile",
       "", status_at(208, "10402")},
      {"chart kind A counts as B", "000.001 000.005", "000.001 000.005", 0, -1, "", "000.001 000.005", status_at(240, "A")},
      // Firms missing from the firm table are cut, and the members after them are still checked.
      {"missing members", "000.001 000.009,000.005,000.008", "000.001 000.005", 0, -1,
       "*Ditta collegata 000.009-26 inesistente", "000.001 000.005"},
      {"a wrong key after a missing member", "000.001 000.009,00x.005", "000.001 00x.005", 100, 11,
       "*Immissione dati errata", ""},
      // The group's year: firm 5 keeps 2025 in its past-years folder, firm 6 does not.
      {"the past year found", "000.001 000.005,000.006", "000.001 000.005", 0, -1,
       "*Ditta collegata 000.006-25 inesistente", "000.001 000.005", status_at(86, "010125311225")},
      {"no archive of the year", "000.001 000.005", "000.001", 0, -1, "*Ditta collegata 000.005-24 inesistente",
       "000.001", status_at(86, "010124311224")},
      {"no firm table", "000.001 000.005", "000.001 000.005", 101, -1, "*File VARDOCOD: errore di accesso 101", "",
       [] { fs::remove(platform::dospath::resolve("C:\\VARDO\\VARDOCOD").path); }},
      {"a member held elsewhere", "000.001 000.006,000.005", "000.001 000.006,000.005", 70, -1,
       "*Ditta 000.005-26 inaccessibile", "", {}, true},
      {"the groups file held elsewhere", "000.001 000.005", "000.001 000.005", 70, -1,
       "*Collegamento ditte: errore 70", "", {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::Peer> peer;
    fresh([&] {
      if (c.peer_holds_member || c.peer_holds_file) peer.emplace();
    });
    if (peer) {
      // Opened once the menu has read every firm's header.
      std::string cmd = c.peer_holds_member ? "open 2 5 C:RSE00005\\ARCOG" : "open 2 5 C:\\VARDO\\VARDOCOL.USE";
      ASSERT_EQ(peer->ask(cmd), "ok");
    }
    if (c.edit) c.edit();
    const std::string before = file();
    const bool had_table = fs::exists(host("C:\\VARDO\\VARDOCOD"));
    EXPECT_EQ(col(c.line), c.returned);
    EXPECT_EQ(state().SE, c.se);
    if (c.curpos >= 0) {
      EXPECT_EQ(state().CURPOS, c.curpos);
    }
    EXPECT_EQ(state().CHGFLAG, 0);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(file(), c.stored.empty() ? before : kHeadings + c.stored + "\r\n\x1A");
    EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDOCOL.TMP")));
    EXPECT_EQ(fs::exists(host("C:\\VARDO\\VARDOCOD")), had_table);
  }
}

// Two workstations store groups at the same moment, each several times: the
// writers' lock keeps every group of both.
TEST_F(Groups, TwoWorkstationsStoringAtOnceKeepEveryGroup) {
  platform::dosfile::close_all();  // the children start without the firm's channels
  constexpr int kEach = 8;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> kids;
  for (int w = 1; w <= 2; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) < 0) _exit(3);
      int bad = 0;
      for (int i = 1; i <= kEach; ++i) {
        std::string line = std::to_string(w) + "00.00" + std::to_string(i) + " 000.005,000.006";
        VDOCOL(line);
        bad += state().SE != 0;
      }
      _exit(bad == 0 ? 0 : 1);
    }
    kids.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // both start now
  for (pid_t k : kids) {
    int st = 0;
    waitpid(k, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  std::string all = file();
  EXPECT_EQ(all.find(kHeadings), 0u);
  EXPECT_EQ(all.find(kHeadings, 1), std::string::npos);
  for (int w = 1; w <= 2; ++w)
    for (int i = 1; i <= kEach; ++i) {
      std::string key = std::to_string(w) + "00.00" + std::to_string(i);
      EXPECT_EQ(col(key), key + " 000.005,000.006");
    }
  EXPECT_EQ(col("000.001"), kDemoGroup);
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDOCOL.TMP")));
}

}  // namespace
}  // namespace vardo
