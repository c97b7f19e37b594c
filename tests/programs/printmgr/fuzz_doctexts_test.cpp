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
    test::fuzz_file(
        "C:\\VARDO\\" + name, seed, count, 0,
        [&] {
          test::reset_all();
          script("");
          prepare(code, text, section);
        },
        [&] { (void)print_raw(); });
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
