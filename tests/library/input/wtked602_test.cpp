/*
 * Runs a field editor over one screen field with scripted keys and checks its result cells, the
 * field as shown and the message line. The shared cells carry everything: KEY brings a command in
 * and takes the code of the ending key out, while the field's first text is read from the screen.
 * Modes set by a command last from call to call until another command or a program start ends
 * them. The large table therefore plays each case from a fresh state, and the tests after it call
 * the editor directly where several calls or further cells matter.
 */
#include "library/input/wtked602.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/headless.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

using FieldEditor = test::SuiteTest;

// Row 5 keeps the field clear of row 1, which is read as the message line.
constexpr int kRow = 5, kCol = 10;

struct Setup {
  // An empty field shows the type at work on Enter: 225 refuses it, 235 warns once and takes it on
  // the second Enter, and 330 takes it silently.
  int type;
  const char* mask;
  // A length of 0 makes a key-only call, which returns the key and edits nothing.
  int len;
  const char* screen;  // the field's text before editing
  // Negative values switch modes or act on this call: -2 keeps signs, -4 accepts the text at once
  // without a key, -5 hides the entry, -9 also writes a plus. A positive 24 starts in insert mode.
  int command;         // KEY on entry
  const char* keys;    // the key script
  int before = 0;      // a command given first in a key-only call of its own (0 = none)
  const char* wpath = "";
  const char* wdocout = "";
};

struct Expect {
  // SE is 1 for changed text, 0 for text left as it was, 2 for an empty field taken silently and
  // -1 when a key such as Esc or F10 leaves the field. Hidden entry gives 0 although text was
  // typed. KEY is -1 after Enter and 0 when typing ran past the last column; other keys return
  // their own codes.
  int se, key;
  const char* wfield;  // nullptr = not checked
  // For a masked number this is the digits without separators, decimals filled up and leading
  // zeros dropped: 12,5 under two decimals gives "1250".
  const char* wkey;
  // The display form, which can differ from WFIELD: class 3 holds "00042" but shows "   42".
  const char* wout;
  // Compared in every case, so text fields have to leave the numeric value at 0.
  double waux;
  const char* shown;   // the field on the screen afterwards
  const char* message; // text expected on the message line, or on the screen between the keys ("" = blank line)
};

// The name goes into the trace, so a failure inside the shared loop says which case it belongs to.
struct EditCase {
  const char* name;
  Setup in;
  Expect out;
};

// Runs one case from the state a program start leaves; returns the screens
// that "Screen" items of the script asked for.
std::string run_case(const Setup& in, platform::HeadlessBackend*& backend) {
  test::reset_all();
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  // The back end keeps a pointer to this stream and stays installed after the return, so the
  // stream has to outlive the function.
  static std::ostringstream dumps;
  dumps.str("");
  auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(in.keys), &dumps);
  // The caller asks this back end afterwards whether the script was used up. The pointer is good
  // until the next case installs another one.
  backend = b.get();
  platform::set_backend(std::move(b));
  SharedState& S = state();
  LibraryBlock& L = lib();
  // The text has to be on the screen before the call, because the editor starts from what it finds
  // there.
  print_at(kRow, kCol, in.screen, 7, 0);
  // This call comes before the field cells are filled. What it leaves behind is the mode, for
  // example sign mode from -2, which then has to last into the call being tested.
  if (in.before) {
    S.KEY = in.before;
    WTKED602();
  }
  S.SHOWN = 99;  // another code was shown last
  S.FLDROW = kRow;
  S.FLDCOL = kCol;
  S.FLDLEN = in.len;
  S.FLDTYPE = in.type;
  S.FLDAUX = 1500;
  // The cursor position is a shared cell too, so it is set to 0 to begin at the start of the
  // field.
  S.CURPOS = 0;
  S.KEY = in.command;
  L.WMASK = in.mask;
  L.WPATH = in.wpath;
  L.WDOCOUT = in.wdocout;
  // The same day as the simulated clock, 21/12/26. It fits the case where typing only "3" in a
  // date field is completed to 03/12/26.
  L.P4 = "211226";
  WTKED602();
  return dumps.str();
}

