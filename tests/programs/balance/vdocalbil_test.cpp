// The balance recomputation of the balance prints: when it computes, what it
// hands to the balance computation, the files it leaves open, its failures,
// and the end of a print that puts the firm's files back.
#include "programs/balance/vdocalbil.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "suite/standins.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using balance::balance_calls;
using balance::balance_inputs;
using std::string;

// What the computation was handed.
struct Handed {
  // Stays false when the recomputation decides nothing is to be done or fails before the
  // computation, so a test can tell "not called" from "called with blank values".
  bool called = false;
  int wmode = 0;
  // The period is two ddmmyy dates side by side, start then end: 010126311226 is 1 January to 31
  // December 2026. The fiscal year has the same form.
  string period, fiscal, mark, message;
};

// The fixture puts a recording hook in place of the balance computation, so a test sees both what
// VDOCALBIL handed over and what it left behind in the shared state and on the channels. The order
// is open, inputs, inject, VDOCALBIL, then balance_end.
class Recompute : public test::SuiteTest {
 protected:
  // Resets everything before opening the firm, so whatever a test sets in the shared state must be
  // set after this call. The keys are the ones the script will supply; a test whose failure
  // message waits for a key has to pass one.
  void open(const string& firm, const string& keys = "") {
    test::reset_all();
    script(keys).idle_limit = 1e9;
    open_firm(test::firm_year(firm));
    state().MSGROW = 1;
    state().MSGCOL = 33;
    // The firm's record goes into the work row, where VDOCALBIL reads its dates and where the
    // cases overwrite single positions.
    lib().WROW = state().FIRM[1];
  }
  // The computation replaced: the call recorded, then the real one or `code`.
  void inject(std::optional<int> code) {
    // The hook captures the fixture itself, so it must not be called once the test object is gone.
    // The code is captured by value and outlives the call to inject.
    balance_calls().vdobil = [this, code] {
      LibraryBlock& L = lib();
      // The values are copied at the moment of the call because the row is put back afterwards:
      // positions 12-23 hold the period only while the computation runs.
      handed_ = {true, L.WMODE, mid(L.WROW, 12, 12), mid(L.WROW, 86, 12), mid(L.WROW, 364, 1),
                 rtrim(firmfiles::message_line_text())};
      // Tests whether a code is present, not its value: with one, the status is set and no balance
      // is computed, so ARCOG.BIL gets no figures from the real computation.
      if (code) {
        state().SE = *code;
        return;
      }
      // Calls the real function directly and not through the hook, which would call itself without
      // end.
      VDOBIL();
    };
  }
  // The inputs of a print of firm 1's year by program 30.
  static balance::BalanceInputs& inputs(int curmode) {
    // A reference to the shared inputs, so the assignment below clears what an earlier print left,
    // and a caller can still change single fields of the result before VDOCALBIL runs.
    auto& B = balance_inputs();
    B = balance::BalanceInputs{};
    B.copy = balance::calbil_copy(30);
    B.BALFROM = "010126";
    B.BALTO = "311226";
    B.CURMODE = curmode;
    B.FIRMEURO = -1;
    return B;
  }
  // A closed channel gives an empty name, so one comparison checks both that a channel is open and
  // which file it holds.
  static string channel(int ch) { return dosfile::is_open(ch) ? dosfile::name(ch) : ""; }
  Handed handed_;
};

