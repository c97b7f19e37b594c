// The notices: message limits, group rotation, the monthly notice and the
// review, against the counters in CA, the headless screen and VARDOPAR.
#include "library/screen/vdoms.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked023.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

// A text that tells each demo notice apart on the screen.
const std::map<int, std::string> kNotices = {
    {3205, "Conto da indicare"},        {3189, "Conto proposto"},         {3333, "Fattura fornitore"},
    {1749, "copia di sicurezza"},       {1816, "date dei libri bollati"}, {1757, "versamenti Iva"},
    {3461, "Controllare la data"},      {3462, "Le righe si correggono"}, {3463, "Indicare sempre la causale"},
    {3471, "Ricordare la copia"},       {3472, "Conservare le copie"},    {3473, "Verificare ogni tanto"},
};

// Where the counters lie.
constexpr long slot(int k) { return 472 + 80 * (k - 1); }  // k = 1 to 9
// The counter of group g stands just before slot g: counter(1) is 471 and slot(1) begins at 472,
// with the next pair 80 characters on. The last slot ends at 1116, inside the 1120 characters to
// which start() pads CA.
constexpr long counter(int g) { return 80 * g + 391; }     // g = 1 to 9
// One character, '0' plus the month of the last monthly notice: January is "1", December is '0' +
// 12 = "<".
constexpr long kMonth = 311;

// Fixture for calls of VDOMS: start() rebuilds the parameter file, CA and the back end, and
// shown() turns the output into message numbers. The parameter file is read once in SetUp, so that
// a case in a loop does not inherit the counters saved by the one before.
class Notices : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    original_ = test::slurp(par());
  }
  fs::path par() const { return host("C:\\VARDOPAR"); }

  // A fresh start of the case: the parameter file as the demo has it, CA read
  // from it, the message archive named, and a back end with `keys`, on `month`.
  void start(const std::string& keys, int month) {
    test::reset_all();
    test::put_file(par(), original_);
    dumps_.str("");
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &dumps_);
    platform::set_backend(std::move(b));
    platform::bios::set_simulated_clock(2026, month, 15, 9 * 3600);
    state().CA.clear();
    // With WMODE -1 WTKED023 reads the file into CA; with 0 or 1 the tests below use it to save.
    lib().WMODE = -1;
    WTKED023(state().CA);
    ASSERT_EQ(state().SE, 0);
    // The last record was read without its trailing blanks.
    state().CA = pad(state().CA, 14 * 80);
    // Until an archive is named, WTKED100 shows a message number as plain digits, so this has to
    // come before VDOMS is called.
    state().MSG = "09AVARDOMSG";
    WTKED100();
  }

  // The notices shown: those of the screens printed while a box waited, then
  // the one on the message line.
  std::vector<int> shown() const {
    // A box is found if the key script prints it with "Screen" before a key closes it. The dump is
    // cut into blocks of 25 lines, one per screen, and each is searched for the marks; notices
    // without a box are looked for on row 1 of the live screen.
    std::vector<int> out;
    const std::string dumps = dumps_.str();
    std::vector<std::string> screens;
    std::istringstream in(dumps);
    std::string line, cur;
    int n = 0;
    while (std::getline(in, line)) {
      cur += line + "\n";
      if (++n % 25 == 0) screens.push_back(cur), cur.clear();
    }
    for (const auto& s : screens)
      for (const auto& [code, mark] : kNotices)
        if (s.find(mark) != std::string::npos) out.push_back(code);
    const std::string msg_line = test::screen_text(1, 1, 80);
    for (const auto& [code, mark] : kNotices)
      if (msg_line.find(mark) != std::string::npos) out.push_back(code);
    return out;
  }

  std::string original_;
  std::ostringstream dumps_;
};

struct Field {
  long at;
  std::string text;
};

