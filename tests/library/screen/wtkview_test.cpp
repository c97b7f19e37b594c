#include "library/screen/wtkview.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
constexpr const char* kFile = "C:\\VARDO\\VIEW.LST";

class Viewer : public test::SuiteTest {
 protected:
  // The file, written as prints write theirs.
  void make(int lines, const std::string& extra = {}) {
    dosfile::open(5, kFile, dosfile::Mode::Output);
    for (int i = 1; i <= lines; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "riga %03d", i);
      dosfile::print_line(5, buf);
    }
    if (!extra.empty()) dosfile::print_line(5, extra);
    dosfile::close(5);
  }
  void make_lines(const std::vector<std::string>& lines) {
    dosfile::open(5, kFile, dosfile::Mode::Output);
    for (const auto& l : lines) dosfile::print_line(5, l);
    dosfile::close(5);
  }
  // Runs the viewer on `request` with the key script; the screens that
  // "Screen" items asked for are in screens_ (25 rows each), UTF-8.
  int view(const std::string& request, const std::string& keys) {
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &dumps_);
    backend_ = b.get();
    platform::set_backend(std::move(b));
    dumps_.str("");
    lib().WLINE = request;
    state().KEY = 77;
    WTKVIEW();
    screens_.clear();
    std::istringstream in(dumps_.str());
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(in, line)) {
      rows.push_back(line);
      if (rows.size() == 25) {
        screens_.push_back(rows);
        rows.clear();
      }
    }
    return state().KEY;
  }
  // Row r (1-based) of screen i, without trailing blanks.
  std::string row(size_t i, int r) const { return rtrim(screens_.at(i).at(static_cast<size_t>(r - 1))); }

  std::ostringstream dumps_;
  platform::HeadlessBackend* backend_ = nullptr;
  std::vector<std::vector<std::string>> screens_;
};

std::string desc(const std::string& style, const std::string& corners = "01012480",
                 const std::string& limits = "000001000001", const std::string& hs = "5712") {
  return style + corners + "0005" "0700" "0600" + limits + hs;
}

