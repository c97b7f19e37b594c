// The printed texts of the demo (the guide and the letters) and the report
// table's "again" from their sources: what the builder writes and refuses.
#include "demo/builder/doctext.hpp"

#include <gtest/gtest.h>

#include <string>

#include "demo/builder/demobuild.hpp"
#include "demo/builder/vardolst.hpp"

namespace vardo {
namespace {

// The source holds one of each kind of line. The comment, the @target line and the empty line
// leave nothing in the bytes, while a bar alone gives an empty printed line.
TEST(DocumentText, LinesEndInCrLfAndTheTextInChr26) {
  std::string target;
  // The box character is three bytes of UTF-8 here and becomes the single byte B3, and the four
  // characters \x1A become one byte 1A. The blanks after "Capitolo 1" are dropped, those at the
  // start of a line stay.
  const std::string bytes = demo::build_document_text(
      "# a comment\n@target C:\\VARDO\\VARDODOC\n|Capitolo 1  \n|\n|  \xe2\x94\x82 x \\x1A\n\n", "t", &target);
  EXPECT_EQ(target, "C:\\VARDO\\VARDODOC");
  EXPECT_EQ(bytes, "Capitolo 1\r\n\r\n  \xb3 x \x1a\r\n\x1a");
  // Three ways to fail: a character without a code in the target code page, a line that is neither
  // a bar line nor a directive, and an escape with one hex digit instead of two.
  for (const char* bad : {"|" "€", "plain text without the bar", "|\\x4"})
    EXPECT_THROW(demo::build_document_text(std::string(bad) + "\n", "t"), demo::BuildError) << bad;
  // The limit counts the text after the bar: 80 characters pass, 81 do not.
  EXPECT_THROW(demo::build_document_text("|" + std::string(81, 'x') + "\n", "t"), demo::BuildError);
  EXPECT_NO_THROW(demo::build_document_text("|" + std::string(80, 'x') + "\n", "t"));
}

TEST(ReportTableAgain, APrintOfAnEarlierSectionRepeatedInALaterOne) {
  const std::string head =
      "section \"uno\"\n"
      "print code=2103 text=\"Tabella\" name=COD-PAG class=E flag=00\n"
      "template \"66%r,N,,%c,1,,,%n,V%s\"\n"
      "section \"due\"\n";
  const std::string tail = "end code=3999 name=FINE\n";
  // Five records of 222 bytes come out: section "uno", the print, section "due", the repeated
  // print and the end. The print is therefore record 1 and its repeat record 3, counted from 0.
  const std::string bytes = demo::build_report_table(head + "again code=2103\n" + tail, "t");
  ASSERT_EQ(bytes.size(), 5u * 222);
  EXPECT_EQ(bytes.substr(222, 222), bytes.substr(3 * 222, 222)) << "the same line in both sections";
  struct Case {
    const char* what;
    // Goes between head and tail, so it always falls in section "due", after the print of "uno".
    std::string middle;
  } bad[] = {
      {"no such print", "again code=2104\n"},
      {"twice in one section", "again code=2103\nagain code=2103\n"},
      {"a print line with the code again", "print code=2103 text=\"Altra\" name=ALTRA class=E flag=00\n"
                                          "template \"66%r,N,,%c,1,,,%n,V%s\"\n"},
  };
  for (const auto& c : bad)
    EXPECT_THROW(demo::build_report_table(head + c.middle + tail, "t"), demo::BuildError) << c.what;
}

}  // namespace
}  // namespace vardo
