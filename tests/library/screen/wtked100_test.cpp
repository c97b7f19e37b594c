// The message line and the message archive, on the headless screen.
#include "library/screen/wtked100.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked608.hpp"
#include "platform/bios.hpp"
#include "platform/codepage.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/install.hpp"
#include "platform/screen.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
using platform::codepage::cp437_to_utf8;
using platform::codepage::utf8_to_cp437;

class MessageLine : public test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    backend_ = &script("");
  }
  // Shows `msg` with status `se`; returns SE.
  int show(const std::string& msg, int se = 0) {
    state().MSG = utf8_to_cp437(msg);
    state().SE = se;
    WTKED100();
    EXPECT_EQ(state().MSG, "");
    return state().SE;
  }
  // Screen text of `row` from `col`, `len` characters, as UTF-8.
  static std::string text(int row, int col, int len) { return cp437_to_utf8(test::screen_cells(row, col, len)); }
  static std::string line() { return test::screen_text(1, 33, 48); }
  int beeps() const { return backend_->beeps(); }
  void name_archive() { show("09AVARDOMSG"); }
  // Installs a headless back end that prints the screen where the script says "Screen".
  void screens(const std::string& keys) {
    dumps_.str("");
    platform::bios::set_simulated_clock(2026, 12, 21, 9 * 3600);
    auto b = std::make_unique<platform::HeadlessBackend>(platform::parse_script(keys), &dumps_);
    backend_ = b.get();
    platform::set_backend(std::move(b));
  }
  // Row `row` (1-25) of the n-th printed screen.
  std::string dumped(int n, int row) {
    std::istringstream in(dumps_.str());
    std::string l;
    for (int i = 0; i < n * 25 + row; ++i) std::getline(in, l);
    return l;
  }

  platform::HeadlessBackend* backend_ = nullptr;
  std::ostringstream dumps_;
};

TEST_F(MessageLine, TextsStatusCodesRepeatsAndBeeps) {
  struct Step {
    std::string msg;
    int se, pagelen, ftyph;
    std::string shown;  // the message line afterwards
    int se_after, shown_after;
    bool beep;
  };
  const std::string k255 = cp437_to_utf8("\xFF");
  const Step steps[] = {
      {"*Conto inesistente", 0, 0, 0, "*Conto inesistente", 99, 99, true},
      {"*Conto inesistente", 0, 0, 0, "*Conto inesistente", 99, 99, true},  // errors are never suppressed
      {"-Data fuori periodo", 0, 0, 0, "-Data fuori periodo", 10, 10, true},
      {"-Data fuori periodo", 0, 0, 0, "", 0, 0, false},                    // the same warning again: accepted
      {"-Data fuori periodo", 0, 0, 0, "-Data fuori periodo", 10, 10, true},
      {"Stampa in corso", 0, 0, 0, "Stampa in corso", 99, 99, false},       // a letter first: no beep
      {k255 + "Copia eseguita", 0, 0, 0, " Copia eseguita", 99, 99, false},
      {"", 2, 0, 0, "** Dato mancante", 2, 2, true},
      {"", 2, 0, 0, "** Dato mancante", 2, 2, true},                        // 2 is not below PAGELEN 0
      {"", 2, 66, 0, "", 0, 0, false},                                      // now a warning, repeated: suppressed
      {"", 2, 66, 0, "-- Dato mancante", 2, 2, true},
      {"", 2, 66, 3, "", 0, 0, false},                                      // below the silent threshold
      {"", 7, 0, 0, "** Data non valida", 7, 7, true},
      {"", 999, 0, 0, "** Archivio messaggi non disponibile", 999, 999, true},
      {"@", 0, 0, 0, "", 0, 999, false},
      {"", 150, 0, 0, "", 150, 150, false},                                 // a code with no text shows nothing
      {"Fine", 1500, 0, 0, "", 1500, 1500, false},                          // codes above 899 show nothing
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n) + ": " + s.msg + " / " + std::to_string(s.se));
    state().PAGELEN = s.pagelen;
    state().FTYPH = s.ftyph;
    int before = beeps();
    EXPECT_EQ(show(s.msg, s.se), s.se_after);
    EXPECT_EQ(line(), s.shown);
    EXPECT_EQ(state().SHOWN, s.shown_after);
    EXPECT_EQ(beeps() > before, s.beep);
    EXPECT_EQ(state().MSGLEN, static_cast<int>(utf8_to_cp437(s.shown).size()) +
                                  (s.se_after == 999 ? 12 : 0));  // the 999 text ends in 45 - MSGCOL blanks
  }
  // The beep is 876 Hz for two clock ticks.
  ASSERT_FALSE(platform::bios::tones().empty());
  EXPECT_EQ(platform::bios::tones().back().frequency, 876);
  EXPECT_NEAR(platform::bios::tones().back().seconds * platform::bios::kTicksPerSecond, 2, 1e-9);
}