TEST_F(Viewer, PagesForwardAndBackThroughALongFile) {
  make(100);
  print_at(10, 1, "under the window", 7, 0);
  const int key = view(kFile, "Screen PgDn Screen F2 Screen PgUp Screen Down Screen Up Up Screen F4 Screen F3 Screen "
                              "PgDn*20 Screen Esc");
  EXPECT_EQ(key, 11);
  ASSERT_EQ(screens_.size(), 9u);
  // Single box frame, text on rows 2-23, key bar on row 25.
  EXPECT_EQ(row(0, 1).substr(0, 3), "┌");
  EXPECT_EQ(row(0, 2), "│riga 001" + std::string(70, ' ') + "│");
  EXPECT_EQ(row(0, 23).substr(0, 11), "│riga 022");
  EXPECT_EQ(row(0, 24).substr(0, 3), "└");
  EXPECT_EQ(row(0, 25), "1Pag.↑ █2Pag.↓ █3Prima █4Ultima█5Uscita█6tab.◄─█7tab.─►█8      █9Stampa█riga←→↑↓");
  const char* tops[] = {"riga 001", "riga 013", "riga 025", "riga 013", "riga 014", "riga 012", "riga 090", "riga 001"};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(row(i, 2).substr(3, 8), tops[i]) << "screen " << i;
  // At the end: the last lines, then empty rows; PgDn does nothing more.
  EXPECT_EQ(row(6, 12), "│riga 100" + std::string(70, ' ') + "│");
  EXPECT_EQ(row(6, 13), "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(row(8, 2).substr(3, 8), "riga 097");  // the end within its first 12 lines
  // The screen is put back.
  EXPECT_EQ(rtrim(platform::screen().row_utf8(10)), "under the window");
  EXPECT_FALSE(dosfile::is_open(10));
}

TEST_F(Viewer, ScrollsSideways) {
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "col" + std::string(1, static_cast<char>('A' + i % 26)) + "......";
  make_lines({wide});
  // F7 and Tab 9 right, Right-at-end 1 right, Left-at-start 1 left, Backspace 9 left, End the limit, Home column 1.
  view(kFile, "F7 Screen Tab Screen Right Screen Left Backspace Screen End Screen Home Screen F6 Screen Esc");
  const int firsts[] = {10, 19, 20, 10, 57, 1, 1};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(row(i, 2).substr(3, 10), wide.substr(static_cast<size_t>(firsts[i] - 1), 10)) << i;

  // No limit with 0; no sideways scrolling with 1, and the captions blanked.
  view(kFile + std::string("#") + desc("01", "01012480", "000001000001", "0012"), "End Screen Tab*20 Screen Esc");
  EXPECT_EQ(row(0, 2).substr(3, 10), wide.substr(0, 10));  // End goes to the limit: none, so column 1
  EXPECT_EQ(row(1, 2).substr(3, 10), wide.substr(180, 10));
  view(kFile + std::string("#") + desc("01", "01012480", "000001000001", "0112"), "Tab Screen Esc");
  EXPECT_EQ(row(0, 2).substr(3, 10), wide.substr(0, 10));
  EXPECT_EQ(row(0, 25).rfind("1Pag.↑ █2Pag.↓ █3Prima █4Ultima█5Uscita█6      █7      █8", 0), 0u) << row(0, 25);
}

TEST_F(Viewer, SearchesAndHighlightsTheHit) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("riga " + std::to_string(i));
  lines[4] = "conto iva vendite";
  lines[39] = "IVA a debito";
  lines[44] = "la iv sola";
  make_lines(lines);
  const std::string req = kFile + std::string("#") + desc("21") + "Anteprima";
  const int key = view(req, "F6 Screen \"iva\" Enter Screen Enter Screen Enter Screen F6 Del*3 \"iv\" Enter Screen Esc");
  EXPECT_EQ(key, 11);
  // The search field: 31 columns of "_" at row 11, column 46.
  EXPECT_EQ(platform::codepage::utf8_to_cp437(row(0, 11)).substr(45, 31), std::string(31, '_'));
  // First hit on the page: row 6 (line 5), columns 8-10 in 1 on 7.
  EXPECT_EQ(row(1, 6).substr(3, 17), "conto iva vendite");
  EXPECT_NE(row(1, 1).find("Invio per ulteriore ricerca"), std::string::npos);
  // Second hit below the page: the page restarts one line above it.
  EXPECT_EQ(row(2, 2).substr(3, 7), "riga 39");
  EXPECT_EQ(row(2, 3).substr(3, 12), "IVA a debito");
  // No more: the message says so.
  EXPECT_NE(row(3, 1).find(" \"iva\" non più trovato"), std::string::npos) << row(3, 1);
  // "iv" has fewer than 3 characters: only the exact text.
  EXPECT_NE(row(4, 1).find("Invio per ulteriore ricerca"), std::string::npos);
}

TEST_F(Viewer, SearchModeOnePromptsWithTheArchiveMessage) {
  make(3);
  state().MSG = "09CVARDOMSG";  // as every program names the archive at its start
  WTKED100();
  view(kFile + std::string("#") + desc("11"), "F6 Screen F5 Down Screen Esc");
  EXPECT_NE(row(0, 1).find("Testo da cercare"), std::string::npos) << row(0, 1);
  EXPECT_EQ(row(1, 1).find("Testo da cercare"), std::string::npos);  // back after the next key
}

TEST_F(Viewer, HitColoursAndSearchByCaseLength) {
  make_lines({"uno", "conto IVA vendite", "iv"});
  // The script runs out while the viewer waits: the live screen shows the hit.
  platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script("F6 \"iva\" Enter")));
  lib().WLINE = kFile + std::string("#") + desc("21");
  EXPECT_THROW(WTKVIEW(), platform::RunEnded);
  const auto& sc = platform::screen();
  EXPECT_EQ(sc.get(3, 8).attr, colour_attribute(1, 7));
  EXPECT_EQ(sc.get(3, 10).attr, colour_attribute(1, 7));
  EXPECT_EQ(sc.get(3, 11).attr, colour_attribute(7, 0));
  EXPECT_EQ(sc.get(3, 7).attr, colour_attribute(7, 0));
  dosfile::close_all();

  test::reset_all();
  platform::load_installation(root_ / "vardo.conf");
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script("F6 \"iv\" Enter")));
  lib().WLINE = kFile + std::string("#") + desc("21");
  EXPECT_THROW(WTKVIEW(), platform::RunEnded);
  EXPECT_EQ(platform::screen().get(4, 2).attr, colour_attribute(1, 7));  // line 3 "iv", not "IV" of line 2
  EXPECT_EQ(platform::screen().get(3, 8).attr, colour_attribute(7, 0));
}

