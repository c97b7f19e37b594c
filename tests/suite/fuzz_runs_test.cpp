// Files read only inside a whole print, mutated: the suite is started on the
// scratch installation and runs the print from its form to its end. The run
// must end with a status of its own: never a signal, an uncaught exception,
// or a sanitizer report. Each file is a handful of whole runs, each of them a
// process of its own, so that one crash does not hide the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using std::string;

class WholeRunFuzz : public test::SuiteTest {
 protected:
  test::RunResult run(const string& keys, const std::vector<string>& more) {
    std::vector<string> argv = {VARDO_EXE, "--install", root_.string(), "--date", "2026-12-21", "--time", "09:00",
                                "--keys", keys};
    argv.insert(argv.end(), more.begin(), more.end());
    return test::run_command(argv);
  }
};

TEST_F(WholeRunFuzz, FilesReadByAPrint) {
  // The EU-format balance sheet to a file (its heading table and its codes);
  // the periodic VAT print of the retailer (the ventilation table, and the
  // margin scheme's classes of the table file) and of firm 1 (the year's
  // causal and rate table, as the programs read it); the trial
  // journal book to the preview (the journal's rows and the yearly firm
  // register); the print menu and the balance chosen from it to a file (the
  // report table).
  const string cee = "Wait 0.5 Down*10 Enter Wait 0.5 Enter*6 \"4\" Enter \"N1\" Enter*3 \"F\" Enter Wait 0.5 Enter "
                     "Wait 0.5 Enter*6 Wait 2";
  const string vat = "Wait 0.5 Enter Enter Enter Enter Enter Enter \"F\" Enter Wait 0.2 Enter Wait 1 Wait 5 \"x\" Enter "
                     "Wait 5 \"x\" Enter";
  const string menu = "Wait 0.5 Down*11 Enter Wait 0.5 Enter*12 \"F\" Enter Wait 0.5 Enter Wait 2";
  string book = "Wait 0.5";
  for (int i = 0; i < 17; ++i) book += " Enter Wait 0.2";
  book += " Wait 1 F5 Wait 1";
  struct File {
    const char* dos;
    size_t record;
    int count;
    string keys;
    std::vector<string> more;
    const char* done;  // what the run with the demo's own file shows at its end
  } files[] = {
      {"C:\\VARDO\\VARDOTCE", 122, 5, cee, {"--firm", "000001"}, "BIL-CEE  Stampa su file terminata"},
      {"C:\\VARDO\\VARDOIVI", 0, 8, vat, {"--firm", "000002", "--print", "3501"}, "Stampa terminata"},
      {"C:\\VARDO\\VARDOTAB", 80, 6, vat, {"--firm", "000002", "--print", "3501"}, "Stampa terminata"},
      {"C:\\VARDO\\VARDOTAB.26", 80, 6, vat, {"--firm", "000001", "--print", "3501"}, "Stampa terminata"},
      {"C:\\VARDO\\VARDOTAB.26", 80, 5, book, {"--firm", "000001", "--print", "3102"},
       "GIORN-PROVA Visualizzazione stampa"},
      {"C:\\VARDO\\RSE00001\\INCOG1", 128, 8, book, {"--firm", "000001", "--print", "3102"},
       "GIORN-PROVA Visualizzazione stampa"},
      {"C:\\VARDO\\VARDOARC.26", 80, 6, book, {"--firm", "000001", "--print", "3102"},
       "GIORN-PROVA Visualizzazione stampa"},
      {"C:\\VARDO\\VARDOLST", 0, 8, menu, {"--firm", "000001"}, "BILVARDO Stampa su file terminata"},
  };
  uint32_t seed = 30;
  const auto par = host("C:\\VARDOPAR");
  const string par_base = test::slurp(par);
  for (const File& f : files) {
    test::put_file(par, par_base);  // the runs keep the form's values they were given
    const auto path = host(f.dos);
    const string base = test::slurp(path);
    ASSERT_FALSE(base.empty()) << f.dos;
    const test::RunResult plain = run(f.keys + " Screen", f.more);
    EXPECT_NE(plain.out.find(f.done), string::npos) << f.dos << "\n" << plain.out << plain.err;
    const auto cases = test::mutations(base, seed++, f.count, f.record);
    for (size_t i = 0; i < cases.size(); ++i) {
      test::put_file(path, cases[i]);
      const test::RunResult r = run(f.keys, f.more);
      EXPECT_LT(r.status, 128) << f.dos << " mutation " << i << "\n" << r.err;
      for (const char* sign : {"terminate called", "AddressSanitizer", "runtime error:", "LeakSanitizer"})
        EXPECT_EQ(r.err.find(sign), string::npos) << f.dos << " mutation " << i << "\n" << r.err;
    }
    test::put_file(path, base);
  }
}

}  // namespace
}  // namespace vardo
