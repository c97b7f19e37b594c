// Program 21: the book headings as a table of output lines, the address
// labels, the payment-code table and the rounding corrections against golden
// files, their failures and their bad options.
//
// The golden files beside this test were made with
//   VARDO_GOLDEN=rewrite build/default/tests/test_programs --gtest_filter='Vardo21Test.*'
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "accounting/balance/vdobil.hpp"
#include "platform/dospath.hpp"
#include "programs/listings/vardo21.hpp"
#include "tests/programs/listings/listfixture.hpp"

namespace vardo {
namespace {

using std::string;
using std::vector;
namespace dosfile = platform::dosfile;

class Vardo21Test : public test::ListingTest {
 protected:
  void TearDown() override {
    set_vardo21_balance([] { VDOBIL(); });
    ListingTest::TearDown();
  }

 public:
  // Runs print `code` with the option text; the output's bytes.
  string print21(int code, const string& text, char dest = 'Z') {
    test::add_print_parameters(code, text);
    if (dest == 'V' || dest == 'F')
      first_start("PROVA");
    else
      open_output();
    run(21, VARDO21);
    const string file = output_file(dest);
    string bytes = std::filesystem::exists(file) ? test::slurp(file) : string();
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    // The report start's normal pitch comes first.
    if (!bytes.empty() && bytes.front() == '\x12') bytes.erase(0, 1);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return bytes;
  }

