// The start of a program: message archive, kept or lost message, mouse,
// firm index; and the frame's start: the common checks, the options of the
// parameter record, the mass-print period.
#include <gtest/gtest.h>

#include <map>

#include "library/format/xdate.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/mouse.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::FrameTest;

// Puts chosen values into shared state, the firm status record and the parameter record, then
// checks how a program start reacts. The first tests call program_start directly for the message,
// the firm index and the mouse. The others go through start(), whose body copies the frame's state
// into a Started record and ends at once. A refused start never reaches that body, so the tests
// look at the body flag first and then at the message. In the tables, each case calls open()
// before making its own changes.
string message_line() { return test::screen_text(1, 33, 48); }

// Mouse function 3 returns pixel coordinates, DX down and CX across. Cells are 8 pixels wide and
// high and counted from 1, so DX 72 and CX 152 give row 10, column 20.
std::pair<int, int> mouse_cell() {
  platform::mouse::Regs r;
  r.ax = 3;
  platform::mouse::int33(r);
  return {r.dx / 8 + 1, r.cx / 8 + 1};
}

TEST_F(FrameTest, ProgramStartOpensTheArchiveKeepsOrLosesTheMessageAndRestoresTheMouse) {
  script("");
  struct Case {
    const char* what;
    // The three flags in each initialiser are, in order: keep the message, restore the mouse, act
    // as print manager.
    StartOptions o;
    int callpgm;
    // A caller of 2 selects FIRMX2, set to 3 below; the cases with caller 0 expect index 1.
    int want_index;
    bool kept;
    bool mouse;
  } cases[] = {
      {"print manager", {255, false, true, true}, 0, 1, true, true},
      {"printing program, message kept", {255, true, false, false}, 0, 1, true, false},
      {"printing program, message lost", {255, false, false, false}, 2, 3, false, false},
      {"journal book: mouse restored", {255, false, true, false}, 0, 1, false, true},
  };
  for (const auto& c : cases) {
    open();
    SharedState& S = state();
    S.FIRMX2 = 3;
    S.CALLPGM = c.callpgm;
    S.MSG = "-da prima";
    S.MOUSESAV = 1020;  // row 10, column 20
    // A marker value: the print manager's start must reset it to 0, the other starts must leave
    // the 7 alone.
    S.WK2 = 7;
    // Zeroed so that the 1 and 33 checked below can only come from the start itself.
    S.MSGROW = S.MSGCOL = 0;
    prepare_program_start();
    EXPECT_EQ(program_start(c.o), c.want_index) << c.what;
    // The print manager has shown its incoming message already.
    EXPECT_EQ(S.MSG, c.kept && !c.o.print_manager ? "-da prima" : "") << c.what;
    // Only the print manager puts the message on the screen during the start; the other programs
    // leave the line blank even when they keep the text in MSG.
    EXPECT_EQ(message_line(), c.o.print_manager ? "-da prima" : "") << c.what;
    EXPECT_EQ(S.WK2, c.o.print_manager ? 0 : 7) << c.what;
    EXPECT_EQ(S.MSGROW, 1);
    EXPECT_EQ(S.MSGCOL, 33);
    if (c.mouse) {
      EXPECT_EQ(mouse_cell(), std::make_pair(10, 20)) << c.what;
    }
    // The archive is open: a message number shows its text.
    S.SE = S.SHOWN = 0;
    S.MSG = "472";
    WTKED100();
    EXPECT_EQ(message_line(), "-Intervallo riportato a tutti i conti") << c.what;
  }
}

TEST_F(FrameTest, TheMousePositionSavedIsTheOneTheNextStartRestores) {
  script("");
  open();
  // Row 12, column 33, packed as row times 100 plus column.
  state().MOUSESAV = 1233;
  StartOptions o;
  o.restore_mouse = true;
  program_start(o);
  // KEY holds a marker, because saving the mouse position must not disturb the last key.
  state().KEY = 5;
  // Cleared so that 1233 can only come back from the mouse itself, where program_start placed it.
  state().MOUSESAV = 0;
  save_mouse_position();
  EXPECT_EQ(state().MOUSESAV, 1233);
  EXPECT_EQ(state().KEY, 5);
}

