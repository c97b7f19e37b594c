// VDOBOL: the record mode against the bytes of its work file, and the
// transfer over fixture journals against the rows after it, its status and
// its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/books/books.hpp"
#include "programs/books/vdobol.hpp"
#include "tests/programs/books/booksfixture.hpp"

namespace vardo {
namespace {

using std::string;
namespace dosfile = platform::dosfile;

struct Call {
  string pos;
  float page, line;
};

class Vdobol : public test::BooksTest {
 protected:
  void record(const std::vector<Call>& calls) {
    for (const Call& c : calls) {
      mid_assign(state().JRREC, 9, c.pos);
      float page = c.page, line = c.line;
      books::VDOBOL(page, line);
    }
  }
  string work_file() { return test::slurp(host("RWO00001")); }
  // The journal of the firm replaced by `rows` (channel 1 reopened on it).
  void journal(const std::vector<string>& rows) {
    string bytes;
    for (const string& r : rows) bytes += pad(r, 128);
    dosfile::close(1);
    test::put_file(host(state().FIRMDIR + "INCOG1"), bytes);
    dosfile::open(1, state().FIRMDIR + "INCOG1", dosfile::Mode::Random, 128);
  }
  std::vector<string> rows() {
    std::vector<string> out;
    string r;
    for (long n = 1; n <= dosfile::records(1); ++n) {
      dosfile::get(1, n, r);
      out.push_back(r);
    }
    return out;
  }
};

// Record mode: one record a position, with the page and line of its first
// printed line; an earlier run's file is emptied by the first call; a work
// file that cannot be made records nothing.
TEST_F(Vdobol, RecordModeWritesOnePositionOnce) {
  struct Case {
    const char* name;
    std::vector<Call> calls;
    const char* left_before;  // a work file left by an earlier run ("" none)
    bool held;                // another channel holds the work file
    string bytes;
  };
  const Case cases[] = {
      {"one row", {{"010101", 1, 1}}, "", false, "010101    1    1\r\n"},
      {"three postings, then the next row",
       {{"010101", 3, 40}, {"010101", 3, 41}, {"010101", 4, 42}, {"010102", 12, 12345}},
       "",
       false,
       "010101    3   40\r\n010102   1212345\r\n"},
      {"an earlier run's file", {{"020305", 7, 9}}, "old text of an earlier run\r\n", false, "020305    7    9\r\n"},
      {"the work file held elsewhere", {{"010101", 1, 1}, {"010102", 1, 2}}, "held\r\n", true, "held\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use("000001");
    if (*c.left_before) test::put_file(host("RWO00001"), c.left_before);
    if (c.held) dosfile::open(7, "RWO00001", dosfile::open_kind(2), 18);
    state().SE = 0;
    state().MSG = "kept";
    record(c.calls);
    EXPECT_EQ(work_file(), c.bytes);
    EXPECT_EQ(state().SE, 0);
    EXPECT_EQ(state().MSG, "kept");
    if (c.held) dosfile::close(7);
    dosfile::close(6);
  }
}

// A journal row of the transfer: position, date DDMM, causal, debit account.
string row(const string& pos, const string& ddmm, const string& causal = "001", const string& debit = "10101",
           char st = ' ', const string& stamp = "         ") {
  string r = test::jrow({{9, pos}, {15, ddmm}, {19, causal}, {37, debit}, {114, stamp}});
  r[1] = st;
  return r;
}

// Transfer mode over fixture journals (book 1-31 July 2026, last printed
// position 010104 unless a case says otherwise).
TEST_F(Vdobol, TransferStampsTheRowsOfTheBook) {
  const string before = "   3   40";
  const std::vector<string> base = {
      row("010101", "1506", "001", "10101", ' ', before),  // before the book start
      row("010102", "0107"),
      row("010103", "0207"),
      row("010104", "0307"),
      row("010105", "3107"),                    // the book's last day, after the last printed position
      row("010106", "0107", "001", "     "),    // no account, causal below 500: not a row of the book
      test::jrow({{9, "010107"}, {15, "0107"}}),  // kind "F" but no account nor causal
  };
  struct Case {
    const char* name;
    std::vector<string> journal;
    std::vector<Call> calls;
    bool register_layout;
    bool held;        // another channel holds the work file from the start
    string last;      // last printed position
    int status;
    const char* message;  // shown last ("" success)
    std::vector<std::pair<char, string>> after;  // state and 114-122 of each row ({} = unchanged)
  };
  const std::vector<Call> all = {
      {"010102", 5, 100}, {"010103", 5, 101}, {"010103", 5, 102}, {"010103", 6, 103}, {"010104", 6, 104}};
  const string blank(9, ' ');
  const Case cases[] = {
      {"the whole book", base, all, false, false, "010104", 0, "",
       {{'A', before}, {'A', "   5  100"}, {'A', "   5  101"}, {'A', "   6  104"}, {' ', blank}}},
      {"a row skipped by the resume position", base, {{"010102", 5, 100}, {"010104", 6, 104}}, false, false, "010104",
       109, "*Pag/riga Bollato solo parzialmente su Reg.Iva",
       {{'A', before}, {'A', "   5  100"}, {'A', blank}, {'A', "   6  104"}, {' ', blank}}},
      {"register layout: a causal 000 row counts apart",
       {base[0], base[1], row("010103", "0207", "000"), base[3], base[4]},
       {{"010102", 5, 100}, {"010104", 6, 104}}, true, false, "010104", 0, "",
       {{'A', before}, {'A', "   5  100"}, {'A', blank}, {'A', "   6  104"}, {' ', blank}}},
      {"none in range", {base[0]}, {{"010101", 1, 1}}, false, false, "010104", 110,
       "*Pag/riga Bollato non trasferiti ai Registi Iva", {{'A', before}}},
      {"the work file could not be made", base, all, false, true, "010104", 111,
       "*Errore di trasferimento pag/riga Bollato", {}},
      // Garbage in a row's position and date: read as text, no harm done.
      {"a garbage row", {row("ab!$%&", "x\xff" "99"), base[1], base[3]}, {{"010102", 5, 100}, {"010104", 6, 104}}, false,
       false, "010104", 0, "", {{'A', blank}, {'A', "   5  100"}, {'A', "   6  104"}}},
      // A printed position that the journal no longer holds: the rows
      // before it are written, the transfer stops at the row after it.
      {"a work file out of step", {base[0], base[1], base[3], base[4]}, all, false, false, "010104", 111,
       "*Errore di trasferimento pag/riga Bollato", {{'A', before}, {'A', "   5  100"}, {' ', blank}, {' ', blank}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use("000001");
    script("Enter");
    journal(c.journal);
    if (c.held) {
      test::put_file(host("RWO00001"), "");
      dosfile::open(7, "RWO00001", dosfile::open_kind(2), 18);
    }
    record(c.calls);
    if (c.held) dosfile::close(7);
    lib().WROW = books::firm_status();
    mid_assign(lib().WROW, 40, "010726310726");
    mid_assign(lib().WROW, 24, c.last);
    state().SE = 0;
    state().MSG = "kept";
    const std::vector<string> was = rows();
    if (c.status == 0) {
      EXPECT_TRUE(dosfile::is_open(6));
    }
    float page = c.register_layout ? -1 : 0, line = 0;
    books::VDOBOL(page, line);
    EXPECT_EQ(state().SE, c.status);
    EXPECT_EQ(state().MSG, "kept");
    EXPECT_FALSE(dosfile::is_open(6));
    const std::vector<string> now = rows();
    ASSERT_EQ(now.size(), was.size());
    for (size_t i = 0; i < now.size(); ++i) {
      SCOPED_TRACE(i + 1);
      if (i < c.after.size()) {
        EXPECT_EQ(now[i][1], c.after[i].first);
        EXPECT_EQ(mid(now[i], 114, 9), c.after[i].second);
        string rest = now[i], old = was[i];
        rest[1] = old[1] = ' ';
        mid_assign(rest, 114, blank);
        mid_assign(old, 114, blank);
        EXPECT_EQ(rest, old);
      } else if (!c.after.empty() || c.status == 111) {
        EXPECT_EQ(now[i], was[i]);
      }
    }
    const string shown = *c.message ? string(c.message) : "Trasferim. pag/riga Bollato ai Reg.Iva eseguito";
    EXPECT_NE(test::screen_text(1).find(shown), string::npos) << test::screen_text(1);
  }
}

// A run that never printed a line of the final book transfers nothing.
TEST_F(Vdobol, NoRecordModeNoTransfer) {
  journal({row("010102", "0107")});
  const std::vector<string> was = rows();
  lib().WROW = books::firm_status();
  mid_assign(lib().WROW, 40, "010726310726");
  state().SE = 7;
  state().MSG = "kept";
  float page = 0, line = 0;
  books::VDOBOL(page, line);
  EXPECT_EQ(rows(), was);
  EXPECT_EQ(state().SE, 7);
  EXPECT_EQ(state().MSG, "kept");
}

}  // namespace
}  // namespace vardo