  // The options of 2101: year, pages, first page, "L", title, "C".
  static string book_text(const string& year, const string& pages, const string& first, char wide,
                          const string& title, char compressed, char dest = 'Z') {
    string t = "2026 ,,00100,,,00001,,,N,,,,,LIBRO GIORNALE                 ,N,";
    mid_assign(t, 1, pad(year, 5));
    mid_assign(t, 8, pad(pages, 5));
    mid_assign(t, 16, pad(first, 5));
    mid_assign(t, 24, string(1, wide));
    mid_assign(t, 30, pad(title, 31));
    mid_assign(t, 62, string(1, compressed));
    return t + "66%r,N,,%c,1,,,%n," + string(1, dest) + "%s";
  }
  // The options of 2102: range, across, height and width (mm), density letter.
  static string label_text(const string& across, const string& height, const string& width, char density = 'N',
                           const string& extra = "") {
    string t = "60000%5,79999%6,2,,,,,,,036,089,";
    mid_assign(t, 17, pad(across, 1));
    mid_assign(t, 25, pad(height, 3));
    mid_assign(t, 29, pad(width, 3));
    return t + "66%r," + string(1, density) + ",,%c,1,,,%n,Z%s" + extra;
  }
  static string plain_text(char dest = 'Z') { return "66%r,N,,%c,1,,,%n," + string(1, dest) + "%s"; }
};

// The output cut at its line ends; form feeds stay in their lines.
vector<string> lines_of(const string& bytes) {
  vector<string> out;
  std::istringstream in(bytes);
  for (string line; std::getline(in, line, '\r');) out.push_back(line);
  return out;
}

TEST_F(Vardo21Test, BookHeadings) {
  const string firm = "ALFA COSTRUZIONI SRL-VIA DELLE INDUSTRIE 15-20121 MILANO MI";
  const string vat = "p.Iva 08123450150 *";
  auto two = [&](const string& title) { return pad(vat + " " + title, 52); };
  const string plain = "REGISTRO UNICO CONTABILITA'*";
  struct Case {
    const char* what;
    string year, pages, first;
    char wide, compressed;
    string title;
    int regime;
    vector<string> lines;
  } cases[] = {
      {"year 0, first page 1", "0", "2", "1", 'N', 'N', "", 0,
       {pad(firm, 74) + "     1", pad(two(plain), 80), "\x0c" + pad(firm, 74) + "     2", pad(two(plain), 80),
        "\x0c"}},
      {"year 1949, first page 9, a title", "1949", "2", "9", 'N', 'N', "LIBRO GIORNALE", 0,
       {pad(firm, 74) + "     9", pad(two("LIBRO GIORNALE"), 80), "\x0c" + pad(firm, 74) + "    10",
        pad(two("LIBRO GIORNALE"), 80), "\x0c"}},
      {"year 2013, first page 9, regime 5", "2013", "2", "9", 'N', 'N', "", 5,
       {pad(firm, 73) + "2013/09", pad(two("REGISTRO CRONOLOGICO INTEGRATO *"), 80),
        "\x0c" + pad(firm, 73) + "2013/10", pad(two("REGISTRO CRONOLOGICO INTEGRATO *"), 80), "\x0c"}},
      {"\"L\": one line of 128 a page", "2013", "2", "1", 'L', 'N', "  REGISTRO IVA", 0,
       {pad(firm + "-" + two("REGISTRO IVA"), 121) + "2013/01\x0c" + pad(firm + "-" + two("REGISTRO IVA"), 121) +
        "2013/02\x0c\x0c"}},
      {"\"C\": the same", "0", "1", "1", 'N', 'C', "", 0, {pad(firm + "-" + two(plain), 122) + "     1\x0c\x0c"}},
      {"both: compressed, 55 blanks after it", "0", "1", "1", 'L', 'C', "", 0,
       {"\x0f" + pad(firm + "-" + two(plain), 122) + "     1\x12" + string(55, ' ') + "\x0c\x0c"}},
      {"a title of 40 characters, cut by its field", "0", "1", "1", 'N', 'N',
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", 0,
       {pad(firm, 74) + "     1", pad(two("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), 80), "\x0c"}},
  };
  for (const auto& c : cases) {
    open_year("000001");
    state().REGIME = c.regime;
    const string bytes = print21(2101, book_text(c.year, c.pages, c.first, c.wide, c.title, c.compressed));
    EXPECT_EQ(lines_of(bytes), c.lines) << c.what;
    EXPECT_EQ(state().CALLPGM, 21) << c.what;
    EXPECT_EQ(state().MSG, "INT-BOLLATO Stampa terminata") << c.what << " " << state().MSG;
  }
}

TEST_F(Vardo21Test, BookHeadingsLetterBeforeThePageAndTheRemainders) {
  // A firm name that reaches the page number: the letter before it is blanked.
  open_year("000001");
  // (72 characters, 73 once the postal code and the town are apart).
  mid_assign(state().FIRM[1], 110, string(30, 'X') + "/" + string(20, 'Y') + "/12345ABCDEFGHIJKLMNO");
  string bytes = print21(2101, book_text("2013", "1", "1", 'N', "", 'N'));
  ASSERT_FALSE(lines_of(bytes).empty());
  EXPECT_EQ(right(lines_of(bytes)[0], 29), "-12345 ABCDEFGHIJKLMN 2013/01") << bytes;
  // Print code 2100 (remainder 0) is the book headings; 2105 prints nothing.
  open_year("000001");
  bytes = print21(2100, book_text("0", "1", "1", 'N', "", 'N'));
  EXPECT_NE(bytes.find("p.Iva 08123450150"), string::npos) << bytes;
  open_year("000001");
  lib().P4 = "NIENTE";
  bytes = print21(2105, plain_text());
  EXPECT_EQ(bytes.find("p.Iva"), string::npos);
  EXPECT_EQ(state().MSG, "*Nulla da stampare");
  EXPECT_EQ(state().CALLPGM, 21);
  // Letters in the numeric options read as 0: nothing to print, no endless loop.
  open_year("000001");
  lib().P4 = "NIENTE";
  print21(2101, book_text("ABCDE", "XY", "ZZ", 'N', "", 'N'));
  EXPECT_EQ(state().MSG, "INT-BOLLATO*Nulla da stampare");
}

TEST_F(Vardo21Test, AddressLabels) {
  struct Case {
    string golden;
    string across, height, width;
    char density;
    string extra;  // the options after the destination: margins, rows per sheet
  } cases[] = {
      {"21-labels-36mm-1.txt", "1", "036", "089", 'N', ""},
      {"21-labels-15mm-3.txt", "3", "015", "070", 'N', ""},
      {"21-labels-12mm-3.txt", "3", "012", "070", 'N', ""},
      {"21-labels-36mm-3-compressed.txt", "3", "036", "070", 'C', ""},
  };
  for (const auto& c : cases) {
    open_year("000001");
    const string bytes = print21(2102, label_text(c.across, c.height, c.width, c.density, c.extra));
    test::expect_golden(golden(c.golden), bytes);
    EXPECT_EQ(state().CALLPGM, 21) << c.golden;
    EXPECT_NE(state().MSG.find("INDIRIZZI"), string::npos) << c.golden << "[" << state().MSG << "]";
  }
}

TEST_F(Vardo21Test, AddressLabelsSheetsAndMargins) {
  // Top margin 3 (two blank lines), left margin 4 (three blanks), two rows a
  // sheet: the third row starts a second sheet with a form feed. The options
  // at +32, +43 and +65 of a text of its own.
  string t = "60000%5,79999%6,3,,,,,,,036,070," + string(40, ',');
  mid_assign(t, 33, "3");
  mid_assign(t, 44, "4");
  mid_assign(t, 66, "02");
  t += "66%r,N,,%c,1,,,%n,Z%s";
  ASSERT_EQ(mid(t, 33, 1), "3");
  ASSERT_EQ(mid(t, 44, 1), "4");
  ASSERT_EQ(mid(t, 66, 2), "02");
  open_year("000001");
  const string bytes = print21(2102, t);
  test::expect_golden(golden("21-labels-sheets.txt"), bytes);
  // The laser letter "L" (the pitch 2.44) with seven labels of firm 1's range.
  open_year("000001");
  string laser = label_text("3", "036", "070");
  mid_assign(laser, static_cast<long>(laser.size()) - 2, "L");
  test::expect_golden(golden("21-labels-laser.txt"), print21(2102, laser));
}

TEST_F(Vardo21Test, AddressLabelsBadOptionsAndEsc) {
  // Blanks and letters everywhere: one label across of 32 columns, no endless loop.
  open_year("000001");
  string bytes = print21(2102, label_text("X", "ABC", "   "));
  EXPECT_EQ(state().CALLPGM, 21);
  EXPECT_FALSE(bytes.empty());
  // Esc while the archive is read: 103, the mass run stopped.
  // The report start reads a key of its own ("a"); the Esc comes during the pass.
  open_year("000001");
  script("a Esc");
  state().MASSCNT = 2;
  bytes = print21(2102, label_text("3", "036", "070"));
  EXPECT_EQ(state().MSG, "*INDIRIZZI Stampa interrotta");
  EXPECT_EQ(state().MASSCNT, -2);
  EXPECT_EQ(bytes.find("Spett."), string::npos);
}

TEST_F(Vardo21Test, PaymentCodes) {
  open_year("000001");
  test::expect_golden(golden("21-codes.txt"), print21(2103, plain_text()));
  EXPECT_EQ(state().MSG, "CODICI-SCAD Stampa terminata");
  // VARDOPR0 missing: the table only, and the print ends well.
  open_year("000001");
  std::filesystem::remove(host("C:\\VARDO\\VARDOPR0"));
  const string table = print21(2103, plain_text());
  EXPECT_NE(table.find("D0  RIM.DIR. VISTA"), string::npos) << table;
  EXPECT_EQ(table.find("Pagamenti"), string::npos);
  EXPECT_EQ(state().MSG, "CODICI-SCAD Stampa terminata");
  // VARDOTAB without "P" records (and short records): the headings only.
  open_year("000001");
  test::put_file(host("C:\\VARDO\\VARDOTAB"), string(80, ' ') + "12345678A22");
  const string empty = print21(2103, plain_text());
  EXPECT_NE(empty.find("TABELLA CODICI TIPO PAGAMENTO E SCADENZA"), string::npos);
  EXPECT_EQ(empty.find("RIM.DIR"), string::npos);
  // VARDOTAB missing: the print is refused.
  open_year("000001");
  std::filesystem::remove(host("C:\\VARDO\\VARDOTAB"));
  EXPECT_EQ(print21(2103, plain_text()), "");
  EXPECT_EQ(state().MSG, "*Tabella causali non disponibile");
  EXPECT_EQ(state().CALLPGM, 21);
}

TEST_F(Vardo21Test, PaymentCodesWithTheNotes) {
  // A page break, a page number, a line ending in a form feed (no line end
  // after it) and a last line whose form feed is dropped.
  open_year("000001");
  test::put_file(host("C:\\VARDO\\VARDOPR0"), "@3\r\nNota uno\r\n.\r\n12\r\nNota due\x0c\r\nfine\x0c@\r\naltro\r\n");
  const string bytes = print21(2103, plain_text());
  const string tail = "\rNota uno\r\x0c" "12\x0cNota due\x0c" "fine\r\x0c";
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(right(bytes, static_cast<long>(tail.size())), tail);
}

}  // namespace
}  // namespace vardo

namespace vardo {
namespace {

// ARCOG.BIL as the balance computation left it, changed by `edit` (its
// records from 1) before the print reads it.
std::function<void()> balance_then(std::function<void(std::vector<std::string>&)> edit) {
  return [edit] {
    VDOBIL();
    if (state().SE != 0) return;
    const std::string name = state().FIRMDIR + "ARCOG.BIL";
    const std::string path = platform::dospath::resolve(name).path.string();
    std::vector<std::string> recs = test::records(test::slurp(path), 160);
    edit(recs);
    std::string bytes;
    for (const auto& r : recs) bytes += r;
    test::put_file(path, bytes);
  };
}

const string kCorrections = "000000000000%2,000000000000%3,66%r,N,,%c,1,,,%n,Z%s";

TEST_F(Vardo21Test, CorrectionsOfFirm4) {
  struct Case {
    string golden;
    bool current;
  } cases[] = {{"21-corrections-lire.txt", false}, {"21-corrections-euro.txt", true}};
  for (const auto& c : cases) {
    open_year("000004", c.current);
    test::expect_golden(golden(c.golden), print21(2104, kCorrections));
    EXPECT_EQ(state().CALLPGM, 21) << c.golden;
    EXPECT_EQ(state().MSG, "CORREZIONI Stampa terminata") << c.golden;
  }
}

// The account records of ARCOG.BIL (kind "C", a digit at column 9), from 1.
vector<size_t> accounts_of(const vector<string>& recs) {
  vector<size_t> out;
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i][0] == 'C' && recs[i][8] >= '0' && recs[i][8] <= '9') out.push_back(i);
  return out;
}

// Clears every marker and correction, so that only the test's own count.
void clear_corrections(vector<string>& recs) {
  for (size_t i : accounts_of(recs)) {
    mid_assign(recs[i], 127, "  ");
    mid_assign(recs[i], 153, string(8, ' '));
  }
}

TEST_F(Vardo21Test, CorrectionsFromTheBalanceFile) {
  struct Case {
    const char* what;
    bool lire;                 // firm 4's Lire year, else firm 1's Euro year
    string header;             // columns 129-146 of record 1
    vector<string> edits;      // per account in order: marker + correction ("<-035")
    string golden;             // "" none
    vector<string> found;      // texts the print holds
  } cases[] = {
      {"-35 on 12345 against 99998, both reasons, the instructions", false, "910910999    99998",
       {"<-035", "\xae" "0012", "\xaf" "-007", ">0100"}, "21-corrections-fixture.txt",
       {"  249" + string(19, ' ') + "99998 12345" + string(7, ' ') + "0,35  azzeramento conto", "Totale N. 4 registrazioni",
        " 99998 = Conto DIFFERENZE DI ARROTONDAMENTO", "-aprire il Conto      : 10999 109 D DIFFERENZE"}},
      {"only other markers", false, "910910999    99998", {"*0035", "X0012"}, "",
       {"Non e' richiesta alcuna registrazione di correzione"}},
      {"no accounts in the header: c/dif, no instructions", false, string(18, ' '), {"<-035", ">0002"}, "",
       {"c/dif 12345", "00002 c/dif", " c/dif = Conto DIFFERENZE"}},
      {"a Lire firm: columns 128 and 153-156", true, "910910999    99998", {"<-035"}, "",
       {"99998 10201" + string(9, ' ') + "35  azzeramento conto", "Conversione Euro-Lire"}},
  };
  for (const auto& c : cases) {
    open_year(c.lire ? "000004" : "000001", !c.lire);
    const bool lire = c.lire;
    const vector<string> edits = c.edits;
    const string header = c.header;
    set_vardo21_balance(balance_then([=](vector<string>& recs) {
      clear_corrections(recs);
      mid_assign(recs[0], 129, header);
      const vector<size_t> acc = accounts_of(recs);
      for (size_t k = 0; k < edits.size() && k < acc.size(); ++k) {
        string& r = recs[acc[k]];
        if (k == 0 && !lire) mid_assign(r, 9, "12345");
        if (k == 1) mid_assign(r, 9, "00002");
        mid_assign(r, lire ? 128 : 127, edits[k].substr(0, 1));
        mid_assign(r, lire ? 153 : 157, edits[k].substr(1));
      }
    }));
    const string bytes = print21(2104, kCorrections);
    if (!c.golden.empty()) test::expect_golden(golden(c.golden), bytes);
    for (const string& f : c.found) EXPECT_NE(bytes.find(f), string::npos) << c.what << ": " << f << "\n" << bytes;
    EXPECT_EQ(state().MSG, "CORREZIONI Stampa terminata") << c.what;
  }
}

TEST_F(Vardo21Test, CorrectionsThatCannotBePrinted) {
  // A balance file of the three header records only.
  open_year("000001");
  set_vardo21_balance(balance_then([](vector<string>& recs) { recs.resize(3); }));
  EXPECT_EQ(print21(2104, kCorrections), "");
  EXPECT_EQ(state().MSG, "*File ARCOG.BIL non accessibile");
  EXPECT_EQ(state().CALLPGM, 21);
  // The balance computation stopped with Esc (the report start reads the "a").
  set_vardo21_balance([] { VDOBIL(); });
  open_year("000001");
  script("a Esc");
  EXPECT_EQ(print21(2104, kCorrections), "");
  EXPECT_EQ(state().MSG, "*Stampa interrotta");
  // It failed: a status of its own.
  open_year("000001");
  set_vardo21_balance([] {
    state().MSG.clear();
    state().SE = 109;
  });
  print21(2104, kCorrections);
  EXPECT_EQ(state().MSG, "*Calcolo correzioni arrotondamento impossibile");
  EXPECT_EQ(state().CALLPGM, 21);
}

}  // namespace
}  // namespace vardo