// The start of one program, whose body records the frame's state; the run
// ends in the hand-over.
struct Started {
  bool body = false;
  // A copy taken inside the body, before the end of the run can change the frame.
  frame::FrameState f;
  int pagelen = 0;
  string msg, wmask;
};

// The caller must have called open() and set the parameters already. With `first` the output is
// prepared by first_start, otherwise by open_output. A report hook is supplied only if the caller
// gave none, so a test can pass other hooks and still get a valid report name and page length.
Started start(test::FrameTest& t, int n, frame::Hooks hooks = {}, bool first = false) {
  Started s;
  if (!hooks.report) hooks.report = [] {
    lib().P4 = "PROVA";
    lib().WOUT = "01" + right(number_text(state().PAGELEN), 2);
  };
  if (first)
    t.first_start("PROVA");
  else
    t.open_output();
  t.run(n, [&] {
    frame::frame_start(n, hooks);
    // Reached only if frame_start returns, which is how the tests recognise a start that was not
    // refused.
    s.body = true;
    s.f = frame::frame();
    s.pagelen = state().PAGELEN;
    s.msg = state().MSG;
    s.wmask = lib().WMASK;
    state().SE = 102;  // end without a closing line
    frame::frame_end();
  });
  return s;
}

// The checks do not stop at the first failure: each later one replaces the message. Program 28
// with an anomalous year, an off-line journal and zero dates ends with the dates message. Program
// 29 does not check those dates, so with the first two faults it ends with the off-line message.
TEST_F(FrameTest, CommonChecksRefuseWithTheLastFailingMessageInTheProgramsOrder) {
  script("");
  struct Case {
    int program;
    // Keys are positions in the status record, counted from 1; each text overwrites the characters
    // from there on.
    std::map<long, string> firm;  // positions of the status record to set
    string want;                  // "" = not refused
  } cases[] = {
      {28, {{251, "2"}, {86, " "}}, "*Esercizio anomalo: mancano date esercizio"},
      {28, {{239, "1"}}, "*Primanota non in linea: programma inibito"},
      {28, {{12, "000000"}}, "*Date primanota non impostate"},
      {28, {{18, "      "}}, "*Date primanota non impostate"},
      // anomalous year, then not on line, then the journal dates: the last one stays
      {28, {{251, "2"}, {86, " "}, {239, "1"}, {12, "000000"}}, "*Date primanota non impostate"},
      {29, {{251, "2"}, {86, " "}, {239, "1"}}, "*Primanota non in linea: programma inibito"},
      {29, {{12, "000000"}}, ""},
      {30, {{239, "1"}}, ""},
      {30, {{251, "7"}, {86, " "}, {12, "000000"}}, "*Date primanota non impostate"},
      {37, {{239, "2"}}, "*Primanota non in linea: stampa impossibile"},
      {37, {{239, "1"}, {237, "D"}}, "*Primanota non riordinata: stampa impossibile"},
      {38, {{237, "D"}, {239, "0"}}, "*Primanota non riordinata: stampa impossibile"},
      {38, {{239, "0"}}, "*Primanota non in linea: stampa impossibile"},
      {38, {{237, "D"}}, "*Primanota non riordinata: stampa impossibile"},
      {21, {{239, "1"}, {237, "D"}, {12, "000000"}}, ""},
      {31, {{239, "1"}, {237, "D"}}, ""},
  };
  for (const auto& c : cases) {
    open();
    parameters(c.program * 100 + 1, record('Z'));
    for (const auto& [pos, text] : c.firm) mid_assign(state().FIRM[1], pos, text);
    // Emptied so that a message found afterwards belongs to this start.
    state().MSG.clear();
    Started s = start(*this, c.program);
    EXPECT_EQ(s.body, c.want.empty()) << c.program << " " << c.want;
    if (!c.want.empty()) {
      EXPECT_EQ(state().MSG, c.want) << c.program;
      // A refusal leaves the same 102 that the stub body sets to end a run without a closing line.
      EXPECT_EQ(state().SE, 102) << c.program;
      EXPECT_EQ(state().NEXTPGM, 0) << c.program;
    }
  }
}