TEST_F(MessageLine, PositionBlankingAndColours) {
  EXPECT_EQ(state().MSGROW, 0);
  show("Primo messaggio lungo");
  EXPECT_EQ(state().MSGROW, 1);
  EXPECT_EQ(state().MSGCOL, 33);
  EXPECT_EQ(platform::screen().get(1, 33).attr, 0x0F);  // 15 on 0 by default
  // The line moves right: the old text is blanked from where it stood.
  state().MSGCOL = 40;
  lib().WFG = 14;
  lib().WBG = 1;
  show("Secondo");
  EXPECT_EQ(rtrim(text(1, 33, 48)), "       Secondo");
  EXPECT_EQ(platform::screen().get(1, 40).attr, 0x1E);
  EXPECT_EQ(lib().WFG, 0);  // the colours are for one message
  // A negative foreground makes them stay for the program.
  lib().WFG = -12;
  lib().WBG = 0;
  show("Terzo");
  EXPECT_EQ(lib().WFG, 12);
  show("Quarto");
  EXPECT_EQ(platform::screen().get(1, 40).attr, 0x0C);
  // Digits shown as a text (no archive named) take the line whole.
  show("1054");
  EXPECT_EQ(rtrim(text(1, 40, 41)), "1054");
}

TEST_F(MessageLine, ArchiveMessagesAndTheArchiveSpec) {
  auto before = test::tree_digest(root_);
  struct Step {
    std::string msg;
    std::string shown;
    int se;
  };
  const Step steps[] = {
      {"1054", "1054", 99},                                          // no archive named yet: the digits
      {"09AVARDOMSG", "", 0},                                        // named at the program's start
      {"1054", "Scegliere la stampa con le frecce e Invio", 99},
      {"1307", "*Utilizzo del credito Iva oltre il residuo", 99},
      {"778", "-Bilancio CEE: dati presi dall'anno precedente", 10},
      {"5", "", 0},                                                  // an empty record
      {"9999", "", 0},                                               // past the end of the archive
      {"12AB CD", "12AB CD", 99},                                    // not a spec: shown as it is
      {"09A..\\VARDOMSG", "09A..\\VARDOMSG", 99},
      {"09AVARDOMSX", "", 0},                                        // names a missing archive
      {"1054", "** Archivio messaggi non disponibile", 999},
      {"09AVARDOMSG@@1307", "*Utilizzo del credito Iva oltre il residuo", 99},  // once
      {"1054", "1054", 99},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.msg);
    show("@");
    EXPECT_EQ(show(s.msg), s.se);
    EXPECT_EQ(line(), s.shown);
  }
  // A number that shows nothing leaves the message on the line; an archive
  // text replaces a longer one whole.
  show("09AVARDOMSG");
  show("Un messaggio piuttosto lungo sulla riga");
  show("9999");
  EXPECT_EQ(line(), "Un messaggio piuttosto lungo sulla riga");
  show("472");
  EXPECT_EQ(line(), "-Intervallo riportato a tutti i conti");
  // No text ever created a file or left a channel open.
  EXPECT_EQ(test::tree_digest(root_), before);
  EXPECT_FALSE(platform::dosfile::is_open(9));
  EXPECT_FALSE(platform::dosfile::is_open(12));
}

TEST_F(MessageLine, ANoticeBoxWithButtonsIsDrawnAndAnsweredByAClick) {
  name_archive();
  platform::screen().put_text(12, 30, "SOTTO IL RIQUADRO", 0x1E);
  auto under = platform::screen();
  // Message 3086: rows 10-14, columns 20-70, shadow, keys Enter, F5, Esc; the click is on "F5".
  screens("Screen Click 14,35");
  state().KEY = 7;
  show("3086");
  EXPECT_EQ(state().KEY, 5);
  EXPECT_EQ(dumped(0, 10).find("┌──"), 19u);
  EXPECT_NE(dumped(0, 11).find("Il documento puo' essere aperto subito"), std::string::npos);
  EXPECT_NE(dumped(0, 14).find("└──Invio=apri──F5=salva──ESC=rinuncia"), std::string::npos);
  // The key list removed the box at once: the screen is as it was.
  EXPECT_EQ(screen_stack_depth(), 0);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(platform::screen().get(r, c), under.get(r, c)) << r << "," << c;
  EXPECT_EQ(state().MSGLEN, 0);

  // The same box answered from the keyboard; the shadow is dark grey on black.
  screens("Screen Esc");
  show("3086");
  EXPECT_EQ(state().KEY, 11);
  screens("Screen Enter");
  state().KEY = 0;
  show("3086");
  EXPECT_EQ(state().KEY, -1);
}

