// The document texts of the suite folder, mutated: the guide VARDODOC and the
// letters of VARDOPR0 printed by the document print end with the print or
// its own refusal, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "programs/printmgr/docprint.hpp"
#include "tests/programs/printmgr/docfixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

class DocTextsFuzz : public test::DocTest {
 protected:
  void fuzz(const std::string& name, uint32_t seed, int count, int code, const std::string& text, int section) {
    const auto file = host("C:\\VARDO\\" + name);
    const std::string base = test::slurp(file);
    ASSERT_FALSE(base.empty()) << name;
    const auto cases = test::mutations(base, seed, count);
    for (size_t i = 0; i < cases.size(); ++i) {
      test::reset_all();
      script("");
      test::put_file(file, cases[i]);
      prepare(code, text, section);
      test::expect_own_outcome([&] { (void)print_raw(); }, i);
    }
    test::reset_all();
    test::put_file(file, base);
  }
};

TEST_F(DocTextsFuzz, GuideAndLetters) {
  fuzz("VARDODOC", 18, 60, 2000, "Cap.      ,Cap.      ,N,,%c,1,,,%n,Z%s", 0);
  fuzz("VARDODOC", 19, 30, 2000, "Cap.2.3   ,Pag.9     ,N,,%c,1,,,%n,Z%s", 0);
  fuzz("VARDOPR0", 20, 60, 2010, "66%r,N,,%c,1,,,%n,Z%s", 10);
  fuzz("VARDOPR0", 21, 30, 2003, "N,,%c,1,,,%n,Z%s", 3);
}

}  // namespace
}  // namespace vardo