TEST_F(FrameTest, TheCallerTwoTakesTheSecondFirmIndex) {
  script("");
  open();
  // Makes room for index 2 before the next line copies the first firm into it.
  state().FIRM.resize(3);
  state().FIRM[2] = state().FIRM[1];
  mid_assign(state().FIRM[2], 239, "1");  // only the second firm is off line
  state().FIRMX2 = 2;
  parameters(3701, record('Z'));
  state().CALLPGM = 2;
  Started s = start(*this, 37);
  EXPECT_FALSE(s.body);
  EXPECT_EQ(state().MSG, "*Primanota non in linea: stampa impossibile");
  // The run goes back to its caller, program 2, and leaves 37 as the calling program.
  EXPECT_EQ(state().NEXTPGM, 2);
  EXPECT_EQ(state().CALLPGM, 37);
  // Copying the first firm again removes the off-line mark, so the same start must now succeed.
  state().FIRM[2] = state().FIRM[1];
  // The refused run left 37 in CALLPGM; without setting 2 again the start would not choose the
  // second firm index.
  state().CALLPGM = 2;
  s = start(*this, 37);
  EXPECT_TRUE(s.body);
  EXPECT_EQ(s.f.FIRMIX, 2);
}

// The length may be a number or a letter code: "B1" gives 66, "B2" and "UB" give 72, "B3" gives
// 70, and the unknown "X7" falls back to 66. Spreadsheets stay at 66 even when 72 is asked for.
// 'W' counts as laser for program 26 but not for 21, though both take its 84 lines. Program 28
// finds its length before "%q", so a length before "%r" has no effect on it.
TEST_F(FrameTest, OptionsOfTheParameterRecord) {
  script("");
  struct Case {
    int program;
    string text;
    char dest;
    bool view, file, laser, sheet;
    int pagelen;
    char density;
  } cases[] = {
      {26, record('V'), 'V', true, false, false, false, 66, 'N'},
      {26, record('F', 1, "72"), 'F', true, true, false, false, 72, 'N'},
      {26, record('D', 1, "72"), 'D', false, false, false, true, 66, 'N'},
      {26, record('E', 1, "66"), 'E', false, false, false, true, 66, 'N'},
      {26, record('W', 1, "84"), 'W', false, false, true, false, 84, 'N'},
      {21, record('W', 1, "84"), 'W', false, false, false, false, 84, 'N'},
      {30, record('U', 1, "70"), 'U', false, false, true, false, 70, 'N'},
      {26, record('Z', 1, "B1"), 'Z', false, false, false, false, 66, 'N'},
      {26, record('Z', 1, "B2"), 'Z', false, false, false, false, 72, 'N'},
      {26, record('Z', 1, "UB"), 'Z', false, false, false, false, 72, 'N'},
      {26, record('Z', 1, "B3"), 'Z', false, false, false, false, 70, 'N'},
      {26, record('Z', 1, "X7"), 'Z', false, false, false, false, 66, 'N'},  // letters
      {26, "LPT1   %n,Z%s,N  %c", 'Z', false, false, false, false, 66, 'N'},  // no "%r"
      {28, record('Z', 1, "72"), 'Z', false, false, false, false, 66, 'N'},   // reads "%q"
      {28, "LPT1   %n,Z%s,70%q", 'Z', false, false, false, false, 70, ' '},  // no "%c": normal
      {31, "LPT1   %n,Z%s,66%r,S   %c", 'Z', false, false, false, false, 66, 'S'},
  };
  for (const auto& c : cases) {
    open();
    parameters(c.program * 100 + 1, c.text);
    // These five destinations start through first_start; 'Z' and 'U' need the printer output
    // opened beforehand.
    Started s = start(*this, c.program, {}, string("DEFVW").find(c.dest) != string::npos);
    // Stops the test here, since after a refusal the frame copy would hold only default values.
    ASSERT_TRUE(s.body) << c.text << " " << state().SE << " " << state().MSG;
    EXPECT_EQ(s.f.DEST, c.dest) << c.text;
    EXPECT_EQ(s.f.VIEWOUT, c.view) << c.text;
    EXPECT_EQ(s.f.FILEOUT, c.file) << c.text;
    EXPECT_EQ(s.f.LASEROUT, c.laser) << c.text;
    EXPECT_EQ(s.f.SHEETOUT, c.sheet) << c.text;
    EXPECT_EQ(s.pagelen, c.pagelen) << c.text;
    EXPECT_EQ(s.f.DENSITY, c.density) << c.text;
  }
}