TEST_F(Notices, RequestsAgainstCountersScreenAndParameterFile) {
  const std::string box = "Screen Enter";  // a box waits for a key
  struct Case {
    const char* name;
    // A slot holds a four-digit message number and one character: a digit for the times shown, ':'
    // once the limit is reached, '<' when set aside. With limit 3, "33332" means shown twice; the
    // next call shows it a third time and leaves "3333:". The first free slot ends the search, so
    // 3205 in slot 3 is counted anew in slot 1.
    std::vector<Field> before;
    // For a message, the last digit of m is the limit, so 13 counts as 3; a last digit of 0 closes
    // the slot without showing, a negative m sets the message aside and m = 0 frees its slot. An n
    // of one or two digits is a group, -1 the monthly notice and -2 the review.
    int n, m, key, month;
    std::string keys;
    // A group counter is '0' plus the calls counted, a blank being 0, and counter / m picks the
    // message, counted from 0: with m = 2, "3" gives 3 / 2 = 1, the second message, and "6" is
    // past a list of three. Character 255 stands for 255 - 48 = 207, and with m = 200 it picks the
    // second too, but can go no higher.
    std::vector<Field> after;
    std::vector<int> notices;
    bool saved;
    // In a two-digit n the tens digit is a divisor that multiplies m and spaces out the notices: n
    // = 23 with m = 1 uses group 3, returns m = 2 and shows at the second and fourth calls.
    // 300000000 * 9 exceeds an int, so m stops at 2147483647.
    int n_after, m_after;
  } cases[] = {
      // Message limits.
      {"first of one", {}, 3205, 1, 0, 12, box, {{slot(1), "3205:"}}, {3205}, true, 3205, 1},
      {"second of one", {{slot(1), "3205:"}}, 3205, 1, 0, 12, box, {{slot(1), "3205:"}}, {}, false, 3205, 1},
      {"next free slot", {{slot(1), "3205:"}}, 3333, 3, 0, 12, box, {{slot(1), "3205:"}, {slot(2), "33331"}}, {3333}, true, 3333, 3},
      {"last of three", {{slot(1), "3205:"}, {slot(2), "33332"}}, 3333, 3, 0, 12, box, {{slot(2), "3333:"}}, {3333}, true, 3333, 3},
      {"13 counts as 3", {{slot(1), "33332"}}, 3333, 13, 0, 12, box, {{slot(1), "3333:"}}, {3333}, true, 3333, 13},
      {"set aside", {}, 3205, -1, 0, 12, box, {{slot(1), "3205<"}}, {3205}, true, 3205, -1},
      {"set aside again", {{slot(1), "3205<"}}, 3205, -1, 0, 12, box, {{slot(1), "3205<"}}, {}, false, 3205, -1},
      {"shown before, now set aside", {{slot(1), "3205:"}}, 3205, -2, 0, 12, box, {{slot(1), "3205<"}}, {}, true, 3205, -2},
      {"limit digit 0", {}, 3205, 10, 0, 12, box, {{slot(1), "3205:"}}, {}, true, 3205, 10},
      {"freed", {{slot(1), "3205:"}}, 3205, 0, 0, 12, box, {{slot(1), "     "}}, {}, true, 3205, 0},
      {"m 0 claims nothing", {}, 3205, 0, 0, 12, box, {{slot(1), "     "}}, {}, false, 3205, 0},
      {"a free slot before the code is claimed", {{slot(3), "32051"}}, 3205, 3, 0, 12, box,
       {{slot(1), "32051"}, {slot(3), "32051"}}, {3205}, true, 3205, 3},
      {"no free slot", {{slot(1), "1111:"}, {slot(2), "2222:"}, {slot(3), "3333:"}, {slot(4), "4444:"},
                        {slot(5), "5555:"}, {slot(6), "6666:"}, {slot(7), "7777:"}, {slot(8), "8888:"}, {slot(9), "9999:"}},
       3205, 1, 0, 12, box, {{slot(9), "9999:"}}, {}, false, 3205, 1},
      {"garbage in a slot is passed", {{slot(1), "AB\x01\xFF?"}}, 3205, 1, 0, 12, box,
       {{slot(1), "AB\x01\xFF?"}, {slot(2), "3205:"}}, {3205}, true, 3205, 1},
      {"old fields blanked by a change", {{711, "ABCDEFG"}, {791, "XYZ    "}}, 3205, 1, 0, 12, box,
       {{711, "       "}, {791, "XYZ    "}, {slot(1), "3205:"}}, {3205}, true, 3205, 1},
      {"above 9999", {}, 10000, 1, 0, 12, box, {{slot(1), "     "}, {474, " "}}, {}, false, 10000, 1},
      {"nothing for 0", {}, 0, 1, 10, 12, box, {{slot(1), "     "}}, {}, false, 0, 1},
      {"nothing for -3", {}, -3, 1, 0, 12, box, {{slot(1), "     "}}, {}, false, -3, 1},
      {"nothing for -4", {}, -4, 1, 0, 12, box, {{slot(1), "     "}}, {}, false, -4, 1},
      // Group notices: group 1 lists 3461, 3462, 3463.
      {"group: first call", {}, 1, 2, 0, 12, "", {{counter(1), "1"}}, {3461}, true, 1, 2},
      {"group: second of the first", {{counter(1), "1"}}, 1, 2, 0, 12, "", {{counter(1), "2"}}, {3461}, true, 1, 2},
      {"group: the second message", {{counter(1), "2"}}, 1, 2, 0, 12, "", {{counter(1), "3"}}, {3462}, true, 1, 2},
      {"group 11 is group 1", {{counter(1), "3"}}, 11, 2, 0, 12, "", {{counter(1), "4"}}, {3462}, true, 11, 2},
      {"group: the last", {{counter(1), "5"}}, 1, 2, 0, 12, "", {{counter(1), "6"}}, {3463}, true, 1, 2},
      {"group: past the list", {{counter(1), "6"}}, 1, 2, 0, 12, "", {{counter(1), "6"}}, {}, false, 1, 2},
      {"group: reset", {{counter(1), "4"}}, 1, 0, 0, 12, "", {{counter(1), "0"}}, {}, true, 1, 0},
      {"group: reset of a reset counter", {{counter(1), "0"}}, 1, -1, 0, 12, "", {{counter(1), "0"}}, {}, false, 1, -1},
      {"group without a list", {}, 2, 2, 0, 12, "", {{counter(2), " "}}, {}, false, 2, 2},
      {"group 0", {}, 10, 2, 0, 12, "", {{counter(1) - 80, " "}, {counter(1), " "}}, {}, false, 10, 2},
      {"group 10 as 20", {}, 20, 2, 0, 12, "", {{counter(1), " "}}, {}, false, 20, 2},
      {"garbage counter below 0", {{counter(1), "!"}}, 1, 2, 0, 12, "", {{counter(1), "!"}}, {}, false, 1, 2},
      {"the counter stops at 255", {{counter(1), "\xFF"}}, 1, 200, 0, 12, "", {{counter(1), "\xFF"}}, {3462}, false, 1, 200},
      // Divisor 2 over group 3: 3471, 3472 in one record, 3473 in the next.
      {"n 23: due, not yet shown", {}, 23, 1, 0, 12, "", {{counter(3), "1"}}, {}, true, 23, 2},
      {"n 23: shown on the second call", {{counter(3), "1"}}, 23, 1, 0, 12, "", {{counter(3), "2"}}, {3471}, true, 23, 2},
      {"n 23: the next message", {{counter(3), "2"}}, 23, 1, 0, 12, "", {{counter(3), "3"}}, {}, true, 23, 2},
      {"n 23: shown", {{counter(3), "3"}}, 23, 1, 0, 12, "", {{counter(3), "4"}}, {3472}, true, 23, 2},
      {"n 23: from the second record", {{counter(3), "5"}}, 23, 1, 0, 12, "", {{counter(3), "6"}}, {3473}, true, 23, 2},
      {"n 23: past the list", {{counter(3), "6"}}, 23, 1, 0, 12, "", {{counter(3), "6"}}, {}, false, 23, 2},
      {"n 93: m * 9 past the int's range", {{counter(3), "6"}}, 93, 300000000, 0, 12, "", {{counter(3), "7"}}, {}, true, 93,
       2147483647},
      // The monthly notice.
      {"monthly, December", {}, -1, 0, 0, 12, box, {{kMonth, "<"}}, {1749}, true, -1, 0},
      {"monthly, December again", {{kMonth, "<"}}, -1, 0, 0, 12, box, {{kMonth, "<"}}, {}, false, -1, 0},
      {"monthly, January", {{kMonth, "<"}}, -1, 0, 0, 1, box, {{kMonth, "1"}}, {1816}, true, -1, 0},
      {"monthly, May", {{kMonth, "1"}}, -1, 0, 0, 5, box, {{kMonth, "5"}}, {1757}, true, -1, 0},
      // The review.
      {"review: F10 goes on", {{slot(1), "3205<"}, {slot(2), "3189:"}, {slot(3), "3333<"}}, -2, 0, 0, 12,
       "Screen F10 Screen Enter", {{slot(1), "3205<"}, {slot(3), "3333<"}}, {3205, 3333}, false, -2, 0},
      {"review: another key stops it", {{slot(1), "3205<"}, {slot(3), "3333<"}}, -2, 0, 0, 12, "Screen Enter Screen Enter",
       {{slot(1), "3205<"}}, {3205}, false, -2, 0},
      {"review: garbage is not shown", {{slot(1), "AB12<"}, {slot(2), "0000<"}, {slot(4), "3189<"}}, -2, 0, 0, 12,
       "Screen Enter", {}, {3189}, false, -2, 0},
      {"F10 on entry reviews", {{slot(1), "3333<"}}, 3205, 1, 10, 12, "Screen Enter",
       {{slot(1), "3333<"}, {slot(2), "     "}}, {3333}, false, -2, 1},
  };
  for (const auto& c : cases) {
    start(c.keys, c.month);
    auto& CA = state().CA;
    for (const auto& f : c.before) mid_assign(CA, f.at, f.text);
    // Saving the prepared counters makes file and CA agree, so that a later difference in the file
    // comes from VDOMS alone.
    lib().WMODE = 1;
    WTKED023(CA);  // the counters as an earlier call left them
    // VDOMS leaves WMODE at 1 when it saves, so it starts from another value here.
    lib().WMODE = 0;
    const std::string file_before = test::slurp(par());
    state().KEY = c.key;
    // An arbitrary status: VDOMS must hand back the caller's SE, although WTKED100 and WTKED023
    // report their results there.
    state().SE = 7;
    int n = c.n, m = c.m;
    VDOMS(n, m);
    for (const auto& f : c.after)
      EXPECT_EQ(mid(CA, f.at, static_cast<long>(f.text.size())), f.text) << c.name << " at " << f.at;
    EXPECT_EQ(shown(), c.notices) << c.name;
    EXPECT_EQ(test::slurp(par()) != file_before, c.saved) << c.name;
    if (c.saved) {
      const std::string file = test::slurp(par());
      for (const auto& f : c.after)
        EXPECT_EQ(mid(file, f.at, static_cast<long>(f.text.size())), f.text) << c.name << " in VARDOPAR at " << f.at;
      EXPECT_EQ(lib().WMODE, 1) << c.name;
    }
    EXPECT_EQ(state().SE, 7) << c.name;
    EXPECT_EQ(n, c.n_after) << c.name;
    EXPECT_EQ(m, c.m_after) << c.name;
    // A review must leave no key behind, or the caller could act on the F10 or Enter meant for the
    // notices.
    if (c.n_after == -2) {
      EXPECT_EQ(state().KEY, 0) << c.name;
    }
  }
}

