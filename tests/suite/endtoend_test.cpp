// The built vardo, started headless on an installation, as a user would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <functional>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;

class EndToEnd : public test::SuiteTest {
 protected:
  test::RunResult vardo(const std::string& keys, std::vector<std::string> more = {}) {
    std::vector<std::string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21",
                                     "--time", "09:00", "--keys", keys};
    argv.insert(argv.end(), more.begin(), more.end());
    return test::run_command(argv);
  }
};

TEST_F(EndToEnd, ChooseAFirmSeeThePrintMenuAndGoBack) {
  auto r = vardo("Screen Down Up Enter Screen Esc Screen Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  // First screen: the firm list with both years of firm 1.
  auto first = r.out.find("Scelta della ditta");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2026  corrente  ALFA COSTRUZIONI SRL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("000001  2025  storico   ALFA COSTRUZIONI SRL"), std::string::npos);
  // Second: the print menu of program 3, beside the firm list.
  auto pm = r.out.find("Scegliere la stampa con");
  ASSERT_NE(pm, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Intestazione libri e registri", pm), std::string::npos);
  EXPECT_NE(r.out.find("segue>>>", pm), std::string::npos);
  // Third: Esc abandons the print; the firm list shows why.
  EXPECT_NE(r.out.find("*Stampa interrotta", pm), std::string::npos) << r.out;
}

TEST_F(EndToEnd, APrintCodeFromTheCommandLineRunsWithoutTheMenu) {
  // The past year's bound book passes the checks and goes to its form, not
  // to the menu; Esc on the form abandons the print and writes nothing. (The
  // keys come after a moment, as a user types them on the form shown.)
  const std::string par = test::slurp(root_ / "C" / "VARDOPAR");
  auto r = vardo("Wait 0.5 Screen Esc Wait 0.5", {"--firm", "000001", "--year", "2025", "--print", "3101"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Scegliere la stampa"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Libro giornale"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("File non trovato"), std::string::npos) << "the print did not start";
  EXPECT_EQ(test::slurp(root_ / "C" / "VARDOPAR"), par) << "an abandoned form writes no parameters";
}

TEST_F(EndToEnd, APrintFromTheMenuShowsItsFormAndEscAbandonsIt) {
  auto r = vardo("Enter Wait 0.5 Enter Wait 0.5 Screen Esc Wait 0.5 Screen Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  // The first line of the menu, the book headings: its form, framed, with
  // its fields and the keys on the last rows.
  const auto sep = r.out.find("---- screen 2 ----\n");
  ASSERT_NE(sep, std::string::npos) << r.out;
  const std::string form = r.out.substr(0, sep);
  EXPECT_NE(form.find("Intestazione libri e registri"), std::string::npos) << form;
  EXPECT_NE(form.find("Titolo .................................. _______________________________"), std::string::npos) << form;
  EXPECT_NE(form.find(" INVIO conferma e va al campo seguente"), std::string::npos) << form;
  EXPECT_EQ(form.find("Scegliere la stampa"), std::string::npos) << "the menu is gone";
  // Esc: the print is abandoned and the firm list says so.
  EXPECT_NE(r.out.find("Scelta della ditta", sep), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("*Stampa interrotta", sep), std::string::npos) << r.out;
}

TEST_F(EndToEnd, AFormAcceptedFieldByFieldWritesItsParametersAndGoesOnToItsProgram) {
  // The book headings from the menu: Enter on the year, a page count typed,
  // Enter on every further field; Enter on the last one accepts the form. The
  // parameters go into VARDOPAR; the printing program prints to the preview.
  const std::string before = test::slurp(root_ / "C" / "VARDOPAR");
  ASSERT_EQ(before.find("$2101,"), std::string::npos) << "the print has no record yet";
  std::string keys = "Enter Wait 0.5 Enter Wait 0.5 Enter \"00050\" Enter Screen";
  for (int i = 0; i < 11; ++i) keys += " Enter";
  auto r = vardo(keys + " Wait 0.5");
  EXPECT_NE(r.out.find("Numero di pagine .................................................. 00050"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("INT-BOLLATO Visualizzazione stampa"), std::string::npos) << r.out;
  const std::string after = test::slurp(root_ / "C" / "VARDOPAR");
  // The record of the print comes after the others, which stay as they were.
  const size_t rec = after.find("$2101,");
  ASSERT_NE(rec, std::string::npos) << after;
  EXPECT_EQ(rec, before.size());
  EXPECT_EQ(after.substr(1, before.size() - 1), before.substr(1));
  EXPECT_EQ(after.substr(rec, 60), "$2101,2026 ,,00050,,,00001,,,N,,,,,LIBRO GIORNALE           ");
}

TEST_F(EndToEnd, F5OrEscOnAChangedFormStopsThePrintAndWritesNothing) {
  // F5 refuses the form: the print menu is back for another choice. Esc
  // abandons it: the firm list says so. Neither starts the print nor writes
  // the page count typed.
  const std::string before = test::slurp(root_ / "C" / "VARDOPAR");
  struct Case {
    std::string key;
    bool menu;
  };
  for (const Case& c : {Case{"F5", true}, Case{"Esc", false}}) {
    SCOPED_TRACE(c.key);
    auto r = vardo("Enter Wait 0.5 Enter Wait 0.5 Enter \"00050\" Enter " + c.key + " Wait 0.5 Screen Esc Wait 0.5 Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string first = r.out.substr(0, r.out.find("---- screen 2"));
    EXPECT_EQ(first.find("Scegliere la stampa") != std::string::npos, c.menu) << first;
    EXPECT_EQ(first.find("Numero di pagine"), std::string::npos) << "the form is gone";
    EXPECT_NE(r.out.find("*Stampa interrotta"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("File non trovato"), std::string::npos) << "the print did not start";
    EXPECT_EQ(test::slurp(root_ / "C" / "VARDOPAR"), before);
  }
}

TEST_F(EndToEnd, AFirmNumberFindsItsCodeWithTheLeadingZeros) {
  auto r = vardo("Screen Esc Screen Esc", {"--firm", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Scegliere la stampa con"), std::string::npos) << r.out;
  // The second screen comes after a line that says so: the firm list, where Esc went.
  auto sep = r.out.find("---- screen 2 ----\n");
  ASSERT_NE(sep, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Scelta della ditta", sep), std::string::npos);
}

TEST_F(EndToEnd, PgDnAndPgUpPageThroughTheFirms) {
  // 18 rows a page: PgDn goes to the last of the demo's 12 years, PgUp back to
  // the first; each opens its firm's print menu.
  auto r = vardo("PgDn Enter Screen Esc PgUp Enter Screen Esc Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  auto first = r.out.find("Scegliere la stampa con");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Scegliere la stampa con", first + 1), std::string::npos) << r.out;
}

TEST_F(EndToEnd, AClickChoosesAFirm) {
  auto r = vardo("Click 6,10 Screen Esc Esc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Scegliere la stampa con"), std::string::npos) << r.out;
}

TEST_F(EndToEnd, AUsedUpScriptEndsTheRunWithItsOwnStatusAndPrintsTheScreen) {
  auto r = vardo("");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("Scelta della ditta"), std::string::npos);
  EXPECT_NE(r.err.find("the key script ran out"), std::string::npos) << r.err;
  r = vardo("Screen");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("---- screen 2: the key script ran out ----\n"), std::string::npos) << r.out;
}

TEST_F(EndToEnd, BadInstallationsStopWithAMessageAndChangeNothing) {
  // What the command line names and cannot open ends the run with the reason.
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"missing parameter file", [&] { fs::remove(root_ / "C" / "VARDOPAR"); }, {"--firm", "000001"},
       "Ditta 000001 anno 2026 non apribile: File dei parametri C:\\VARDOPAR mancante"},
      {"missing firm folder", [&] { fs::remove_all(root_ / "C" / "VARDO" / "RSE00001"); }, {"--firm", "000001"},
       "Ditta 000001 non apribile: C:RSE00001\\: cartella della ditta mancante"},
      {"missing journal", [&] { fs::remove(root_ / "C" / "VARDO" / "RSE00001" / "INCOG1"); }, {"--firm", "000001"},
       "C:RSE00001\\INCOG1: prima nota mancante"},
      {"missing firm table", [&] { fs::remove(root_ / "C" / "VARDO" / "VARDOCOD"); }, {},
       "Tabella delle ditte C:\\VARDO\\VARDOCOD mancante"},
      {"unknown firm", [] {}, {"--firm", "999999"}, "Ditta 999999 non trovata"},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    c.damage();
    std::string before = test::tree_digest(root_ / "C");
    auto r = vardo("Enter Esc Esc", c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err.rfind("vardo: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(test::tree_digest(root_ / "C"), before) << c.what;
  }
}

TEST_F(EndToEnd, TheChooserListsWhatItCanReadOfADamagedInstallation) {
  // Each case has an installation of its own (root_ changes).
  auto dir = [&](const char* sub) { return root_ / "C" / "VARDO" / sub; };
  auto cod = [&] { return root_ / "C" / "VARDO" / "VARDOCOD"; };
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string keys;                 // then "Screen Esc"
    std::vector<std::string> shows;   // on the last chooser screen
    std::vector<std::string> hides;
  } cases[] = {
      {"ARCOG emptied", [&] { test::put_file(dir("RSE00002") / "ARCOG", ""); }, "Down Down Enter",
       {"! 000002  ----  corrente  BOTTEGA VERDI", "  000002  2025  storico   BOTTEGA VERDI",
        "Ditta 000002 non apribile: C:RSE00002\\ARCOG: archivio vuoto", "! non apribile"},
       {}},
      {"ARCOG not whole records", [&] { test::put_file(dir("RSE00002") / "ARCOG", std::string(400, ' ')); },
       "Down Down Enter", {"C:RSE00002\\ARCOG: lunghezza di 400 byte, non un numero intero di record"}, {}},
      {"ARCOG deleted", [&] { fs::remove(dir("RSE00003") / "ARCOG"); }, "Down*4 Enter",
       {"! 000003  ----  corrente  STUDIO BIANCHI", "C:RSE00003\\ARCOG: archivio generale mancante"}, {}},
      {"VARDOCOD cut to 50 bytes", [&] { fs::resize_file(cod(), 50); }, "",
       {"Tabella delle ditte C:\\VARDO\\VARDOCOD danneggiata: record 3 incompleto (10 byte di 20)",
        "  000002  2026  corrente"},
       {"000003"}},
      {"a garbage record", [&] {
         std::string b = test::slurp(cod());
         b.replace(40, 20, std::string("\x01\xff\x7f garbage \x1b[31mRED", 20));
         test::put_file(cod(), b);
       }, "", {"danneggiata: record 3 illeggibile", "  000002  2025", "  000004  2026", "  000006  2026"}, {"000003"}},
      {"records ended by LF", [&] {
         test::put_file(cod(), "000001000010        \n000002000021        \n");
       }, "", {"danneggiata: record 2 illeggibile", "  000001  2025  storico"}, {"000002"}},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    c.damage();
    std::string before = test::tree_digest(root_ / "C");
    auto r = vardo(c.keys + " Screen Esc");
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    std::string last = r.out.substr(0, r.out.find("---- screen 2"));
    EXPECT_NE(last.find("Scelta della ditta"), std::string::npos) << c.what;
    // Messages may run over two rows: looked for with the rows joined too.
    std::string flat;
    for (char ch : last)
      if (!(std::isspace(static_cast<unsigned char>(ch)) && (flat.empty() || flat.back() == ' ')))
        flat += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
    for (const auto& t : c.shows)
      EXPECT_TRUE(last.find(t) != std::string::npos || flat.find(t) != std::string::npos)
          << c.what << ": " << t << "\n" << last;
    for (const auto& t : c.hides) EXPECT_EQ(last.find(t), std::string::npos) << c.what << ": " << t << "\n" << last;
    // Bytes of the files reach the output as glyphs only.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.what;
    EXPECT_EQ(test::tree_digest(root_ / "C"), before) << c.what;
  }
}

TEST_F(EndToEnd, AnInstallationThatMayOnlyBeReadListsItsFirms) {
  std::string before = test::tree_digest(root_ / "C");
  auto writable = [&](bool on) {
    for (auto& e : fs::recursive_directory_iterator(root_ / "C"))
      fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      on ? fs::perm_options::add : fs::perm_options::remove);
  };
  writable(false);
  auto r = vardo("Enter Screen Esc");
  writable(true);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* firm : {"  000001  2026", "  000003  2025", "  000006  2026"})
    EXPECT_NE(r.out.find(firm), std::string::npos) << firm << "\n" << r.out;
  // Opening for work is refused by the file that refused, and why.
  EXPECT_NE(r.out.find("Ditta 000001 anno 2026 non apribile: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("permesso negato"), std::string::npos) << r.out;
  EXPECT_EQ(test::tree_digest(root_ / "C"), before);
}

TEST_F(EndToEnd, BadCommandLinesAndSettingsAreRefusedInOneLine) {
  const std::string demo_conf = test::slurp(root_ / "vardo.conf");
  fs::path conf;  // of the case's own installation
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after --install
    std::function<void()> setting;
    const char* says;
  } cases[] = {
      {"print code not a number", {"--firm", "1", "--print", "abc"}, {}, "--print takes a print code of 1 to 9999, not 'abc'"},
      {"print code with a tail", {"--firm", "1", "--print", "3101x"}, {}, "--print takes a print code of 1 to 9999, not '3101x'"},
      {"year with a letter", {"--firm", "1", "--year", "20x5"}, {}, "--year takes a year YYYY, not '20x5'"},
      {"no such day", {"--date", "2025-02-30", "--keys", "Esc"}, {}, "--date takes a date YYYY-MM-DD"},
      {"no such time", {"--time", "25:99", "--keys", "Esc"}, {}, "--time takes a time of day HH:MM or HH:MM:SS, not '25:99'"},
      {"unknown option", {"--colour"}, {}, "unknown option --colour"},
      {"settings file missing", {"--keys", "Esc"}, [&] { fs::remove(conf); }, "there is no settings file"},
      {"settings file a folder", {"--keys", "Esc"}, [&] { fs::remove(conf); fs::create_directory(conf); },
       "vardo.conf is a folder, not the settings file"},
      {"settings file empty", {"--keys", "Esc"}, [&] { test::put_file(conf, "\n"); }, "vardo.conf is empty"},
      {"misspelt key", {"--keys", "Esc"}, [&] { test::put_file(conf, demo_conf + "acckey.memroy = 10\n"); },
       "unknown setting 'acckey.memroy' (did you mean 'acckey.memory'?)"},
      {"current folder missing", {"--keys", "Esc"},
       [&] { test::put_file(conf, demo_conf + "cwd.C = \\NOWHERE\n"); }, "cwd.C = \\NOWHERE: there is no such folder"},
      {"Esc timeout headless too", {"--keys", "Esc"},
       [&] { test::put_file(conf, demo_conf + "terminal.esctimeout = 0\n"); }, "terminal.esctimeout = 0: milliseconds"},
  };
  for (auto& c : cases) {
    TearDown();
    SetUp();
    conf = root_ / "vardo.conf";
    if (c.setting) c.setting();
    std::vector<std::string> argv = {VARDO_EXE, "--install", root_.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = test::run_command(argv);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err.rfind("vardo: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
  }
  // The misspelt key is named with its line.
  TearDown();
  SetUp();
  test::put_file(root_ / "vardo.conf", "drive.C = C\ncwd.C = \\VARDO\nprinter.lpt4 = file:x\n");
  auto r = test::run_command({VARDO_EXE, "--install", root_.string(), "--keys", "Esc"});
  EXPECT_NE(r.err.find("settings line 3: unknown setting 'printer.lpt4'"), std::string::npos) << r.err;
  // A locale that is set but not installed is named.
  test::put_file(root_ / "vardo.conf", demo_conf);
  r = test::run_command({"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=zz_ZZ.UTF-8", VARDO_EXE, "--install",
                         root_.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("zz_ZZ.UTF-8 is not installed here: see locale-gen(8), or use C.UTF-8"), std::string::npos)
      << r.err;
  r = test::run_command({VARDO_EXE, "--install", "/nonexistent/folder", "--keys", "Esc"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot use the installation"), std::string::npos);
}

// vardo on a pseudo-terminal of type `term`: everything it sent until the firm
// list was drawn, then an Esc ends it; `status` is its exit status.
std::string on_terminal(const std::string& install, const char* term, int& status) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  status = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    ::close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", term, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(VARDO_EXE, VARDO_EXE, "--install", install.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(slave);
  std::string out;
  char buf[4096];
  bool sent = false;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    if (!sent && out.find("000006") != std::string::npos) {
      sent = ::write(master, "\x1b", 1) == 1;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  ::close(master);
  status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The attribute sequence in force where `text` is drawn.
std::string sgr_before(const std::string& out, const std::string& text) {
  size_t at = out.find(text);
  if (at == std::string::npos) return "(not drawn)";
  size_t sgr = out.rfind("\x1b[0", at);
  if (sgr == std::string::npos) return "(none)";
  return out.substr(sgr, out.find('m', sgr) + 1 - sgr);
}

TEST_F(EndToEnd, OnATerminalWithoutColourTheChosenRowShows) {
  struct Case {
    const char* term;
    const char* chosen;  // the first row, chosen
    const char* other;   // the row under it
  } cases[] = {
      {"vt100", "\x1b[0;7m", "\x1b[0m"},
      {"vt220", "\x1b[0;7m", "\x1b[0m"},
      {"xterm-mono", "\x1b[0;7m", "\x1b[0m"},
      {"xterm-256color", "\x1b[0;97;46m", "\x1b[0;97;44m"},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string out = on_terminal(root_.string(), c.term, status);
    EXPECT_EQ(status, 0) << c.term;
    EXPECT_EQ(sgr_before(out, "  000001  2026  corrente"), c.chosen) << c.term;
    EXPECT_EQ(sgr_before(out, "  000001  2025  storico"), c.other) << c.term;
  }
}

TEST_F(EndToEnd, HelpDescribesTheKeyScripts) {
  auto r = test::run_command({VARDO_EXE, "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* t : {"Key scripts", "Click 5,10", "Wait 2.5", "Screen", "Exit status"})
    EXPECT_NE(r.out.find(t), std::string::npos) << t;
}

}  // namespace
}  // namespace vardo