TEST_F(Recompute, ComputesOnlyWhenThePrintDiffersFromTheFirmsOwnBalance) {
  struct Case {
    const char* name;
    int program = 30;
    string from = "010126", to = "311226";
    int curmode = -1, kind = 0, activity = 0;
    string fiscal = "";    // status 86-97 when set
    // The last registration decides how far the firm's own balance reaches. With 150226 the
    // quarter ends on 31/03/26: a print to 310326 needs no computation, one to 300426 does.
    string last = "";      // status 104-109 when set
    int mass = 0;
    std::optional<int> code{};  // VDOBIL's result; none = the real computation
    bool computed = true;
    string message = "";   // the progress text shown (or none)
    // For programs 28 to 30 the expected mode is the excluded kind plus ten times the activity:
    // kind 3 with activity 1 gives 13, kind 2 with activity 3 gives 32. The reduced copy of
    // program 32 hands over 0 even with kind 3 and activity 4.
    int wmode = 0;
    string period = "", fiscal_handed = "", mark = "";  // 364 as the record had it (blank), unless BALMARK
    int se = 0;
    string msg = "";
    // The defaults describe a successful computation: the new balance on channel 2 and the firm's
    // own archive moved to another channel. Cases without a computation, or with a failed one,
    // expect ARCOG on 2 and nothing elsewhere.
    string ch2 = "C:\\VARDO\\RSE00001\\ARCOG.BIL", own = "C:\\VARDO\\RSE00001\\ARCOG";
    size_t arrec = 160;
  } cases[] = {
      {.name = "the firm's own balance", .computed = false, .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "", .arrec = 0},
      {.name = "both currencies always compute", .curmode = -2, .message = "Calcolo bilancio in Lire-Euro al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226"},
      {.name = "Lire of a Euro firm", .curmode = 0, .message = "Calcolo bilancio in Lire-Euro al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226"},
      // A zero start is not 1 January: the balance is computed, over the journal's years.
      {.name = "no fiscal-year dates: the journal's years", .fiscal = "000000000000",
       .message = "Calcolo bilancio dal  1/01/26 al 31/12/26..", .period = "010126311226",
       .fiscal_handed = "010126311226"},
      {.name = "the quarter of the last registration is up to date", .to = "310326", .last = "150226",
       .computed = false, .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "", .arrec = 0},
      {.name = "a month past that quarter", .to = "300426", .last = "150226",
       .message = "Calcolo bilancio dal  1/01/26 al 30/04/26..", .period = "010126300426",
       .fiscal_handed = "010126311226"},
      {.name = "a mass print shows nothing", .to = "300626", .mass = 1, .message = "", .period = "010126300626",
       .fiscal_handed = "010126311226"},
      {.name = "opening rows left out", .kind = 1, .message = "Calcolo bilancio in Lire-Euro al 31/12/26", .wmode = 1,
       .period = "010126311226", .fiscal_handed = "010126311226"},
      {.name = "an activity of program 30", .kind = 3, .activity = 1, .message = "Calcolo bilancio per attivit\x85. Attendere",
       .wmode = 13, .period = "010126311226", .fiscal_handed = "010126311226", .mark = "*"},
      {.name = "an activity of program 29", .program = 29, .activity = 2,
       .message = "Calcolo bilancio per Attivit\x85. Attendere", .wmode = 20, .period = "010126311226",
       .fiscal_handed = "010126311226", .own = "C:\\VARDO\\RSE00001\\ARCOG"},
      {.name = "an activity of program 28", .program = 28, .kind = 2, .activity = 3,
       .message = "Calcolo bilancio per Attivit\x85. Attendere", .wmode = 32, .period = "010126311226",
       .fiscal_handed = "010126311226"},
      {.name = "the reduced copy of program 32", .program = 32, .from = "010626", .to = "300626", .kind = 3, .activity = 4,
       .message = "Calcolo bilancio al 30/06/26", .period = "010126300626", .fiscal_handed = "010126311226",
       .own = ""},
      {.name = "the reduced copy in Lire", .program = 32, .curmode = 0, .message = "Calcolo bilancio in Lire al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226", .own = ""},
      {.name = "Lire and Euro disagree", .curmode = -2, .code = 109, .message = "Calcolo bilancio in Lire-Euro al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226", .se = 102, .msg = "*Errore importi in Euro",
       .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "", .arrec = 0},
      {.name = "a journal the index does not match", .curmode = -2, .code = -1,
       .message = "Calcolo bilancio in Lire-Euro al 31/12/26", .period = "010126311226",
       .fiscal_handed = "010126311226", .se = 102, .msg = "*Aggiornamento bilancio non riuscito Err=-1",
       .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "", .arrec = 0},
      {.name = "the reduced copy gives no code", .program = 32, .code = 61, .message = "Calcolo bilancio al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226", .se = 102,
       .msg = "*Aggiornamento bilancio non riuscito", .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "", .arrec = 0},
      {.name = "Esc", .curmode = -2, .code = 103, .message = "Calcolo bilancio in Lire-Euro al 31/12/26",
       .period = "010126311226", .fiscal_handed = "010126311226", .se = 103, .ch2 = "C:\\VARDO\\RSE00001\\ARCOG", .own = "",
       .arrec = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("000001");
    // A plain computed balance leaves its file on disk after the print, so without this the next
    // case could find the file of the one before.
    std::filesystem::remove(host("C:RSE00001\\ARCOG.BIL"));
    LibraryBlock& L = lib();
    if (!c.fiscal.empty()) mid_assign(L.WROW, 86, c.fiscal);
    if (!c.last.empty()) mid_assign(L.WROW, 104, c.last);
    mid_assign(L.WROW, 364, " ");
    // Taken after the case's own changes to the row, so the later comparison expects the altered
    // fiscal year back and not the one of the demo firm.
    const string before = left(L.WROW, 97);
    state().MASSCNT = c.mass;
    // Emptied so that its size afterwards shows whether VDOCALBIL prepared a record: 160
    // characters after a success, 0 otherwise.
    state().ARREC.clear();
    auto& B = balance_inputs();
    B = balance::BalanceInputs{};
    B.copy = balance::calbil_copy(c.program);
    B.BALFROM = c.from;
    B.BALTO = c.to;
    B.CURMODE = c.curmode;
    B.FIRMEURO = -1;
    B.EXCLKIND = c.kind;
    B.ACTIVITY = c.activity;
    handed_ = {};
    inject(c.code);
    balance::VDOCALBIL();
    EXPECT_EQ(handed_.called, c.computed);
    if (c.computed) {
      EXPECT_EQ(handed_.message, c.message);
      EXPECT_EQ(handed_.wmode, c.wmode);
      EXPECT_EQ(handed_.period, c.period);
      EXPECT_EQ(handed_.fiscal, c.fiscal_handed);
      EXPECT_EQ(rtrim(handed_.mark), c.mark);
      // The flag is set once the computation has been called, also when it ends with an error or
      // Esc; it does not mean that the balance succeeded.
      EXPECT_EQ(B.BALDONE, -1);
    } else {
      EXPECT_EQ(rtrim(firmfiles::message_line_text()), "");
      EXPECT_EQ(B.BALDONE, 0);
    }
    EXPECT_EQ(state().SE, c.se);
    EXPECT_EQ(state().MSG, c.msg);
    EXPECT_EQ(L.WMASK, c.msg);
    EXPECT_EQ(left(L.WROW, 97), before) << "positions 1-97 come back";
    EXPECT_EQ(channel(2), c.ch2);
    // Program 29 keeps the firm's own archive on channel 6, the other programs on 4.
    const int own = c.program == 29 ? 6 : 4;
    EXPECT_EQ(channel(own), c.own);
    // BALFILE names the channel holding the firm's own archive, and is 0 when there is none. For
    // program 32 it is 0 even after a success, although channel 2 then holds ARCOG.BIL.
    EXPECT_EQ(B.BALFILE, c.own.empty() ? 0 : own);
    EXPECT_EQ(state().ARREC.size(), c.arrec);
    // The end of the print puts the firm's archive back on 2.
    balance::balance_end();
    EXPECT_EQ(channel(2), "C:\\VARDO\\RSE00001\\ARCOG");
    EXPECT_EQ(channel(1), "C:\\VARDO\\RSE00001\\INCOG1");
    EXPECT_EQ(channel(own), "");
    EXPECT_EQ(state().SE, c.se) << "the end keeps the status";
    // The file survives the end for an ordinary successful balance, which a later print may find.
    // It is absent if nothing was computed, after an error or Esc, and after an activity, such as
    // the one with code 4 in program 32.
    EXPECT_EQ(platform::dospath::file_exists("C:\\VARDO\\RSE00001\\ARCOG.BIL"), c.computed && c.se == 0 && !c.activity)
        << "ARCOG.BIL goes after an activity";
    dosfile::close(4);
    dosfile::close(6);
  }
}

TEST_F(Recompute, TheGroupBalanceAndAFailedGroupBuild) {
  // The group of firm 1 (firms 1, 5 and 6): the collective archives are built
  // and read, the firm's own files come back at the end.
  open("000001");
  auto& B = inputs(-1);
  B.COLLECTIVE = -1;
  inject(std::nullopt);
  balance::VDOCALBIL();
  EXPECT_EQ(state().SE, 0) << state().MSG;
  EXPECT_EQ(handed_.message, "Calcolo bilancio multiaziedale. Attendere");
  // The mark at position 364 is set for the group although no activity was asked for.
  EXPECT_EQ(handed_.mark, "*");
  EXPECT_EQ(channel(1), "C:\\VARDO\\RSE00001\\INCOG1.COL");
  EXPECT_EQ(channel(2), "C:\\VARDO\\RSE00001\\ARCOG.BIL");
  EXPECT_EQ(channel(4), "C:\\VARDO\\RSE00001\\ARCOG");
  EXPECT_TRUE(platform::dospath::file_exists("C:RSE00001\\VARDOFBA"));
  EXPECT_FALSE(platform::dospath::file_exists("C:RSP00001\\ARCOG.C25")) << "the current year only";
  balance::balance_end();
  EXPECT_EQ(channel(1), "C:\\VARDO\\RSE00001\\INCOG1");
  EXPECT_EQ(channel(2), "C:\\VARDO\\RSE00001\\ARCOG");
  EXPECT_EQ(channel(4), "");
  for (const char* gone : {"ARCOG.BIL", "ARCOG.COL", "INCOG1.COL", "VARDOFBA"})
    EXPECT_FALSE(platform::dospath::file_exists(string("C:RSE00001\\") + gone)) << gone;

  // Firm 2 belongs to no group: the build fails (its message waits for a key)
  // and the end still gives the firm its files.
  open("000002", "Enter");
  inputs(0).COLLECTIVE = -1;
  // The successful group run above left its values here; without the reset the check that the
  // computation was not called would fail.
  handed_ = {};
  inject(std::nullopt);
  balance::VDOCALBIL();
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(lib().WMASK, "*Bilancio collettivo non riuscito");
  EXPECT_FALSE(handed_.called);
  balance::balance_end();
  EXPECT_EQ(channel(1), "C:\\VARDO\\RSE00002\\INCOG1");
  EXPECT_EQ(channel(2), "C:\\VARDO\\RSE00002\\ARCOG");
  EXPECT_EQ(state().SE, 102);
}

TEST_F(Recompute, ABalanceFileHeldElsewhereIsAFailureWithItsCode) {
  open("000001");
  test::put_file(host("C:\\VARDO\\RSE00001\\ARCOG.BIL"), string(160, ' '));
  // Channel 20 holds the file with all sharing denied, so opening it again inside VDOCALBIL fails
  // with error 70.
  dosfile::open(20, "C:\\VARDO\\RSE00001\\ARCOG.BIL", dosfile::Mode::Random, 160, dosfile::Access::ReadWrite,
                dosfile::Share::DenyReadWrite);
  // Both currencies always compute, which makes VDOCALBIL reach for the held file; the firm's own
  // balance would be used as it stands and the failure never met.
  inputs(-2);
  balance::VDOCALBIL();
  dosfile::close(20);
  EXPECT_EQ(state().SE, 102);
  // The number is written with a blank in the place of the sign, hence "Err= 70" here and "Err=-1"
  // for a negative code.
  EXPECT_EQ(lib().WMASK, "*Aggiornamento bilancio non riuscito Err= 70");
  EXPECT_EQ(channel(2), "C:\\VARDO\\RSE00001\\ARCOG");
}

}  // namespace
}  // namespace vardo