TEST_F(FrameTest, MarkersMissingOrAtTheEdgesNeverCrash) {
  script("");
  // "%n" missing reads CA position 3; a marker at the record's end reads past it.
  for (const string& text : {string(""), string("%n"), string("%r"), string("%c%r%n"), string("x%r"), string("%q")}) {
    open();
    parameters(2601, text);
    Started s = start(*this, 26);
    // Either outcome is accepted, but a start that stops must leave a message.
    EXPECT_TRUE(s.body || !state().MSG.empty()) << text;
  }
  open();
  // The record's start offset now points 50 characters past the end of CA, so no marker can be
  // found from there.
  state().P21 = static_cast<int>(state().CA.size()) + 50;  // past the end of CA
  state().P22 = 0;
  Started s = start(*this, 26);
  // The destination falls back to position 3 of CA, and to a blank if that character is zero or
  // absent.
  EXPECT_EQ(s.f.DEST, char_at(state().CA, 3) ? char_at(state().CA, 3) : ' ');
  // An empty or short status record.
  for (const string& firm : {string(""), string("000001")}) {
    open();
    parameters(2801, record('Z'));
    state().FIRM[1] = firm;
    // Adds the mass-print period to the start, so its date positions are also read from a record
    // too short to hold them.
    state().MASSCNT = 1;
    start(*this, 28);
    EXPECT_EQ(state().MSG, "*Date primanota non impostate") << firm.size();
  }
}

// --- the mass-print period --------------------------------------------------------------------

struct MassCase {
  const char* what;
  string firm;      // demo firm
  int program;
  string dates;     // period start and end in the record (DDMMYY each)
  string masspar;   // MASSPAR on entry
  std::map<long, string> status;  // status positions set by the test
  string period;    // PERIOD afterwards ("" refused)
  string refusal;
  // Empty means that MASSPAR is not checked for this case, not that it must be empty.
  string masspar_after;
};