TEST_F(Notices, AListOfThreeShownTwiceEachThenNothing) {
  start("", 12);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    int n = 1, m = 2;
    // Each turn stands for a new program run, in which the counters come back from VARDOPAR. Three
    // messages shown twice take six calls; from the seventh on, counter "6" is past the list and 0
    // is recorded.
    test::reset_all();
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script(""), nullptr));
    state().MSG = "09AVARDOMSG";
    WTKED100();
    lib().WMODE = -1;
    WTKED023(state().CA);  // the counters as the last call saved them, in a new run
    VDOMS(n, m);
    auto now = shown();
    seen.push_back(now.empty() ? 0 : now[0]);
  }
  EXPECT_EQ(seen, (std::vector<int>{3461, 3461, 3462, 3462, 3463, 3463, 0, 0, 0}));
}

TEST_F(Notices, AMissingArchiveHasNoGroupsAndIsNotMade) {
  start("", 12);
  // The archive goes after it was named, so group 1 has no list and its counter must stay blank.
  fs::remove(host("C:\\VARDO\\VARDOMSG"));
  int n = 1, m = 2;
  VDOMS(n, m);
  EXPECT_FALSE(fs::exists(host("C:\\VARDO\\VARDOMSG")));
  EXPECT_EQ(mid(state().CA, counter(1), 1), " ");
}

