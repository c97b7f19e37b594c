/*
 * Checks that collect_spool sends waiting spool files to a printer and removes those that were
 * printed, while a refused file stays in the folder. The fixture first produces real input by
 * passing lines through WTKED145, then moves the finished file to where collect_spool looks.
 */
#include "suite/spoolcollect.hpp"

#include <gtest/gtest.h>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked145.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace fs = std::filesystem;
namespace dosfile = platform::dosfile;
using std::string;

using test::slurp;

class SpoolCollectTest : public test::SuiteTest {
 protected:
  // A spool file written by the suite's own spool writer, in the spool folder.
  void spool_file(const string& name, const std::vector<string>& lines) {
    state().CA = string(80, ' ') + pad("$0001,C:\\SPOOL\\" + name, 80);
    // The bare name opens the file in the working folder, hence the move at the end, after the
    // close has completed it.
    dosfile::open(10, name, dosfile::Mode::Output);
    lib().WSKEY = "C:\\SPOOL\\" + name;
    string empty;
    WTKED145(empty);
    auto put = [](string l) {
      WTKED145(l);
      dosfile::print(10, l);
    };
    // mid counts from 1, so "_0101002.001" gives "002".
    put(spool_header("0101", mid(name, 6, 3), "066"));
    for (const auto& l : lines) put(l);
    dosfile::close(10);
    fs::rename(platform::dospath::workdir() / name, host("C:\\SPOOL\\" + name));
  }
};

TEST_F(SpoolCollectTest, SpoolFilesGoBackToThePrinterStream) {
  spool_file("_0101001.001", {"Bilancio\r\n", "riga 1\r\n\x0c", "\r\nPagina 2\r\x0c"});
  spool_file("_0101002.001", {"Secondo\r\x0c"});
  auto r = collect_spool("C:\\SPOOL\\", 1);
  EXPECT_EQ(r.printed, 2);
  EXPECT_EQ(r.failed, 0);
  // The header is gone, a lone CR before the form feed has become CR LF, and the second file
  // follows the first directly.
  EXPECT_EQ(slurp(root_ / "output" / "LPT1.PRN"),
            "Bilancio\r\nriga 1\r\n\x0c\r\nPagina 2\r\n\x0c" "Secondo\r\n\x0c");
  EXPECT_FALSE(fs::exists(host("C:\\SPOOL\\_0101001.001")));
  EXPECT_TRUE(fs::exists(host("C:\\SPOOL\\LEGGIMI.TXT")));
}

TEST_F(SpoolCollectTest, RefusedFilesStayForTheNextRun) {
  spool_file("_0101001.001", {"riga\r\x0c"});
  // Overrides printer 2 in memory only, so that it refuses the job.
  platform::installation().values["printer.lpt2"] = "queue:false";
  auto r = collect_spool("C:\\SPOOL\\", 2);
  EXPECT_EQ(r.printed, 0);
  EXPECT_EQ(r.failed, 1);
  EXPECT_TRUE(fs::exists(host("C:\\SPOOL\\_0101001.001")));
}

}  // namespace
}  // namespace vardo