// One number in all its forms: "1.234,5" typed under ZZZ.ZZ9,99 gives "00001234.5" in WFIELD
// (zero-filled, decimal point), "123450" in WKEY, "  1.234,50" in WOUT and on the screen, and the
// value 1234.5. A dot normally separates thousands, so "12.34" is refused; after command -13 a
// typed "12.50" is read as 12,50.
TEST_F(FieldEditor, KeysAgainstCellsAndScreen) {
  // Refused input keeps the field open. "31/02/25" fills the date field and is refused without an
  // Enter; "28" then overwrites the day, and Enter gives 28/02/25 with the value 280225. Scripts
  // with a Screen item record the screen at that moment, while the refusal is visible.
  const EditCase cases[] = {
      // empty fields and the thresholds
      {"330 empty: silent", {330, "", 6, "", 0, "Enter"}, {2, -1, "      ", nullptr, "      ", 0, "      ", ""}},
      {"235 empty: warning, accepted on the second Enter",
       {235, "", 6, "", 0, "Enter Screen Enter"},
       {0, -1, "      ", nullptr, nullptr, 0, "      ", "-- Dato mancante"}},
      {"330 typed text comes back changed", {330, "", 8, "", 0, "\"abc\" Enter"},
       {1, -1, "abc     ", nullptr, "abc     ", 0, "abc     ", ""}},
      {"331 upper case and blanks", {331, "", 12, "", 0, "\"  rossi  ma\" Enter"},
       {1, -1, "ROSSI MA    ", nullptr, "ROSSI MA    ", 0, "ROSSI MA    ", ""}},
      {"unchanged field", {330, "", 5, "ABC", 0, "Enter"}, {0, -1, "ABC  ", nullptr, "ABC  ", 0, "ABC  ", ""}},
      // numbers
      {"class 4 zero-filled", {334, "", 5, "", 0, "\"42\" Enter"}, {1, -1, "00042", nullptr, "00042", 42, "00042", ""}},
      {"class 3 right-aligned", {333, "", 5, "", 0, "\"42\" Enter"}, {1, -1, "00042", nullptr, "   42", 42, "   42", ""}},
      {"letters are not typed into numbers", {334, "", 5, "", 0, "\"4x2\" Enter"},
       {1, -1, "00042", nullptr, "00042", 42, "00042", ""}},
      {"typing past the last column ends as Enter with KEY 0", {334, "", 2, "", 0, "\"12\""},
       {1, 0, "12", nullptr, "12", 12, "12", ""}},
      {"class 5 under its mask", {335, "ZZZ.ZZ9,99", 10, "", 0, "\"1.234,5\" Enter"},
       {1, -1, "00001234.5", "123450", "  1.234,50", 1234.5, "  1.234,50", ""}},
      {"class 5 without a typed comma", {335, "ZZZ.ZZ9,99", 10, "", 0, "\"12\" Enter"},
       {1, -1, "0000000012", "1200", "     12,00", 12, "     12,00", ""}},
      {"accept at once", {305, "ZZZ.ZZ9,99", 10, "12,5", -4, ""},
       {0, -1, "00000012.5", "1250", "     12,50", 12.5, "     12,50", ""}},
      {"decimal point conversion", {305, "ZZZ.ZZ9,99", 10, "", -13, "\"12.50\" Enter"},
       {1, -1, "00000012.5", "1250", "     12,50", 12.5, "     12,50", ""}},
      {"sign mode keeps the minus", {305, "ZZZ.ZZ9,99", 10, "", -2, "\"-12,5\" Enter"},
       {1, -1, "-0000012.5", "-1250", "    -12,50", -12.5, "    -12,50", ""}},
      {"plus mode signs a positive number", {305, "ZZZ.ZZ9,99", 10, "", -9, "\"5\" Enter"},
       {1, -1, "+000000005", "+500", "     +5,00", 5, "     +5,00", ""}},
      {"plus mode takes + as a character", {305, "ZZZ.ZZ9,99", 10, "", -9, "\"+7\" Enter"},
       {1, -1, "+000000007", "+700", "     +7,00", 7, "     +7,00", ""}},
      // refused input and the field edited again
      {"a dot with two digits: refused, then corrected",
       {305, "ZZZ.ZZ9,99", 10, "", 0, "\"12.34\" Enter Screen \"1234,5\" Enter"},
       {1, -1, nullptr, "123450", "  1.234,50", 1234.5, "  1.234,50", "** Dato numerico non valido"}},
      {"letters on the screen of a number field", {305, "ZZZ.ZZ9,99", 10, "12AB", 0, "Enter Screen Del*4 \"7\" Enter"},
       {1, -1, nullptr, "700", "      7,00", 7, "      7,00", "** Dato numerico non valido"}},
      {"letters on the screen of a whole-number field", {304, "", 4, "4X", 0, "Enter Screen Del*2 \"4\" Enter"},
       {1, -1, "0004", nullptr, "0004", 4, "0004", "** Dato numerico non valido"}},
      {"more integer digits than the mask holds", {305, "ZZZ.ZZ9,99", 10, "", 0, "\"12345678\" Enter Screen Del*8 \"1\" Enter"},
       {1, -1, nullptr, "100", "      1,00", 1, "      1,00", "** Dato numerico non valido"}},
      {"an impossible date, then corrected", {306, "99/99/99", 8, "", 0, "\"31/02/25\" Screen \"28\" Enter"},
       {1, -1, "00280225", "280225", "28/02/25", 280225, "28/02/25", "** Data non valida"}},
      {"a partial date completed", {336, "99/99/99", 8, "", 0, "\"3\" Enter"},
       {1, -1, "00031226", "31226", "03/12/26", 31226, "03/12/26", ""}},
      {"no entry allowed", {100, "", 4, "AB", 0, "Enter Screen Esc"},
       {-1, 11, "AB  ", nullptr, "AB  ", 0, "AB  ", "** Immissione dati non ammessa"}},
      {"no entry allowed, empty field", {130, "", 4, "", 0, "Enter"}, {0, -1, "    ", nullptr, "    ", 0, "    ", ""}},
      // editing keys
      {"insert mode from the start", {330, "", 4, "ABCD", 24, "\"X\" Enter"}, {1, -1, "XABC", nullptr, "XABC", 0, "XABC", ""}},
      {"Ins toggles insert mode", {330, "", 4, "ABCD", 0, "Right Ins \"X\" Enter"},
       {1, -1, "AXBC", nullptr, "AXBC", 0, "AXBC", ""}},
      {"Del and Backspace", {330, "", 5, "ABCDE", 0, "Del Right Right Backspace Enter"},
       {1, -1, "BDE  ", nullptr, "BDE  ", 0, "BDE  ", ""}},
      {"Shift with keypad dot deletes", {330, "", 3, "ABC", 0, "Key(46,83,2) Enter"},
       {1, -1, "BC ", nullptr, "BC ", 0, "BC ", ""}},
      {"Shift+Tab inside the field goes to its start", {330, "", 4, "", 0, "\"ab\" Shift+Tab \"X\" Enter"},
       {1, -1, "Xb  ", nullptr, "Xb  ", 0, "Xb  ", ""}},
      {"scan codes that type characters", {330, "", 5, "", 0, "Key(0,39) Key(0,40) Key(0,26) Key(0,27,2) Enter"},
       {1, -1, "@#[} ", nullptr, "@#[} ", 0, "@#[} ", ""}},
      // leaving keys
      {"Esc always leaves", {330, "", 4, "", 0, "\"ab\" Esc"}, {-1, 11, "ab  ", nullptr, "ab  ", 0, "ab  ", ""}},
      {"Up on an empty field leaves", {225, "", 4, "", 0, "Up"}, {-1, 14, "    ", nullptr, nullptr, 0, "    ", ""}},
      {"Left at the start", {330, "", 4, "AB", 0, "Left"}, {0, 17, "AB  ", nullptr, "AB  ", 0, "AB  ", ""}},
      {"Right at the end", {330, "", 2, "AB", 0, "Right Right"}, {0, 19, "AB", nullptr, "AB", 0, "AB", ""}},
      {"Backspace at the start", {330, "", 3, "", 0, "Backspace"}, {-1, 18, "   ", nullptr, nullptr, 0, "   ", ""}},
      {"Tab", {330, "", 3, "A", 0, "Tab"}, {0, 16, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Shift+Home", {330, "", 3, "A", 0, "Shift+Home"}, {-1, 31, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Shift+F6 gives the same code", {330, "", 3, "A", 0, "Shift+F6"}, {-1, 31, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Shift+Del", {330, "", 3, "A", 0, "Shift+Del"}, {-1, 36, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Ctrl+Home", {330, "", 3, "A", 0, "Ctrl+Home"}, {0, 3, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Ctrl+End", {330, "", 3, "A", 0, "Ctrl+End"}, {0, 4, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Alt+Right", {330, "", 3, "A", 0, "Alt+Right"}, {-1, 90, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"Alt+Ins", {330, "", 3, "A", 0, "Alt+Ins"}, {-1, 90, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"F10 leaves", {225, "", 3, "", 0, "F10"}, {-1, 10, "   ", nullptr, nullptr, 0, "   ", ""}},
      {"PgDn ends the field", {330, "", 3, "A", 0, "PgDn"}, {0, 23, "A  ", nullptr, "A  ", 0, "A  ", ""}},
      {"a leaving Del restores the text", {330, "", 3, "AB", 0, "\"X\" Left Shift+F1"},
       {-1, 26, "AB ", nullptr, "AB ", 0, "AB ", ""}},
      // recall keys
      {"* recalls", {330, "", 6, "", 0, "\"*\"", 0, "ROSSI"}, {1, 0, "ROSSI ", nullptr, "ROSSI ", 0, "ROSSI ", ""}},
      {"* in sign mode gives 100", {330, "", 6, "", -2, "\"*\"", 0, "ROSSI"},
       {1, 100, "ROSSI ", nullptr, "ROSSI ", 0, "ROSSI ", ""}},
      {"= in sign mode gives 99", {330, "", 6, "", -2, "\"=\"", 0, "ROSSI"},
       {-1, 99, "ROSSI ", nullptr, "ROSSI ", 0, "ROSSI ", ""}},
      {"-8: no recall codes this call", {330, "", 6, "", -8, "Esc \"*\"", -2, "ROSSI"},
       {1, 0, "ROSSI ", nullptr, "ROSSI ", 0, "ROSSI ", ""}},
      {"+ recalls the last number plus 1", {333, "", 5, "", 0, "\"+\"", 0, "", "41"},
       {1, 0, "00042", nullptr, "   42", 42, "   42", ""}},
      {"+ is a character in plus mode", {330, "", 3, "", -9, "\"+\" Enter", 0, "", "41"},
       {1, -1, "+  ", nullptr, "+  ", 0, "+  ", ""}},
      // hidden entry and the key-only call
      {"hidden entry", {330, "", 6, "", -5, "\"abc\" Enter"}, {0, -1, "abc   ", nullptr, "      ", 0, "***   ", ""}},
      {"key-only call", {330, "", 0, "", 0, "\"a\""}, {0, 0, "", "a", "", 0, nullptr, ""}},
      {"key-only call with F9", {330, "", 0, "", 0, "F9"}, {0, 9, "", nullptr, "", 0, nullptr, ""}},
      {"key-only call with Left", {330, "", 0, "", 0, "Left"}, {0, 17, "", nullptr, "", 0, nullptr, ""}},
      // list mode
      {"list mode: Del at the first column", {330, "", 3, "AB", 0, "Del", -12}, {0, 25, "AB ", nullptr, "AB ", 0, "AB ", ""}},
      {"list mode: Del in an untouched underscore number field", {334, "____", 4, "____", 0, "Del", -12},
       {0, 25, nullptr, nullptr, nullptr, 0, nullptr, ""}},
      {"list mode: Enter in insert mode unchanged", {330, "", 3, "AB", 24, "Enter", -12},
       {0, 24, "AB ", nullptr, "AB ", 0, "AB ", ""}},
      // a click ends the field with its hot spot's code
      {"a click outside the field", {330, "", 3, "AB", -30099, "Click 1,10"}, {0, 5, "AB ", nullptr, "AB ", 0, "AB ", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessBackend* backend = nullptr;
    std::string between;
    // An editor that still waits for a key when the script has run out ends in this exception.
    // Catching it here fails the one case and lets the others run.
    try {
      between = run_case(c.in, backend);
    } catch (const platform::RunEnded&) {
      ADD_FAILURE() << "the field did not end";
      continue;
    }
    const SharedState& S = state();
    const LibraryBlock& L = lib();
    EXPECT_EQ(S.SE, c.out.se);
    EXPECT_EQ(S.KEY, c.out.key);
    // A null text has to be skipped before the comparison, since comparing a std::string with a
    // null pointer is undefined.
    if (c.out.wfield) {
      EXPECT_EQ(L.WFIELD, c.out.wfield);
    }
    if (c.out.wkey) {
      EXPECT_EQ(L.WKEY, c.out.wkey);
    }
    if (c.out.wout) {
      EXPECT_EQ(L.WOUT, c.out.wout);
    }
    // No null marker exists for a number, so this check has no way to be left out.
    EXPECT_DOUBLE_EQ(L.WAUXDbl, c.out.waux);
    if (c.out.shown) {
      EXPECT_EQ(test::screen_cells(kRow, kCol, c.in.len), c.out.shown);
    }
    // An empty expectation is a check of its own: the message line must be blank when the editor
    // returns.
    if (std::string(c.out.message).empty()) {
      EXPECT_EQ(test::screen_text(1), "");
    } else {
      // A message given between two keys may be gone at the return, so it is looked for in the
      // recorded screens if the script made any, and otherwise on the message line.
      const std::string& where = between.empty() ? test::screen_text(1) : between;
      EXPECT_NE(where.find(c.out.message), std::string::npos) << where;
    }
    // An editor that ended too early could still leave matching cells; unused keys in the script
    // give it away.
    EXPECT_TRUE(backend->script_done());
  }
}

// Each of the three Enters is refused, so the call does not return and the end of the script
// throws. The position 32 counts from 0, which is screen column 33.
TEST_F(FieldEditor, RequiredFieldIsNeverAcceptedEmpty) {
  script("Enter Enter Enter");
  state().FLDROW = kRow;
  state().FLDCOL = kCol;
  state().FLDLEN = 4;
  state().FLDTYPE = 225;
  state().FLDAUX = 1500;
  EXPECT_THROW(WTKED602(), platform::RunEnded);
  EXPECT_EQ(test::screen_text(1).find("** Dato mancante"), 32u);
}

TEST_F(FieldEditor, WarningIsAcceptedOnTheSecondEnter) {
  script("Enter Enter");
  // With another code noted as shown last, the first warning is not taken for a repetition and
  // does appear.
  state().SHOWN = 99;
  state().FLDROW = kRow;
  state().FLDCOL = kCol;
  state().FLDLEN = 4;
  state().FLDTYPE = 235;
  state().FLDAUX = 1500;
  WTKED602();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(state().KEY, -1);
  // The message line suppressed the repeated warning and left SHOWN at 0,
  // so the same warning would be shown again on a later field.
  EXPECT_EQ(state().SHOWN, 0);
  // Two Enters but one beep: the second Enter accepts the field instead of warning again.
  EXPECT_EQ(platform::bios::tones().size(), 1u);  // one warning beep
}

TEST_F(FieldEditor, SplitsTheTypeAndKeepsTheScreenText) {
  script("Enter");
  // Printed in colour 7, so that the attribute for colour 15 at the end proves the editor drew the
  // field again.
  print_at(kRow, kCol, "XY", 7, 0);
  state().FLDROW = kRow;
  state().FLDCOL = kCol;
  state().FLDLEN = 3;
  state().FLDTYPE = 231;
  state().FLDAUX = 1500;
  WTKED602();
  // The type 231 is taken apart digit by digit: hundreds 2, tens 3, units 1.
  EXPECT_EQ(state().FTYPH, 2);
  EXPECT_EQ(state().PAGELEN, 3);
  EXPECT_EQ(state().FTYPU, 1);
  // The screen text "XY" is taken over at the full field length of 3, with a blank at the end.
  EXPECT_EQ(lib().WDOC, "XY ");
  EXPECT_EQ(state().CURSEND, 7);
  // The display form is printed in the field's colours.
  EXPECT_EQ(platform::screen().get(kRow, kCol).attr, colour_attribute(15, 0));
}

TEST_F(FieldEditor, ModesLastUntilACommandChangesThem) {
  // Keys for two edits. The second call goes on in the script where the first stopped.
  script("\"-5\" Enter \"-5\" Enter");
  auto edit = [](int key) {
    // The field is blanked before each edit, because the result of the last one would otherwise be
    // the starting text.
    print_at(kRow, kCol, "     ", 7, 0);
    state().FLDROW = kRow;
    state().FLDCOL = kCol;
    state().FLDLEN = 5;
    state().FLDTYPE = 305;
    state().FLDAUX = 1500;
    state().CURPOS = 0;
    state().KEY = key;
    lib().WMASK = "ZZZ9";
    WTKED602();
    return lib().WFIELD;
  };
  // With sign mode on, "-5" in a field of 5 becomes "-0005". Command 0 changes no mode, so the
  // next edit gives the same; after -3 the minus is lost and the result is "00005".
  EXPECT_EQ(edit(-2), "-0005");
  EXPECT_EQ(edit(0), "-0005");  // sign mode kept
  script("\"-5\" Enter");
  EXPECT_EQ(edit(-3), "00005");
  script("\"-5\" Enter \"-5\" Enter");
  EXPECT_EQ(edit(-2), "-0005");
  // The mode is switched on again just before this, so the unsigned result that follows can only
  // come from the reset. The second half of the script is still there for it.
  reset_modules();  // a program starts: every mode off
  EXPECT_EQ(edit(0), "00005");
}

TEST_F(FieldEditor, ColumnDisplayAndMessageClearing) {
  script("\"ab\" Enter");
  state().MSGROW = 3;
  state().MSGCOL = 70;
  lib().WFG = 14;
  lib().WBG = 1;
  // Command -6 takes the place from MSGROW and MSGCOL and the colours from WFG and WBG for the
  // column display. The call uses none of the scripted keys, which are all needed by the next one.
  state().KEY = -6;
  WTKED602();
  EXPECT_EQ(state().KEY, 0);
  EXPECT_EQ(lib().WFG, 0);
  // The place has been taken over by now. Going back to 0 returns messages to row 1, while the
  // column still appears at row 3, column 70.
  state().MSGROW = 0;
  state().FLDROW = kRow;
  state().FLDCOL = kCol;
  state().FLDLEN = 6;
  state().FLDTYPE = 330;
  state().FLDAUX = 1500;
  state().KEY = -15;
  print_at(1, 33, "an old message", 15, 0);
  // The length of the text just printed, 14 characters, so that the cells describe a message that
  // is standing on the line.
  state().MSGLEN = 14;
  WTKED602();
  // The cursor stood on the field's third column when the last key came.
  EXPECT_EQ(test::screen_cells(3, 70, 2), "03");
  EXPECT_EQ(platform::screen().get(3, 70).attr, colour_attribute(14, 1));
  // h = 3 > code 1: no closing message call, the old message stays.
  EXPECT_EQ(test::screen_text(1).find("an old message"), 32u);

  script("Enter");
  // Compared with 330 only the hundreds digit changes, from 3 to 0. That is no longer above code
  // 1, so the closing message call takes place.
  state().FLDTYPE = 30;
  WTKED602();
  EXPECT_EQ(test::screen_text(1), "");  // cleared by the closing message call
}

}  // namespace
}  // namespace vardo