TEST_F(MessageLine, AKeyListRemovesABoxThatWasNotSavedWithOnePop) {
  name_archive();
  auto under = platform::screen();
  // The caller saved the screen; the box (message 3086 with style 1) draws
  // over it without a level of its own, and its key list removes it at once.
  int r1 = 1, c1 = 1, r2 = 25, c2 = 80;
  WTKED608(r1, c1, r2, c2);
  ASSERT_EQ(screen_stack_depth(), 1);
  screens("Screen Esc");
  show("3086@@001020147001");
  EXPECT_EQ(state().KEY, 11);
  EXPECT_NE(dumped(0, 11).find("Il documento puo' essere aperto subito"), std::string::npos);
  EXPECT_EQ(screen_stack_depth(), 0);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(platform::screen().get(r, c), under.get(r, c)) << r << "," << c;
  EXPECT_EQ(state().MSGLEN, 1);
}

TEST_F(MessageLine, APendingBoxStaysUntilTheNextEmptyOrNumericMessage) {
  name_archive();
  auto under = platform::screen();
  show("602");  // rows 1-5, columns 33-79, with shadow, no key list
  EXPECT_EQ(state().MSGLEN, -1);
  EXPECT_EQ(screen_stack_depth(), 1);
  EXPECT_EQ(rtrim(text(4, 35, 23)), "Posizione vol/pag/riga:");
  EXPECT_EQ(platform::screen().get(2, 80).attr, 0x08);  // the shadow column
  EXPECT_EQ(platform::screen().get(6, 34).attr, 0x08);  // and the row below, one column right
  show("-Un avviso sotto il riquadro");                  // a text leaves the box where it is
  EXPECT_EQ(screen_stack_depth(), 1);
  show("@");
  EXPECT_EQ(screen_stack_depth(), 0);
  for (int r = 2; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(platform::screen().get(r, c), under.get(r, c)) << r << "," << c;
  // A new archive message removes the pending box before it shows.
  show("602");
  show("1054");
  EXPECT_EQ(screen_stack_depth(), 0);
  EXPECT_EQ(line(), "Scegliere la stampa con le frecce e Invio");
}

TEST_F(MessageLine, PlacementOverridesMonochromeAndTheErrorSweep) {
  name_archive();
  // "1642@@000101072800": rows 1-7, columns 1-28, saved.
  show("1642@@000101072800");
  EXPECT_EQ(text(1, 1, 28), "┌──────── Livello ─────────┐");
  EXPECT_EQ(platform::screen().get(2, 2).attr, 0x1F);
  show("");
  // Moved by the caller and partly off the screen: clipped, and put back whole.
  auto under = platform::screen();
  show("1642@@002260309900");
  EXPECT_EQ(text(22, 60, 21), "┌──────── Livello ───");
  EXPECT_EQ(text(25, 60, 21), "│3 = conti con dettag");
  show("");
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(platform::screen().get(r, c), under.get(r, c)) << r << "," << c;

  // The display letter "M" paints boxes in monochrome.
  show("09MVARDOMSG");
  show("1642");
  EXPECT_EQ(platform::screen().get(2, 2).attr, 0x7F);  // 15 on 1 becomes 15 on 7
  show("");

  // Beeps above 80: the rising sweep, (beeps - 80) times.
  name_archive();
  size_t tones = platform::bios::tones().size();
  show("2095");
  const auto& t = platform::bios::tones();
  ASSERT_EQ(t.size() - tones, 113u);  // 440 to 1000 Hz in steps of 5
  EXPECT_EQ(t[tones].frequency, 440);
  EXPECT_EQ(t.back().frequency, 1000);
  EXPECT_NEAR(t.back().seconds * platform::bios::kTicksPerSecond, 0.1, 1e-9);
}

TEST_F(MessageLine, AShortOrGarbledArchiveShowsWhatItCanAndNeverFails) {
  // An archive made with the demo builder's writer, then cut short and spoiled.
  demo::Output out{root_, platform::installation().drives};
  const std::string source =
      "@target C:\\VARDO\\GUASTO\n"
      "msg 1 Primo messaggio\n"
      "box 2 3,10 5,30 colour 15/1\n"
      "|┌───────────────────┐\n"
      "|│ Riquadro          │\n"
      "|└───────────────────┘\n"
      "end\n"
      "msg 6 Ultimo\n";
  for (const auto& k : demo::source_kinds())
    if (std::string(k.extension) == ".msg") k.write(source, "test", out);
  auto path = host("C:\\VARDO\\GUASTO");
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), {});
  }
  ASSERT_EQ(bytes.size(), 6u * 82);
  std::string rec(82, ' ');
  rec.replace(0, 12, "@@00ZZ@@-1AB");           // garbled groups: the definitions end
  rec.replace(20, 10, "testo dopo");
  bytes += rec;                                  // 7
  bytes += "@@0001010330" + std::string(70, ' ');  // 8: a box of three rows whose lines are missing
  bytes += std::string(82, '\0');                // 9: zero bytes
  bytes += "@@00200120";                         // 10: cut short
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  show("09AGUASTO");
  struct Step {
    const char* msg;
    const char* shown;
  };
  const Step steps[] = {
      {"1", "Primo messaggio"}, {"6", "Ultimo"}, {"10", ""}, {"11", ""}, {"0", ""}, {"-1", "-1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.msg);
    show("@");
    show(s.msg);
    EXPECT_EQ(line(), s.shown);
  }
  show("2");
  EXPECT_EQ(text(4, 10, 21), "│ Riquadro          │");
  show("7");  // the record from the garbled group on is the box's line, at the message position
  EXPECT_EQ(text(1, 33, 8), "ZZ@@-1AB");
  EXPECT_EQ(state().MSGLEN, 47);  // blanked like a message by the next call
  show("8");
  show("9");
  show("");
  EXPECT_EQ(screen_stack_depth(), 0);
  EXPECT_FALSE(platform::dosfile::is_open(9));
}