TEST_F(Viewer, LeavingKeysButtonsAndThePrintKey) {
  make(5);
  struct Case {
    const char* title;
    const char* keys;
    int want;
  } cases[] = {
      {"Stampa", "F9", 9},          {"Stampa", "F5", 5},       {"Stampa", "Esc", 11},
      {"Stampa", "Enter Esc", 11},  // Enter without buttons only redraws
      {"Stampa@", "Enter", -1},     {"Stampa@@", "Enter", 5},  {"Stampa@@", "F9", 11},
      {"Stampa@@@", "Enter", -1},   {"Stampa@@@", "F5", 11},
      {"Stampa", "Click 25,66", 9},  // the key bar's "9Stampa"
      {"Stampa@@@", "Click 24,70", 11},  // the "Esc=rinuncia" button
      {"Stampa@@@", "Click 24,60", -1},  // the "Invio=prosegui" button
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.keys);
    EXPECT_EQ(view(kFile + std::string("#") + desc("01") + c.title, c.keys), c.want);
    EXPECT_TRUE(backend_->script_done());
  }
  // The buttons end two columns left of the right edge, the title is centred.
  view(kFile + std::string("#") + desc("01") + "Stampa@@@", "Screen Esc");
  EXPECT_EQ(row(0, 24).substr(row(0, 24).size() - 2 * 3 - 27), "Invio=prosegui Esc=rinuncia─┘");
  EXPECT_NE(row(0, 1).find("─Stampa─"), std::string::npos);
}

TEST_F(Viewer, ClicksOnTheKeyBarAndOutsideTheWindow) {
  make(40);
  // A window of rows 3-20, columns 11-60: a click beside it leaves with 5.
  const std::string req = kFile + std::string("#") + desc("03", "03112060");
  EXPECT_EQ(view(req, "Click 25,10 Screen Click 10,70"), 5);
  ASSERT_EQ(screens_.size(), 1u);
  EXPECT_EQ(row(0, 4).substr(13, 8), "riga 013");  // F2 from the key bar: a page forward
  EXPECT_EQ(row(0, 3).substr(10, 3), "╔");
}

TEST_F(Viewer, KeyBarColoursAndMarkedLines) {
  make_lines({"plain", "a \xA9marked\xAA part", " * starred"});
  platform::set_backend(std::make_unique<platform::HeadlessBackend>(platform::parse_script("")));
  lib().WLINE = kFile + std::string("#") + desc("01") + "Titolo@";
  EXPECT_THROW(WTKVIEW(), platform::RunEnded);
  const auto& sc = platform::screen();
  EXPECT_EQ(sc.get(25, 1).attr, colour_attribute(6, 0));   // key digits in the key-bar colour
  EXPECT_EQ(sc.get(25, 2).attr, colour_attribute(0, 6));   // the rest swapped
  EXPECT_EQ(sc.get(25, 65).attr, colour_attribute(6, 0));
  EXPECT_EQ(sc.get(3, 4).ch, ' ');                          // the marker prints as a blank
  EXPECT_EQ(sc.get(3, 5).attr, colour_attribute(15, 0));   // the marked part highlighted
  EXPECT_EQ(sc.get(3, 2).attr, colour_attribute(7, 0));
  EXPECT_EQ(sc.get(4, 2).attr, colour_attribute(12, 0));   // "*" second: colour 12 in a window with buttons
  EXPECT_EQ(sc.get(2, 2).attr, colour_attribute(7, 0));
}

TEST_F(Viewer, FramelessWindowSaysMoreFollows) {
  make(30);
  view(kFile + std::string("#") + desc("00", "05012080"), "Screen PgDn PgDn Screen Esc");
  EXPECT_EQ(row(0, 5).substr(0, 8), "riga 001");
  EXPECT_EQ(row(0, 20).substr(67, 7), "segue>>");
  EXPECT_EQ(row(1, 5).substr(0, 8), "riga 025");
  EXPECT_EQ(rtrim(row(1, 20)), "");
}

TEST_F(Viewer, EmptyFileAndAFileThatCannotBeOpened) {
  make(0);
  EXPECT_EQ(view(kFile, "Screen PgDn Screen Esc"), 11);
  EXPECT_EQ(row(0, 2), "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(row(1, 2), row(0, 2));

  EXPECT_EQ(view("C:\\VARDO\\MISSING.LST", ""), 77);  // KEY as it was
  EXPECT_NE(rtrim(platform::screen().row_utf8(1)).find("*Visualizzazione impossibile"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\MISSING.LST")));
}

}  // namespace
}  // namespace vardo