TEST_F(FrameTest, MassPrintPeriod) {
  script("");
  const string m15 = "MASS-PRINT-DATA";  // exactly 15 characters
  // Positions 16-21 hold the period's start and 22-27 its end. With only the 15 characters, the
  // run adds six blanks and the end date, so the end still falls on 22-27.
  const string m27 = m15 + "010126" + "311226";
  // The end date is checked against a limit. With a last registration on 15/02/26, a monthly firm
  // is refused for 31/03/26, while a quarterly one may print up to that date and is refused for
  // 30/04/26. A fiscal year cuts the end instead of refusing: 31/12/27 becomes 30/06/27. For the
  // longer MASSPAR, program 38 keeps the first 21 characters and the last six, giving 300926 as
  // the end; program 26 reads 22-27 and gets 311226.
  MassCase cases[] = {
      {"calendar year, kept to the year end", "000001", 26, "010126311226", "", {{104, "000000"}, {92, "311226"}},
       "010126311226", "", ""},
      {"fiscal year 01/07-30/06 cuts the end", "000004", 26, "010726311227", "", {{104, "000000"}},
       "010726300627", "", ""},
      {"fiscal year start blank: 1 January", "000001", 26, "150326310326", "", {{86, "      "}, {97, " "}, {104, "000000"}},
       "010126310326", "", ""},
      {"last registration in February, monthly: refused", "000001", 26, "010126310326", "",
       {{86, "      "}, {97, " "}, {104, "150226"}, {252, "0"}}, "", "*Ditta non aggiornata alla data", ""},
      {"the same for a quarterly firm: to the quarter end", "000002", 26, "010126310326", "",
       {{86, "      "}, {97, " "}, {104, "150226"}, {252, "1"}}, "010126310326", "", ""},
      {"quarterly, past the quarter: refused with the date", "000002", 27, "010126300426", "",
       {{86, "      "}, {97, " "}, {104, "150226"}, {252, "1"}}, "", "*Primanota al 15/02/26", ""},
      {"no registration, no fiscal year: 31/12 of the journal year", "000001", 30, "010126311226", "",
       {{86, "      "}, {97, " "}, {104, "000000"}, {22, "26"}}, "010126311226", "", ""},
      {"no registration, beyond the year: the limit shown", "000001", 30, "010126311227", "",
       {{86, "      "}, {97, " "}, {104, "000000"}, {22, "26"}}, "", "*Primanota al 31/12/26", ""},
      {"MASSPAR of 15: the end appended for the next firms", "000001", 26, "010126300626", m15,
       {{104, "000000"}, {92, "311226"}}, "010126300626", "", m15 + "      300626"},
      {"MASSPAR of 27 overrides the record's dates", "000001", 26, "010126300626", m27,
       {{104, "000000"}, {92, "311226"}}, "010126311226", "", m27},
      {"the trim of VARDO38", "000001", 38, "010126300626", m27 + "XXXX" + "300926",
       {{104, "000000"}, {92, "311226"}}, "010126300926", "", m15 + "010126" + "300926"},
      {"without the trim the same text reads 22-27", "000001", 26, "010126300626", m27 + "XXXX" + "300926",
       {{104, "000000"}, {92, "311226"}}, "010126311226", "", m27 + "XXXX" + "300926"},
      {"dates 000000 and blank never crash", "000001", 26, "000000      ", "", {{86, "      "}, {92, "      "},
       {104, "      "}, {12, "000000"}}, "010100      ", "", ""},
  };
  for (const auto& c : cases) {
    open(c.firm);
    // Six characters of start date and nine blanks place the end date at position 16, the layout
    // the parameter record uses.
    parameters(c.program * 100 + 1, left(c.dates, 6) + "         " + mid(c.dates, 7, 6) + " " + record('Z'));
    for (const auto& [pos, text] : c.status) mid_assign(state().FIRM[1], pos, text);
    // A count of 1 makes this a mass print; the period is worked out only for those.
    state().MASSCNT = 1;
    state().MASSPAR = c.masspar;
    // A program that adjusts the period in its own order does it after the report start.
    frame::Hooks own;
    // For these programs frame_start does not adjust the period, so the headings hook has to do
    // it.
    if (frame::profile(c.program)->mass_own_order)
      own.headings = [] {
        // When the period is refused, ending the frame here keeps the run from reaching the body,
        // as with a refusal in frame_start.
        if (!frame::mass_period()) frame::frame_end();
      };
    Started s = start(*this, c.program, own);
    EXPECT_EQ(s.body, c.refusal.empty()) << c.what;
    if (s.body) {
      // PERIOD is the start and end dates joined, 12 characters; in the last case a zero start
      // becomes 010100 and the blank end stays blank.
      EXPECT_EQ(s.f.PERIOD, c.period) << c.what;
    } else {
      EXPECT_EQ(state().MSG, c.refusal) << c.what;
    }
    if (!c.masspar_after.empty()) {
      EXPECT_EQ(state().MASSPAR, c.masspar_after) << c.what;
    }
  }
}

}  // namespace
}  // namespace vardo