TEST_F(MessageLine, EveryMessageOfTheDemoArchiveCanBeShown) {
  name_archive();
  std::ifstream in(host("C:\\VARDO\\VARDOMSG"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(all.size() % 82, 0u);
  int boxes = 0, lines = 0;
  for (size_t n = 1; n <= all.size() / 82; ++n) {
    std::string rec = all.substr((n - 1) * 82, 82);
    if (rtrim(rec).empty()) continue;
    // Only the first record of each message: the records before it are blank or end a box.
    bool first = n == 1 || left(all.substr((n - 2) * 82, 82), 2) != "@@";
    if (!first || rec[0] == '\xDA' || rec[0] == '\xB3' || rec[0] == '\xC0') continue;
    SCOPED_TRACE("message " + std::to_string(n));
    screens("Wait 1 Enter Wait 1 Esc Wait 1 F5");  // answers any key list
    state().KEY = 0;
    state().SHOWN = 0;
    show(std::to_string(n));
    if (left(rec, 2) == "@@") {
      ++boxes;
      EXPECT_TRUE(state().MSGLEN != 0 || state().KEY != 0);  // pending, or closed by a key
    } else {
      ++lines;
      EXPECT_EQ(line(), rtrim(cp437_to_utf8(rec.substr(0, 80))));
    }
    show("");
    EXPECT_EQ(screen_stack_depth(), 0);
  }
  EXPECT_GT(boxes, 30);
  EXPECT_GE(lines, 30);
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

TEST_F(MessageLine, TheArchiveSourceRefusesOverlapsAndBoxesThatDoNotFit) {
  demo::Output out{root_, platform::installation().drives};
  auto writer = [] {
    for (const auto& k : demo::source_kinds())
      if (std::string(k.extension) == ".msg") return k.write;
    return demo::SourceWriter{};
  }();
  ASSERT_NE(writer, nullptr);
  const std::string head = "@target C:\\VARDO\\PROVA\n";
  const std::string box = "box 10 1,1 2,10\n|uno\n|due\nend\n";  // records 10 (control), 11 and 12
  struct Case {
    std::string source;
    std::string error;  // "" = accepted
  };
  const Case cases[] = {
      {head + box + "msg 13 dopo\nmsg 9 prima\n", ""},
      {head + box + "msg 12 sopra la riga due\n", "overlaps message 10"},
      {head + "msg 11 prima\n" + box, "overlaps message 11"},
      {head + "msg 5 uno\nmsg 5 due\n", "overlaps message 5"},
      {head + "box 10 1,1 3,10\n|uno\n|due\nend\n", "3 lines expected"},
      {head + "box 10 24,1 26,10\n|a\n|b\n|c\nend\n", "does not lie on the 25 x 80 screen"},
      {head + "box 10 1,1 1,3\n|quattro\nend\n", "wider than the box"},
      {head + "box 10 1,1 1,10\ncolour 1 5,8,0,7\n|a\nend\n", "leaves the box"},
      {head + "box 10 1,1 1,10\n|a\n", "has no end"},
      {head + "msg 0 zero\n", "from 1 to 32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string error;
    try {
      writer(c.source, "prova.msg", out);
    } catch (const demo::BuildError& e) {
      error = e.what();
    }
    if (c.error.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vardo