TEST_F(Notices, ACounterChangeKeepsAnotherWorkstationsChange) {
  // The other workstation reads the parameter file, waits until told, changes
  // `at` and saves what it read with that change.
  auto other = [&](long at, const std::string& text, int go, int ready) {
    std::string mine;
    lib().WMODE = -1;
    WTKED023(mine);
    char c = 0;
    // The byte on ready tells the parent that this process has its copy; the read then blocks
    // until the parent lets it save.
    bool ok = state().SE == 0 && write(ready, "r", 1) == 1 && read(go, &c, 1) == 1;
    // 61 characters from 567 end at 627, between slot 2 (552 to 556) and the counter of group 3 at
    // 631, so no counter is touched.
    mid_assign(mine, at, pad(text, 61));
    lib().WMODE = 0;
    WTKED023(mine);
    // _exit ends the forked copy at once, without running the test framework's teardown or
    // flushing inherited buffers a second time.
    _exit(ok && state().SE == 0 ? 0 : 1);
  };
  struct Case {
    const char* name;
    bool other_first;  // the other saves before the notice, else after it
  } cases[] = {{"the other saves first", true}, {"the notice saves first", false}};
  for (const auto& c : cases) {
    start("Enter", 12);
    int go[2], ready[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) other(567, "C:\\ALTRA\\", go[0], ready[1]);
    char r = 0;
    // Without this wait the other process could read the file after the notice was saved, and
    // would then hold no old copy.
    ASSERT_EQ(read(ready[0], &r, 1), 1);
    int st = 0;
    if (c.other_first) {
      ASSERT_EQ(write(go[1], "g", 1), 1);
      // Once the other has exited its save is complete, and VDOMS runs with the CA that start()
      // read earlier.
      waitpid(pid, &st, 0);
    }
    int n = 3205, m = 1;
    VDOMS(n, m);
    if (!c.other_first) {
      ASSERT_EQ(write(go[1], "g", 1), 1);
      waitpid(pid, &st, 0);
    }
    for (int fd : {go[0], go[1], ready[0], ready[1]}) close(fd);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << c.name;
    const std::string file = test::slurp(par());
    // Whichever side saves second holds an old copy of the other's field, and writing that copy
    // back whole would undo the first change. Both changes must be in the file in either order.
    EXPECT_EQ(mid(file, slot(1), 5), "3205:") << c.name;
    EXPECT_EQ(mid(file, 567, 10), "C:\\ALTRA\\ ") << c.name;
  }
}

}  // namespace
}  // namespace vardo
