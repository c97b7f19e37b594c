// The statement program: its start and refusals, the headings, the notice
// page and the statement lines.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='CostrevTest.*Golden*'
#include <gtest/gtest.h>

#include "library/core/state.hpp"
#include "platform/bios.hpp"
#include "programs/costrev/vardo38l.hpp"
#include "tests/programs/costrev/costrevfixture.hpp"

namespace vardo {
namespace {

using std::string;
using test::CostrevTest;

// Writes `text` at `pos` of element 1 of FIRM and of the current firm record.
void firm_field(long pos, const string& text) {
  // Both copies must agree. The fixture takes the print's default period from element 1 of FIRM,
  // so a period written only to the current record would not reach the print's parameters.
  mid_assign(state().FIRM[1], pos, text);
  mid_assign(current_firm_record(), pos, text);
}

TEST_F(CostrevTest, GoldenPrintsOfTheDemoFirms) {
  struct Case {
    string golden, firm;
    bool current;
    char euro;
    char collective = 'N';
  } cases[] = {
      {"38-firm2-euro.txt", "000002", true, 'E'},
      {"38-firm3-euro.txt", "000003", true, 'E'},  // regime 6: invoices outside payment registers at once
      {"38-firm4-lire.txt", "000004", false, ' '},
      {"38-group1-euro.txt", "000001", true, 'E', 'S'},  // with firms 5 and 6
  };
  for (const auto& c : cases) {
    // Opening the year resets the whole state, so no case inherits the regime, messages or options
    // of the one before. Anything a case changes in the state must therefore be set after this
    // call and before print().
    open_year(c.firm, c.current);
    Options o;
    o.euro = c.euro;
    o.collective = c.collective;
    const string bytes = print(o);
    // The size is tested ahead of the golden comparison so that a refused print shows the
    // program's message, not just a difference in bytes.
    EXPECT_GT(bytes.size(), 500u) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 38) << c.golden;
  }
}

TEST_F(CostrevTest, GoldenPrintsWithTheSheets) {
  struct Case {
    string golden, firm;
    int regime;  // 0: the firm's own
    string first, last;
  } cases[] = {
      {"38-firm2-sheets.txt", "000002", 0, "G01", "G99"},
      // Firm 3 as a professional of regime 4: the cash-basis pass runs.
      {"38-firm3-cash-sheets.txt", "000003", 4, "E01", "E99"},
  };
  for (const auto& c : cases) {
    open_year(c.firm);
    // The regime replaces the one that open_year has just loaded, so it cannot be set earlier.
    // With 0 the firm keeps its own.
    if (c.regime) state().REGIME = c.regime;
    Options o;
    o.sheets = 'S';
    o.first = c.first;
    o.last = c.last;
    const string bytes = print(o);
    EXPECT_NE(bytes.find("Scheda di imputazione"), string::npos) << c.golden << " " << state().MSG;
    test::expect_golden(golden(c.golden), bytes);
    // The sheets' work file is named after the firm's last digit, RWY00003 for "000003", and must
    // be gone once the program has ended.
    EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\RWY0000" + c.firm.substr(5)))) << c.golden;
  }
}

TEST_F(CostrevTest, StartRefusalsAndTheOldYearWarning) {
  struct Case {
    string what, status237, period, keys, msg;
    bool notice;
  } cases[] = {
      {"1994, Esc", " ", "010194311294", "Esc", "*Prospetto anno 1994 interrotto", false},
      {"1994, Enter", " ", "010194311294", "Enter", "", true},
      {"not re-sorted", "D", "", "", "*Primanota non riordinata: stampa impossibile", false},
  };
  for (const auto& c : cases) {
    open_year("000002");
    // The keys are set after open_year, which empties the script. An "Esc" or "Enter" given before
    // it would be lost and the warning would find no answer.
    script(c.keys);
    firm_field(237, c.status237);
    // With a period in the record, the fixture's fiscal_period uses its twelve digits as they are:
    // "010194311294" makes the print run from 01/01/94 to 31/12/94. A case without one keeps the
    // firm's own year.
    if (!c.period.empty()) firm_field(86, c.period);
    Options o;
    const string bytes = print(o);
    if (c.msg.empty()) {
      // A refusal or an interruption leaves a message that starts with "*", so an accepted start
      // is recognised by the absence of that mark and not by an empty message.
      EXPECT_NE(left(state().MSG, 1), "*") << c.what << ": " << state().MSG;
    } else {
      EXPECT_EQ(state().MSG, c.msg) << c.what;
    }
    EXPECT_EQ(bytes.find("anno 1994 dopo") != string::npos, c.notice) << c.what;
    if (c.notice) {
      EXPECT_EQ(state().HDRREC, 2773) << c.what;
      EXPECT_NE(bytes.find("quadro G va"), string::npos) << c.what;  // the firm's letter
      const size_t last = bytes.find("Fine dell'avviso.");
      ASSERT_NE(last, string::npos) << c.what;
      EXPECT_EQ(bytes.substr(bytes.find('\r', last), 3), "\r\n\x0c") << c.what;  // the "ESC" line ejects
    }
  }
}

// The start over the firm's status, the next year's causal texts, today and
// the destination: the refusals, the old-year warning and its key, the
// report's name and form code, the notice page.
TEST_F(CostrevTest, StartTable) {
  // The defaults describe an accepted Euro print without sheets on 21 December 2026, and each row
  // names only what departs from it. The designators must follow the order of declaration, so a
  // field moved here breaks the rows that use it. In wout the first digit is 0 for Euro and 1 for
  // Lire, the second 1 without sheets and 2 with them, and the last two are the page length: Lire
  // with sheets at 66 lines gives "1266".
  struct Case {
    string what, firm;
    bool current = true;
    string s237 = " ", s239 = "", s241 = "N";
    bool next_texts = true;   // VARDOTDE of the year after (made or removed by the test)
    int y = 2026, m = 12, d = 21;
    string keys = "";
    char dest = 'Z', euro = 'E', sheets = 'N';
    string msg = "";          // the outcome ("" no "*" text)
    string p4 = "COSTI-RIC", wout = "0166";
    bool notice = false;
    string len = "66";
    long archive = 0;         // messages kept in VARDOMSG (0: all)
  } cases[] = {
      {.what = "plain", .firm = "000002"},
      {.what = "not re-sorted", .firm = "000002", .s237 = "D", .msg = "*Primanota non riordinata: stampa impossibile", .p4 = "", .wout = ""},
      {.what = "not on line", .firm = "000002", .s239 = "2", .msg = "*Primanota non in linea: stampa impossibile", .p4 = "", .wout = ""},
      {.what = "another request letter", .firm = "000002", .s241 = "O", .p4 = "BILANCIO"},
      {.what = "31 July, the season still on", .firm = "000002", .y = 2028, .m = 7, .d = 31},
      {.what = "1 August, Esc", .firm = "000002", .y = 2028, .m = 8, .d = 1, .keys = "Esc", .msg = "*Prospetto anno 2026 interrotto", .p4 = "", .wout = ""},
      {.what = "1 August, Enter", .firm = "000002", .y = 2028, .m = 8, .d = 1, .keys = "Enter", .notice = true},
      {.what = "1 August, no next year's texts", .firm = "000002", .next_texts = false, .y = 2028, .m = 8, .d = 1},
      {.what = "1 August, to a file", .firm = "000002", .y = 2028, .m = 8, .d = 1, .keys = "Enter", .dest = 'F'},
      {.what = "1 August, to a spreadsheet", .firm = "000002", .y = 2028, .m = 8, .d = 1, .keys = "Enter", .dest = 'D', .msg = "-"},
      {.what = "sheets", .firm = "000002", .sheets = 'S', .wout = "0266"},
      // Firm 4's Lire year runs from July 2025 to June 2026: its journal year
      // (the archive's year) is 26, so the warning waits for 1 August 2028.
      {.what = "the Lire year, 1 August 2027", .firm = "000004", .current = false, .y = 2027, .m = 8, .d = 1, .euro = ' ',
       .wout = "1166"},
      {.what = "the Lire year, Esc", .firm = "000004", .current = false, .y = 2028, .m = 8, .d = 1, .keys = "Esc", .euro = ' ',
       .msg = "*Prospetto anno 2025 interrotto", .p4 = "", .wout = ""},
      {.what = "the Lire year with sheets, Enter", .firm = "000004", .current = false, .y = 2028, .m = 8, .d = 1, .keys = "Enter",
       .euro = ' ', .sheets = 'S', .wout = "1266", .notice = true},
      {.what = "page length 00", .firm = "000002", .wout = "0100", .len = "00"},
      {.what = "a message archive without the notice", .firm = "000002", .y = 2028, .m = 8, .d = 1, .keys = "Enter",
       .msg = "-", .archive = 2000},
  };
  for (const auto& c : cases) {
    open_year(c.firm, c.current);
    SharedState& S = state();
    script(c.keys);
    // The date decides whether the warning appears: for a 2026 archive 31 July 2028 is still quiet
    // and 1 August 2028 asks for a key. The clock is set for each case, so none depends on the
    // real date.
    platform::bios::set_simulated_clock(c.y, c.m, c.d, 9 * 3600);
    firm_field(237, c.s237);
    // An empty s239 leaves the firm's own letter in place, while positions 237 and 241 are
    // overwritten in each case.
    if (!c.s239.empty()) firm_field(239, c.s239);
    firm_field(241, c.s241);
    const auto texts = host(S.DATADIR + "VARDOTDE.27");  // the causal texts of the archive's next year
    // Whether the file was there, and what it held, is kept so that the case can put it back. Its
    // presence alone switches the warning on, so a leftover or a missing file would change the
    // outcome of the cases that follow.
    const bool had = std::filesystem::exists(texts);
    const string kept = had ? test::slurp(texts) : string();
    if (c.next_texts && !had) test::put_file(texts, "x");
    if (!c.next_texts && had) std::filesystem::remove(texts);
    const auto messages = host("C:\\VARDO\\VARDOMSG");
    const string all_messages = test::slurp(messages);
    // Messages take 82 bytes each, so keeping 2000 cuts the archive to its first 164,000 bytes.
    // The full text was read beforehand and is written back after the print.
    if (c.archive) test::put_file(messages, all_messages.substr(0, static_cast<size_t>(c.archive) * 82));
    Options o;
    o.len = c.len;
    o.dest = c.dest;
    o.euro = c.euro;
    o.sheets = c.sheets;
    string bytes = print(o);
    // The text may land in a file other than the one print() returns, so what is found in these
    // two is added to the bytes before the notice is looked for. Removing them keeps one case's
    // output from being read in the next.
    for (const char* other : {"C:\\VARDO\\VARDO.TXT", "C:\\VARDO\\OUT.TXT"}) {
      const auto f = host(other);
      if (std::filesystem::exists(f)) bytes += test::slurp(f);
      std::filesystem::remove(f);
    }
    if (c.archive) test::put_file(messages, all_messages);
    if (had && !c.next_texts) test::put_file(texts, kept);
    if (!had) std::filesystem::remove(texts);
    // An empty msg asks for no "*" text, "-" leaves the message unchecked, and anything else must
    // match exactly.
    if (c.msg.empty()) {
      EXPECT_NE(left(S.MSG, 1), "*") << c.what << ": " << S.MSG;
    } else if (c.msg != "-") {
      EXPECT_EQ(S.MSG, c.msg) << c.what;
    }
    // The name and form code are those the fixture caught as the program ended, also when it ended
    // by an exception. A start that is refused or interrupted leaves both empty.
    EXPECT_EQ(seen_p4, c.p4) << c.what;
    EXPECT_EQ(left(seen_wout, 4), c.wout) << c.what;  // a spreadsheet's file name follows
    EXPECT_EQ(bytes.find("Fine dell'avviso.") != string::npos, c.notice) << c.what;
    EXPECT_EQ(S.HDRREC == 2773, !c.keys.empty()) << c.what;  // the warning was shown (a key answers it)
    EXPECT_EQ(S.CALLPGM, 38) << c.what;
  }
}

// Compressed print gets a left margin of 7 except on the preview, a file,
// PDF, the word processor and the spreadsheet form "E". (A spreadsheet
// stops before its start here: the installation has no export for this print.)
TEST_F(CostrevTest, TheCompressedMargin) {
  struct Case {
    char dest, density;
    int margin;
  } cases[] = {{'Z', 'C', 7}, {'V', 'C', 0}, {'Z', 'N', 0}, {'Z', 'S', 0}};
  for (const auto& c : cases) {
    open_year("000002");
    Options o;
    o.dest = c.dest;
    o.density = c.density;
    const string bytes = print(o);
    EXPECT_EQ(seen_margin, c.margin) << c.dest << c.density << " " << state().MSG << " " << lib().WMASK;
    // Only the printer's bytes are searched for the shifted heading: seven blanks must stand
    // before the firm's code with the margin and must not without it. For the preview the margin
    // value alone is tested.
    if (c.dest == 'Z') {
      EXPECT_EQ(bytes.find(space(7) + "000.002") != string::npos, c.margin == 7) << c.density;
    }
  }
}

// The print manager's template of the statement holds the program's options
// at the offsets it reads them from.
TEST_F(CostrevTest, TheDemoTemplateAtTheProgramsOffsets) {
  const string table = test::slurp(host("C:\\VARDO\\VARDOLST"));
  string tmpl;
  // The table is read in records of 222 bytes, with the print code at offset 54 and the template
  // in the 157 bytes from offset 63. The search does not stop at a match, so the last record for
  // 3801 counts.
  for (size_t at = 0; at + 222 <= table.size(); at += 222)
    if (table.substr(at + 54, 4) == "3801") tmpl = rtrim(table.substr(at + 63, 157));
  ASSERT_FALSE(tmpl.empty());
  struct Case {
    long offset;
    string text;
  } cases[] = {{0, "000000000000%2"}, {15, "000000000000%3"}, {30, "N"}, {36, "0"}, {46, "E"}, {50, "N"}, {54, "G1 "}, {58, "G99"}};
  // The offsets count from 0 and mid from 1, hence the + 1. They are the same places that the
  // fixture's statement_text fills: offset 46 is its column 47, the Euro letter.
  for (const auto& c : cases) EXPECT_EQ(mid(tmpl, c.offset + 1, static_cast<long>(c.text.size())), c.text) << c.offset << " " << tmpl;
  // The later options are found from their markers and not from fixed columns. In a text such as
  // "66%r,N,,%c" the length is the two characters before "%r" and the density stands three before
  // "%c".
  EXPECT_EQ(mid(tmpl, instr(tmpl, "%r") - 2, 2), "66");
  EXPECT_EQ(mid(tmpl, instr(tmpl, "%c") - 3, 1), "N");
  EXPECT_EQ(mid(tmpl, instr(tmpl, "%n") + 3, 1), "V");
}

// The heading lines for a firm record, through the module's state.
std::vector<string> headings(int regime, const string& name, const string& pcts, const string& activity,
                             const string& period, bool collective = false, bool euro = true, bool sheet = false) {
  // The heading is built from module state, so the statement is cleared first and then filled with
  // the case's values. The frame is not cleared: only the fields assigned here are certain, and a
  // test that depends on another one has to set it.
  Statement& G = statement();
  G = Statement{};
  G.REGIME = regime;
  G.COLLECTIVE = collective;
  G.EURO = euro;
  frame::FrameState& f = frame::frame();
  f.FIRMREC = space(366);
  mid_assign(f.FIRMREC, 1, "000002");
  // The name is padded to its full 72 columns, 110 to 181, and the activity code follows directly
  // at 182.
  mid_assign(f.FIRMREC, 110, pad(name, 72));
  mid_assign(f.FIRMREC, 182, activity);
  mid_assign(f.FIRMREC, 303, pcts);
  f.PERIOD = period;
  f.SHEETOUT = sheet;
  costrev::build_headings();
  return f.HDR;
}

TEST_F(CostrevTest, HeadingLines) {
  // Line and col count from 1. The rows cover the edges of each field: a name of 72 letters is cut
  // to 40, so it ends at column 49 right before the "**" at 50; a start on 1 January drops the
  // "dal" part, and 5 March prints as "5/03/26"; a second percentage of "00" is left out; a
  // missing digit of the activity code becomes an underscore.
  struct Case {
    int regime;
    string name, pcts, activity, period;
    bool collective, euro, sheet;
    int line, col;
    string expect;
  } cases[] = {
      {2, "ROSSI SNC/VIA ROMA 1/MILANO", "", "12345", "010126311226", false, true, false, 1, 1, "000.002  ROSSI SNC  "},
      {2, "ROSSI SNC/VIA ROMA 1/MILANO", "", "12345", "010126311226", false, true, false, 1, 50,
       "** PROSPETTO COSTI-RICAVI                al 31/12/26        "},
      {2, string(72, 'N'), "", "12345", "050326311226", false, true, false, 1, 10, string(40, 'N') + "**"},
      {2, "X", "", "12345", "050326311226", false, true, false, 1, 79, "dal 5/03/26 al 31/12/26 "},
      {3, "X", "78  40", "12345", "010126311226", false, true, false, 2, 90, "78%, 40%"},
      {1, "X", "12  00", "12345", "010126311226", false, true, false, 2, 80, "12%  "},
      {2, "X", "", "00000", "010126311226", false, true, false, 2, 91, "cod.attivita' _____"},
      {2, "X", "", "1234 ", "010126311226", false, true, false, 2, 91, "cod.attivita' 1234_"},
      {2, "X", "", "12345", "010126311226", true, true, false, 2, 50,
       "** DITTA IN REGIME SEMPLIFICATO - Prospetto collettivo"},
      {2, "X", "", "12345", "010126311226", false, false, false, 6, 59, "in Lire"},
      {2, "X", "", "12345", "010126311226", false, true, true, 2, 102, "\xe0\x20\xa0"},
  };
  for (const auto& c : cases) {
    const std::vector<string> h = headings(c.regime, c.name, c.pcts, c.activity, c.period, c.collective, c.euro, c.sheet);
    // This has to stop the test on failure, because the lines are indexed right after it. Element
    // 0 of the list is not a heading line, so the width check starts from 1.
    ASSERT_EQ(h.size(), 7u);
    EXPECT_EQ(mid(h[static_cast<size_t>(c.line)], c.col, static_cast<long>(c.expect.size())), c.expect)
        << c.name << " " << c.line << "," << c.col;
    for (size_t i = 1; i < h.size(); ++i) EXPECT_EQ(h[i].size(), 109u) << c.name << " line " << i;
  }
}

// A group's heading from its member list (VARDOFBA in the firm folder):
// missing or empty keeps the firm's own heading, as do members of one name;
// two stand one a line, three and more blank line 3 and dash line 4's
// blanks, more than three are "-" + name and only six are listed.
TEST_F(CostrevTest, HeadingsOfGroups) {
  // Each member is one CR LF line with the code, a blank and the name. The number is a single
  // digit after "000.00", so the code keeps its width only up to nine members.
  auto members = [](int n, bool one_name) {
    string t;
    for (int i = 1; i <= n; ++i)
      t += "000.00" + number_text(i) + " " + (one_name ? string("ROSSI SNC") : number_text(i) + " MEMBRO") + "\r\n";
    return t;
  };
  struct Case {
    string what;
    bool file;
    string members;
    std::vector<string> lines;  // lines 1-4, their first 49 columns
    int texts;                  // member texts kept for the sheets
  } cases[] = {
      {"missing", false, "", {"000.002 ROSSI SNC", "", string(49, '-'), "     Descrizione"}, 0},
      {"empty", true, "", {"000.002 ROSSI SNC", "", string(49, '-'), "     Descrizione"}, 0},
      {"one name", true, members(3, true), {"000.002 ROSSI SNC", "", string(49, '-'), "     Descrizione"}, 0},
      {"two", true, members(2, false), {"000.001 1 MEMBRO", "000.002 2 MEMBRO", string(49, '-'), "     Descrizione"}, 2},
      {"three", true, members(3, false),
       {"000.001 1 MEMBRO", "000.002 2 MEMBRO", "000.003 3 MEMBRO", "-----Descrizione" + string(33, '-')}, 3},
      {"seven", true, members(7, false),
       {"-1 MEMBRO               -4 MEMBRO", "-2 MEMBRO               -5 MEMBRO", "-3 MEMBRO               -6 MEMBRO",
        "-----Descrizione" + string(33, '-')},
       3},
  };
  for (const auto& c : cases) {
    open_year("000002");
    const auto file = host(state().FIRMDIR + "VARDOFBA");
    if (c.file) test::put_file(file, c.members);
    const std::vector<string> h = headings(2, "ROSSI SNC/VIA ROMA 1/MILANO", "", "12345", "010126311226", true);
    // The list is removed as soon as the heading is built, before the assertions, so that a
    // failure cannot leave it in the firm's folder for a later case or test.
    std::filesystem::remove(file);
    ASSERT_EQ(h.size(), 7u) << c.what;
    // Only the first 49 columns are compared because the title starts at column 50. Both sides
    // lose their trailing blanks, so the expected texts need no padding.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rtrim(left(h[i + 1], 49)), rtrim(c.lines[i])) << c.what << " line " << i + 1;
    for (size_t i = 1; i < h.size(); ++i) EXPECT_EQ(h[i].size(), 109u) << c.what << " line " << i;
    // The count follows the heading lines, not the members: seven members stand two to a line,
    // which makes three texts, and the seventh is not listed.
    EXPECT_EQ(statement().MEMBERTEXTS, c.texts) << c.what;
    EXPECT_NE(h[1].find("** PROSPETTO COSTI-RICAVI"), string::npos) << c.what;
  }
}

TEST_F(CostrevTest, LineTablesAndRoles) {
  for (const auto* t : {&costrev::firm_lines(), &costrev::professional_lines()}) {
    for (const string& d : *t) EXPECT_EQ(d.size(), 76u) << d;
    // The last entry is an end mark, "***" in the code's columns, so the count of real lines is
    // the size less one: 34 for the firms.
    EXPECT_EQ(mid(t->back(), 14, 3), "***");
  }
  const auto& f = costrev::firm_lines();
  EXPECT_EQ(f.size() - 1, 34u);
  const costrev::RoleMap m = costrev::build_role_map(f);
  // The map gives line numbers from 1, so one is taken off to index the table. A role without a
  // line holds 0, as role 5 does here, and must be tested before that subtraction.
  EXPECT_EQ(mid(f[static_cast<size_t>(m[0] - 1)], 14, 3), "G2 ");
  EXPECT_EQ(mid(f[static_cast<size_t>(m[9] - 1)], 21, 5), "Altri");
  EXPECT_EQ(mid(f[static_cast<size_t>(m[22] - 1)], 14, 3), "G10");
  EXPECT_EQ(m[5], 0);
  const auto& p = costrev::professional_lines();
  EXPECT_EQ(mid(p[14], 69, 8), "289*296*");
  EXPECT_EQ(mid(p[16], 69, 8), "309.316.");
  EXPECT_EQ(costrev::build_role_map(p)[12], 21);
  // The change of letter reaches the description as well as the code: the total's own text must
  // name RB2 and RB9, or it would point to lines of the other form.
  EXPECT_EQ(mid(costrev::frame_b(f[9]), 14, 3), "B10");
  EXPECT_EQ(mid(costrev::frame_b(f[9]), 21, 48), "A) TOTALE COMPONENTI POSITIVI da RB2 a RB9 .....");
  // A one-digit code gets a leading zero, which gives it the same shape as the form's limits "G01"
  // and "G99". Two digits stay as they are.
  EXPECT_EQ(costrev::sheet_code("G2 "), "G02");
  EXPECT_EQ(costrev::sheet_code("E10"), "E10");
}

TEST_F(CostrevTest, StatementLines) {
  // The first index is the line's code number and amounts are whole numbers of hundredths: 123456
  // prints as 1.234,56 and a share of 10000 as 100,00. Lines left at zero are needed too, since
  // some of them must not be printed.
  costrev::StatementTable t{};
  t[2][costrev::Fiscal] = 123456;   // G2
  t[2][costrev::Booked] = 123456;
  t[2][costrev::Share] = 10000;
  t[20][costrev::Fiscal] = -1200;   // a "(" line: -12,00
  t[20][costrev::Booked] = -1200;
  // Each run starts from a new frame, with a body of 500 lines so that no page break falls among
  // the lines searched. The table is captured by reference, so amounts changed later in the test
  // are seen by the next run.
  auto run = [&](bool euro, bool sheet) {
    frame::frame() = frame::FrameState{};
    frame::frame().profile = frame::profile(38);
    frame::frame().BODYLEN = 500;
    costrev::PrintSetup s;
    s.euro = euro;
    s.sheet = sheet;
    s.fiscal_year = 2026;
    return test::printed_lines("C:\\VARDO\\LINES.TXT",
                               [&] { costrev::print_statement(costrev::firm_lines(), t, s); });
  };
  const std::vector<string> lines = run(true, false);
  // Returns the first line that begins with the text, or an empty string when there is none. The
  // checks for suppressed lines rely on that empty result.
  auto find = [&](const string& start) {
    for (const string& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return string();
  };
  EXPECT_EQ(mid(find("RG2 "), 55, 13), "    1.234,56 ");
  EXPECT_EQ(mid(find("RG2 "), 103, 7), " 100,00");
  const string part = find("     Costo per");
  EXPECT_NE(part.find("(-12,00)"), string::npos) << part;
  EXPECT_EQ(find("     Spese per acquisti"), "");  // "(" at zero
  EXPECT_EQ(find("RG29"), "");                       // "N" at zero
  int titles = 0;
  for (const string& l : lines) titles += l == "     COMPONENTI POSITIVI:" || l == "     COMPONENTI NEGATIVI:";
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(char_at(find("RG10"), 102), '*');
  const std::vector<string> sheet = run(true, true);
  for (const string& l : sheet) {
    if (l.rfind("RG2 ", 0) == 0) {
      EXPECT_EQ(mid(l, 51, 3), "   ") << l;  // ".." blanked to 53
    }
    if (l.find("Costo per") != string::npos) {
      EXPECT_EQ(mid(l, 6, 48), "Costo per la produz.di servizi..comprese in RG20") << l;  // a letter follows
    }
  }
  bool bracket = false;
  // The sheets' version puts the same negative amount in square brackets where the plain statement
  // uses round ones.
  for (const string& l : sheet) bracket |= l.find("[-12,00]") != string::npos;
  EXPECT_TRUE(bracket);
  // By itself the picture marks a negative amount with a trailing minus. The brackets belong to
  // the statement line, as the Lire run below shows with the same -12000.
  EXPECT_EQ(costrev::picture(-12000, costrev::Fiscal, false), "      12.000-");
  // In Lire the amounts are whole units, so -12000 prints as -12.000. The value of -1200 used
  // above for -12,00 would not reach the thousands point.
  t[20][costrev::Fiscal] = t[20][costrev::Booked] = -12000;
  bool lire = false;
  for (const string& l : run(false, false)) lire |= l.find("(-12.000)") != string::npos;
  EXPECT_TRUE(lire);
}

// The line codes by year and model, and a print the driver stops (Esc
// typed ahead: status 103) ends at the line it was refused.
TEST_F(CostrevTest, StatementCodesAndAStoppedPrint) {
  costrev::StatementTable t{};
  t[2][costrev::Fiscal] = t[2][costrev::Booked] = 123456;  // G2
  // The leading "R" comes with fiscal year 1997, and 1996 is the last year without it. The frame_b
  // flag independently turns "G" into "B". The code is padded to five columns, so the description
  // starts in the same place in all four forms.
  struct Case {
    int year;
    bool frame_b;
    string keys, first;  // the first amount line
    bool stopped;
  } cases[] = {
      {1997, false, "", "RG2  Ricavi", false},
      {1996, false, "", "G2   Ricavi", false},
      {2026, true, "", "RB2  Ricavi", false},
      {1996, true, "", "B2   Ricavi", false},
      {2026, false, "Esc", "", true},
  };
  for (const auto& c : cases) {
    frame::frame() = frame::FrameState{};
    frame::frame().profile = frame::profile(38);
    frame::frame().BODYLEN = 500;
    script(c.keys);
    costrev::PrintSetup s;
    s.euro = true;
    s.frame_b = c.frame_b;
    s.fiscal_year = c.year;
    const std::vector<string> lines =
        test::printed_lines("C:\\VARDO\\LINES.TXT", [&] { costrev::print_statement(costrev::firm_lines(), t, s); });
    string first, all;
    for (const string& l : lines) {
      all += l + "\n";
      if (first.empty() && l.find("1.234,56") != string::npos) first = l;
    }
    // For the stopped print the expected text is empty, so this comparison holds whatever was
    // printed. That case is decided by the two checks that follow.
    EXPECT_EQ(left(first, static_cast<long>(c.first.size())), c.first) << c.year << "\n" << all;
    // The totals come after the first amount line, so a print that ran to its end contains the
    // word and one stopped at its beginning does not.
    bool total = false;
    for (const string& l : lines) total |= l.find("TOTALE") != string::npos;
    EXPECT_EQ(total, !c.stopped) << c.year << "\n" << all;
    EXPECT_EQ(state().SE > 101, c.stopped) << c.year;
    // The status of the stopped print is cleared by hand, because the loop does not reopen a firm
    // and it would otherwise carry over into whatever prints next.
    state().SE = 0;
  }
}

}  // namespace
}  // namespace vardo
