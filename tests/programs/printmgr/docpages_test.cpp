// The page rules of the document print on small texts made by the demo
// builder's code, and texts that the builder would never make.
//
// The texts and the pages are written in a short notation: lines separated
// by ",", pages by "|"; "r4-r9" the lines "riga 4" to "riga 9", "_" an empty
// line, "-" a line of dashes, "." the page end, "C2" the heading "Capitolo 2",
// "M5" the mark "pag. 5", "T" the update letter's title, "@10" a section
// line, "P3" (in pages only) the page-number line of page 3, "Z" CHR(26).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/programs/printmgr/docfixture.hpp"

namespace vardo {
namespace {

// Splits at commas and turns each word into source lines for `put_text` or into lines to compare
// with the output. Exact words are tested before first letters, so "T" alone gives the title while
// "Titolo" reaches the last branch and stands as written.
std::vector<std::string> expand(const std::string& spec) {
  std::vector<std::string> out;
  size_t p = 0;
  // `c` is the text's length when no comma is left, so `p` becomes one more than that and the loop
  // ends after the last word.
  while (p <= spec.size()) {
    size_t c = spec.find(',', p);
    if (c == std::string::npos) c = spec.size();
    const std::string w = spec.substr(p, c - p);
    p = c + 1;
    // Empty words add nothing, so "" expands to no lines at all, which the cases that print
    // nothing rely on. An empty line has to be written "_".
    if (w.empty()) continue;
    if (w == "_") {
      out.push_back("");
    } else if (w == "-") {
      out.push_back("------------------------------");
    } else if (w == "." || w[0] == '@') {
      out.push_back(w);
    } else if (w == "T") {
      // The backslash is doubled, so the text holds the four characters \xA9 for the builder to
      // read, not the byte itself. `expected_pages` compares with this same spelling, so the two
      // must change together.
      out.push_back("  \\xA9VARDO 2026 - Lettera di aggiornamento");
    } else if (w == "Z") {
      out.push_back("\\x1A");
    } else if (w[0] == 'C') {
      out.push_back("Capitolo " + w.substr(1));
    } else if (w[0] == 'M') {
      out.push_back("   pag. " + w.substr(1));
    } else if (w[0] == 'P') {
      // Left in short form here; `expected_pages` replaces it with the full page-number line.
      out.push_back("P" + w.substr(1));
    } else if (w[0] == 'r') {
      // In "r4-r9" the dash is at 2: one character from position 1 gives 4, and the text from
      // position 4, past "-r", gives 9. In "r5" no dash is found, so both ends are 5.
      const size_t dash = w.find('-');
      const int a = std::stoi(w.substr(1, dash - 1));
      const int b = dash == std::string::npos ? a : std::stoi(w.substr(dash + 2));
      for (int i = a; i <= b; ++i) out.push_back("riga " + std::to_string(i));
    } else {
      out.push_back(w);
    }
  }
  return out;
}

// The expected pages in the same notation, as the print writes them.
std::vector<std::vector<std::string>> expected_pages(const std::string& spec) {
  std::vector<std::vector<std::string>> pages;
  size_t p = 0;
  for (;;) {
    const size_t bar = spec.find('|', p);
    std::vector<std::string> lines;
    for (std::string l : expand(spec.substr(p, bar == std::string::npos ? std::string::npos : bar - p))) {
      // The digit is required so that `stoi` gets a number and a plain word beginning with P is
      // left alone.
      if (l.size() > 1 && l[0] == 'P' && isdigit(static_cast<unsigned char>(l[1])))
        l = test::page_number_line(std::stoi(l.substr(1)));
      else if (l == "  \\xA9VARDO 2026 - Lettera di aggiornamento")
        l = "   VARDO 2026 - Lettera di aggiornamento";  // CHR(169) printed as a blank
      else if (l == ".")
        l = "";
      lines.push_back(l);
    }
    pages.push_back(lines);
    if (bar == std::string::npos) break;
    p = bar + 1;
  }
  return pages;
}

class DocPages : public test::DocTest {};

TEST_F(DocPages, PageRulesOfSmallTexts) {
  // The body sizes follow from the cases: 66%r gives 66 - 6 = 60 lines, so in the update letter
  // ".", "T" and r1-r58 fill a page. The guide's text without a place to break is cut after 59
  // lines. The last page in each case has no page-number line.
  struct Case {
    const char* what;
    const char* text;
    const char* pages;
    int code = 2000;
    // The guide's record starts with the two range fields; "Cap." without a number in both keeps
    // the whole text. The letters' records have no range fields and begin with the page length, if
    // any.
    const char* record = "Cap.      ,Cap.      ,N,,%c,1,,,%n,Z%s";
  } cases[] = {
      {"a \".\" on line 10", "r1-r9,.,r11-r13", "r1-r9,P1|.,r11-r13"},
      {"an empty line in the look-ahead", "r1-r54,_,r56-r70", "r1-r54,_,P1|r56-r70"},
      {"a line of dashes in the look-ahead", "r1-r56,-,r58-r70", "r1-r56,-,P1|r58-r70"},
      {"the last of an empty line and a line of dashes", "r1-r54,_,r56-r57,-,r59-r70", "r1-r54,_,r56-r57,-,P1|r59-r70"},
      {"before a heading in the look-ahead", "r1-r55,C2,r57-r60", "r1-r55,P1|C2,r57-r60"},
      {"a heading wins over an empty line before it", "r1-r54,_,r56,C2,r58", "r1-r54,_,r56,P1|C2,r58"},
      {"six more lines without a place to break", "r1-r70", "r1-r59,P1|r60-r70"},
      {"CHR(26) inside the look-ahead ends the text", "r1-r55,Z,_,r58-r70", "r1-r55"},
      {"a heading past line 40", "r1-r44,C2,r46-r50", "r1-r44,P1|C2,r46-r50"},
      {"a heading on line 40 stays", "r1-r39,C2,r41-r70", "r1-r39,C2,r41-r59,P1|r60-r70"},
      {"\"pag.\" marks end the counting", "r1-r10,M5,r12-r80,M6,r82-r83", "r1-r10,M5|r12-r80,M6|r82-r83"},
      {"\"@\" lines of the guide are skipped, not counted", "r1-r5,@3,r6-r9,.,r11", "r1-r5,r6-r9,P1|.,r11"},
      {"the update letter numbers its pages again", "@10,Copertina,.,T,r1-r70,@11,altro",
       "Copertina,P1|.,T,r1-r58,P1|r59-r70", 2010, "66%r,N,,%c,1,,,%n,Z%s"},
      {"a body of the \"%r\" page length less 6", "@10,r1-r50", "r1-r34,P1|r35-r50", 2010, "40%r,N,,%c,1,,,%n,Z%s"},
      {"a body of 60 without \"%r\"", "@10,r1-r70", "r1-r60,P1|r61-r70", 2010, "N,,%c,1,,,%n,Z%s"},
  };
  for (const auto& c : cases) {
    // The text has to be in place before the print runs; each case replaces the one before it.
    put_text(c.code == 2000 ? "VARDODOC" : "VARDOPR0", expand(c.text));
    // The remainder is the section of VARDOPR0 to print: 2010 gives 10. For the guide it is 0.
    prepare(c.code, c.record, c.code % 100);
    const std::string bytes = print_raw();
    EXPECT_EQ(test::pages_of(bytes), expected_pages(c.pages)) << c.what;
    // `pages_of` returns the same pages with or without a form feed at the very end, so that byte
    // needs its own check.
    EXPECT_EQ(bytes.back(), '\x0c') << c.what << ": the last form feed";
    EXPECT_EQ(state().MSG, std::string(c.code == 2000 ? "GUIDA" : "LETTERA") + " Stampa terminata") << c.what;
    // `prepare` put the letter's section here, so 0 shows that the print cleared it.
    EXPECT_EQ(state().NEXTPGM, 0) << c.what;
    EXPECT_EQ(state().CALLPGM, 3) << c.what;
  }
}

// The lines that carry text, page by page: what a range keeps of the guide.
std::vector<std::string> text_lines(const std::string& bytes) {
  std::vector<std::string> out;
  for (const auto& page : test::pages_of(bytes))
    for (const std::string& l : page)
      if (!l.empty()) out.push_back(l);
  return out;
}

TEST_F(DocPages, RangeFieldsAndWhatTheyKeep) {
  // Chapter 2 has no 2.2, so a range from there must start at the next heading, 2.3. The line "e"
  // stands between the heading of chapter 3 and 3.1, so it shows that a chapter's range includes
  // the lines before its first section.
  put_text("VARDODOC", expand("Titolo,C1,1.1 uno,a,1.2 due,b,C2,2.1 tre,c,2.3 quattro,d,C3,e,3.1 cinque,f"));
  struct Case {
    const char* from;
    const char* to;
    const char* lines;  // "" nothing printed: the range holds nothing
  } cases[] = {
      {"Cap.", "Cap.", "Titolo,C1,1.1 uno,a,1.2 due,b,C2,2.1 tre,c,2.3 quattro,d,C3,e,3.1 cinque,f"},
      {"Cap.2", "Cap.2", "C2,2.1 tre,c,2.3 quattro,d"},
      {"Cap. 1.2", "Cap. 2.1", "1.2 due,b,C2,2.1 tre,c"},
      {"Cap.2.2", "Cap.2.3", "2.3 quattro,d"},
      {"Cap.3", "", "C3,e,3.1 cinque,f"},
      {"", "Cap.1", "Titolo,C1,1.1 uno,a,1.2 due,b"},
      {"Cap.3.", "Cap.1", "Titolo,C1,1.1 uno,a,1.2 due,b"},      // "3." counts as empty
      {"Cap..2", "Cap.ab", "Titolo,C1,1.1 uno,a,1.2 due,b,C2,2.1 tre,c,2.3 quattro,d,C3,e,3.1 cinque,f"},
      {"Cap.3", "Cap.2", ""},                                     // "from" after "to"
      {"Cap.7", "Cap.7", ""},                                     // past the last chapter
  };
  for (const auto& c : cases) {
    prepare(2000, pad(c.from, 10) + "," + pad(c.to, 10) + ",N,,%c,1,,,%n,Z%s");
    const std::string bytes = print_raw();
    const std::string what = std::string(c.from) + " to " + c.to;
    EXPECT_EQ(text_lines(bytes), expand(c.lines)) << what;
    if (*c.lines) {
      EXPECT_EQ(state().MSG, "GUIDA Stampa terminata") << what;
    } else {
      // Stricter than the comparison of lines above, which would also accept output made only of
      // CR and form feeds.
      EXPECT_EQ(bytes, "") << what;
      EXPECT_EQ(state().MSG, "*Nulla da stampare tra i due limiti") << what;
      EXPECT_EQ(state().CALLPGM, 3) << what;
    }
  }
}

TEST_F(DocPages, ARangeKeepsTheLinesOfItsPage) {
  // Chapter 2 begins on line 4: three CR place it; after the range the page is
  // filled with bare CR up to its page-number line.
  put_text("VARDODOC", expand("r1,r2,C1,C2,r5-r54,_,C3,r57-r60"));
  prepare(2000, "Cap.2     ,Cap.2     ,N,,%c,1,,,%n,Z%s");
  const auto pages = test::pages_of(print_raw());
  // Stops the test here on any other count, since the page is indexed below.
  ASSERT_EQ(pages.size(), 1u);
  // The three empty lines stand for r1, r2 and C1, which the range leaves out. With C2, the 50
  // lines r5-r54 and the empty line they make 55, and the page number is the 56th.
  std::vector<std::string> want(3, "");
  for (const std::string& l : expand("C2,r5-r54,_")) want.push_back(l);
  want.push_back(test::page_number_line(1));
  EXPECT_EQ(pages[0], want);
  // In the preview the range's first line is not placed.
  prepare(2000, "Cap.2     ,Cap.2     ,N,,%c,1,,,%n,Z%s", 0, true);
  EXPECT_EQ(test::pages_of(print_raw())[0][0], "Capitolo 2");
}

// A mark closes its page: page 2 is what follows "pag. 1" up to and including "pag. 2". A field
// without a number leaves that end open, so "Pag.2" to "Pag." also keeps r13, which comes after
// the last mark.
TEST_F(DocPages, PageMarksInPageMode) {
  put_text("VARDODOC", expand("C1,r2-r5,M1,r7-r9,M2,r11,M3,r13"));
  struct Case {
    const char* from;
    const char* to;
    const char* lines;
  } cases[] = {
      {"Pag.2", "Pag.2", "r7-r9,M2"},
      {"Pag.2", "Pag.", "r7-r9,M2,r11,M3,r13"},
      {"Pag.", "Pag.1", "C1,r2-r5,M1"},
  };
  for (const auto& c : cases) {
    prepare(2000, pad(c.from, 10) + "," + pad(c.to, 10) + ",N,,%c,1,,,%n,Z%s");
    EXPECT_EQ(text_lines(print_raw()), expand(c.lines)) << c.from << " to " << c.to;
  }
}

// A section that is missing and one that has no lines must end alike: no output, the same message,
// and the request letter still the 'E' that `prepare` set. NEXTPGM and CALLPGM end the same
// whether or not anything was printed.
TEST_F(DocPages, LettersBySection) {
  struct Case {
    const char* what;
    int code;
    const char* text;
    const char* lines;  // "" nothing printed
  } cases[] = {
      {"the section, ended by the next \"@\"", 2010, "@9,x,@10,r1-r3,@11,r4", "r1-r3"},
      {"only the first section of the number", 2011, "@11,r1,@10,r2,@11,r3", "r1"},
      {"a missing section", 2010, "@11,r1", ""},
      {"an empty section", 2010, "@10,@11,r1", ""},
  };
  for (const auto& c : cases) {
    put_text("VARDOPR0", expand(c.text));
    prepare(c.code, "66%r,N,,%c,1,,,%n,Z%s", c.code % 100);
    const std::string bytes = print_raw();
    EXPECT_EQ(text_lines(bytes), expand(c.lines)) << c.what;
    if (!*c.lines) {
      EXPECT_EQ(bytes, "") << c.what << ": no last line either";
      EXPECT_EQ(state().SE, 102) << c.what;
      EXPECT_EQ(state().MSG, "*LETTERA Nessun dato da stampare") << c.what;
      EXPECT_EQ(state().FIRM[1][240], 'E') << c.what;
    } else {
      EXPECT_EQ(state().FIRM[1][240], 'e') << c.what << ": the request letter lowered";
    }
    EXPECT_EQ(state().NEXTPGM, 0) << c.what;
    EXPECT_EQ(state().CALLPGM, 3) << c.what;
  }
}

TEST_F(DocPages, TheUpdateLetterCountsAsPrintedOnceItIs) {
  put_text("VARDOPR0", expand("@10,r1,@11,r2"));
  for (int code : {2010, 2011}) {
    prepare(code, "66%r,N,,%c,1,,,%n,Z%s", code % 100);
    // Read again on each pass, because print 2010 changes the file and 2011 must be compared with
    // what that left.
    const std::string before = test::slurp(host("C:\\VARDOPAR"));
    print_raw();
    const std::string after = test::slurp(host("C:\\VARDOPAR"));
    if (code == 2010) {
      EXPECT_EQ(left(after, 1), "+");
      EXPECT_EQ(mid(after, 31, 1), "-");
      // `prepare` built CA anew with a blank in column 31, so the mark found here was set by this
      // print, in memory as well as in the file.
      EXPECT_EQ(mid(state().CA, 31, 1), "-");
    } else {
      EXPECT_EQ(after, before) << "another letter leaves the parameter file alone";
    }
  }
  // Esc while it prints: the interruption is its last line, and neither the
  // request letter nor the parameter file records it.
  prepare(2010, "66%r,N,,%c,1,,,%n,Z%s", 10);
  const std::string before = test::slurp(host("C:\\VARDOPAR"));
  // The key is waiting before the print starts, so it stops before r1 is sent and the interruption
  // line is the whole output.
  script("Esc");
  const std::string bytes = print_raw();
  EXPECT_EQ(bytes, "*LETTERA Stampa interrotta\x0c");
  EXPECT_EQ(state().MSG, "*LETTERA Stampa interrotta");
  EXPECT_EQ(state().FIRM[1][240], 'E');
  EXPECT_EQ(test::slurp(host("C:\\VARDOPAR")), before);
}

TEST_F(DocPages, AMissingTextIsRefusedByName) {
  std::filesystem::remove(host("C:\\VARDO\\VARDODOC"));
  prepare(2000, "Cap.      ,Cap.      ,N,,%c,1,,,%n,Z%s");
  EXPECT_EQ(print_raw(), "");
  EXPECT_EQ(state().SE, 102);
  EXPECT_EQ(state().MSG, "*File VARDODOC non disponibile");
  // An open that creates a file it cannot find would leave an empty VARDODOC behind.
  EXPECT_FALSE(std::filesystem::exists(host("C:\\VARDO\\VARDODOC"))) << "not made by the attempt";
  EXPECT_EQ(state().CALLPGM, 3);
}

TEST_F(DocPages, TextsTheBuilderWouldNotMake) {
  const std::string long_line(5000, 'x');
  // These bytes go straight to the file without the builder, so the \x escapes here are real
  // characters. In C++ such an escape takes in every hex digit that follows it, so the next
  // character of the text must not be one.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"no CHR(26) at the end", "riga 1\r\nriga 2\r\n", {"riga 1", "riga 2"}},
      {"the last line without its line end", "riga 1\r\nriga 2", {"riga 1", "riga 2"}},
      {"LF alone", "riga 1\nriga 2\n\x1a", {"riga 1", "riga 2"}},
      {"control characters", "ri\x01ga\r\n\x07riga 2\r\n\x1a", {"ri\x01ga", "\x07riga 2"}},
      {"a very long line", long_line + "\r\nriga 2\r\n\x1a", {long_line, "riga 2"}},
      {"\"pag.\" with no digit or four", "pag.\r\npag. 1234\r\nriga\r\n\x1a", {"pag.", "pag. 1234", "riga"}},
      {"CHR(26) inside a line", "riga 1\r\nri\x1aga 2\r\nriga 3\r\n", {"riga 1", "ri"}},
  };
  for (const auto& c : cases) {
    test::put_file(host("C:\\VARDO\\VARDODOC"), c.bytes);
    prepare(2000, "Cap.      ,Cap.      ,N,,%c,1,,,%n,Z%s");
    // Control characters must arrive unchanged and the 5000 characters as one line. A CHR(26)
    // within a line keeps what precedes it, "ri", and drops the rest of the text.
    EXPECT_EQ(text_lines(print_raw()), c.lines) << c.what;
    EXPECT_EQ(state().MSG, "GUIDA Stampa terminata") << c.what;
  }
  // A mark with no digit does not stop the counting.
  std::string many;
  for (int i = 1; i <= 70; ++i) many += (i == 5 ? std::string("pag.") : "riga " + std::to_string(i)) + "\r\n";
  test::put_file(host("C:\\VARDO\\VARDODOC"), many + "\x1a");
  prepare(2000, "Cap.      ,Cap.      ,N,,%c,1,,,%n,Z%s");
  const auto pages = test::pages_of(print_raw());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].back(), test::page_number_line(1));
}

}  // namespace
}  // namespace vardo
