// Office programs: the system's command lines to argument vectors, checked
// through stand-ins that record what they were given; the PDF printer's
// outcomes; the programs' private copies of files.
#include "platform/office.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/dospath.hpp"
#include "platform/install.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using office::Result;
using Words = std::vector<std::string>;

using vardo::test::put_file;
using vardo::test::slurp;

class Office : public vardo::test::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    // Stand-ins: each prints every argument it gets on a line of the log, after a tag.
    set("office.writer", "printf W:%s\\n {args}");
    set("office.calc", "printf C:%s\\n {args}");
    set("office.viewer", "printf V:%s\\n {file}");
    put_file(host("C:\\VARDO\\VARDO.DOC"), "{\\rtf1 x}");
    put_file(host("C:\\VARDO\\VARDO.TXT"), "testo\r\n");
  }
  void TearDown() override {
    EXPECT_TRUE(office::settle(30));
    SuiteTest::TearDown();
  }
  static void set(const std::string& key, const std::string& value) { installation().values[key] = value; }
  static fs::path log() { return dospath::workdir() / "office.log"; }
  // What the stand-in with `tag` was given, once every detached program has ended.
  static Words given(const std::string& tag) {
    EXPECT_TRUE(office::settle(30));
    Words out;
    std::istringstream in(slurp(log()));
    for (std::string l; std::getline(in, l);)
      if (l.rfind(tag + ":", 0) == 0) out.push_back(l.substr(tag.size() + 1));
    return out;
  }
  std::string path(const std::string& dos) const { return host(dos).string(); }
};

TEST_F(Office, ProgramFilesAndSwitchesBecomeArgumentVectors) {
  const std::string csv_filter = "--infilter=Text - txt - csv (StarCalc):59/9,34,3,1";
  put_file(host("C:\\VARDO\\VARDO.CSV"), "a;b\r\n");
  struct Case {
    std::string command, tag;
    Words argv;
  } cases[] = {
      {"C:\\OFFICE\\OPENOFF\\SWRITER.EXE /q C:\\VARDO\\VARDO.DOC", "W", {"--nologo", path("C:\\VARDO\\VARDO.DOC")}},
      // The macro switch has no counterpart: dropped with its macro's name.
      {"C:\\WINWORD\\WINWORD.EXE /q C:\\VARDO\\VARDO.TXT /m\"VARDOcompresso\"", "W",
       {"--nologo", path("C:\\VARDO\\VARDO.TXT")}},
      // A folder with blanks in front of the program file; case does not matter.
      {"C:\\Program Files\\OpenOffice\\program\\scalc.exe  VARDO.CSV", "C", {csv_filter, path("C:\\VARDO\\VARDO.CSV")}},
      {"C:\\OFFICE\\EXCEL.EXE /e /r C:\\VARDO\\VARDO.CSV", "C",
       {"--nologo", "--view", csv_filter, path("C:\\VARDO\\VARDO.CSV")}},
  };
  for (const auto& c : cases) {
    fs::remove(log());
    EXPECT_EQ(office::run({c.command, "", {}}), Result::Started) << c.command;
    EXPECT_EQ(given(c.tag), c.argv) << c.command;
  }
  // The log names each start before the program's own output.
  EXPECT_NE(slurp(log()).find("+ printf C:%s\\n --nologo --view \"" + csv_filter + "\" " +
                              path("C:\\VARDO\\VARDO.CSV")),
            std::string::npos)
      << slurp(log());
}

TEST_F(Office, WhatCannotBeStartedIsNotStarted) {
  struct Case {
    std::string command, why;
  } cases[] = {
      {"C:\\OFFICE\\NOTEPAD.EXE C:\\VARDO\\VARDO.TXT", "no office program known"},
      {"C:\\OFFICE\\OPENOFF\\SWRITER.EXE /q C:\\VARDO\\A*B.DOC", "no usable file name"},
      {"C:\\OFFICE\\OPENOFF\\SWRITER.EXE /q ..\\..\\..\\ETC\\PASSWD", "no usable file name"},
      {"C:\\OFFICE\\OPENOFF\\SWRITER.EXE /q LPT1", "no usable file name"},
      {"C:\\OFFICE\\OPENOFF\\SWRITER.EXE /q \"C:\\VARDO\\VARDO.DOC", "a quote is not closed"},
  };
  for (const auto& c : cases) {
    fs::remove(log());
    EXPECT_EQ(office::run({c.command, "", {}}), Result::NotStarted) << c.command;
    EXPECT_NE(slurp(log()).find("! " + c.why), std::string::npos) << slurp(log());
  }
  // A setting given empty, or naming a program that does not exist.
  set("office.writer", "");
  EXPECT_EQ(office::run({"SWRITER.EXE /q C:\\VARDO\\VARDO.DOC", "", {}}), Result::NotStarted);
  set("office.writer", "/nonexistent/soffice --writer");
  EXPECT_EQ(office::run({"SWRITER.EXE /q C:\\VARDO\\VARDO.DOC", "", {}}), Result::NotStarted);
  EXPECT_TRUE(given("W").empty());
}

TEST_F(Office, PrivateCopyOutlivesTheOriginalUntilTheProgramEnds) {
  // The program reads the file after the system has deleted its own name:
  // tail shows what it read, and lives until timeout ends it.
  put_file(host("C:\\VARDO\\VARDO.TXT"), "riga del rapporto\r\n");
  set("office.writer", "timeout 2 tail -f {file}");
  EXPECT_EQ(office::run({"WINWORD.EXE /q C:\\VARDO\\VARDO.TXT", "", {"C:\\VARDO\\VARDO.TXT"}}), Result::Started);
  fs::remove(host("C:\\VARDO\\VARDO.TXT"));
  std::string handed;
  for (auto& e : fs::recursive_directory_iterator(dospath::workdir()))
    if (e.path().filename() == "VARDO.TXT") handed = e.path().string();
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(slurp(handed), "riga del rapporto\r\n");
  EXPECT_NE(slurp(log()).find("+ timeout 2 tail -f " + handed), std::string::npos) << slurp(log());
  EXPECT_TRUE(office::settle(30));
  EXPECT_NE(slurp(log()).find("riga del rapporto"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(handed).parent_path()));
  // A file that is not there cannot be handed over.
  EXPECT_EQ(office::run({"WINWORD.EXE /q C:\\VARDO\\VARDO.TXT", "", {"C:\\VARDO\\VARDO.TXT"}}), Result::NotStarted);
}

TEST_F(Office, AReportTextReachesTheWordProcessorInUtf8WithItsEncodingNamed) {
  // "Società" and "è" in code page 437, as the print driver writes the file.
  put_file(host("C:\\VARDO\\VARDO.TXT"), "Societ\x85\r\n\x8a tutto\r\n\x1a");
  EXPECT_EQ(office::run({"WINWORD.EXE /q C:\\VARDO\\VARDO.TXT", "", {}, {"C:\\VARDO\\VARDO.TXT"}}), Result::Started);
  Words argv = given("W");
  ASSERT_EQ(argv.size(), 3u) << slurp(log());
  EXPECT_EQ(argv[0], "--nologo");
  EXPECT_EQ(argv[1], "--infilter=Text (encoded):UTF8,CRLF,,");
  EXPECT_EQ(fs::path(argv[2]).filename(), "VARDO.TXT");
  EXPECT_NE(argv[2], path("C:\\VARDO\\VARDO.TXT")) << "the program's own copy";
  // The copy as the program reads it.
  fs::remove(log());
  set("office.writer", "cat {file}");
  EXPECT_EQ(office::run({"WINWORD.EXE /q C:\\VARDO\\VARDO.TXT", "", {}, {"C:\\VARDO\\VARDO.TXT"}}), Result::Started);
  EXPECT_TRUE(office::settle(30));
  EXPECT_NE(slurp(log()).find("\nSociet\u00e0\r\n\u00e8 tutto\r\n"), std::string::npos) << slurp(log());
  EXPECT_EQ(slurp(log()).find('\x1a'), std::string::npos) << "no end-of-file mark";
  EXPECT_EQ(slurp(host("C:\\VARDO\\VARDO.TXT")), "Societ\x85\r\n\x8a tutto\r\n\x1a") << "the system's file is left as it was";
  // The filter setting given empty: the text alone; a document is no report text.
  fs::remove(log());
  set("office.writer", "printf W:%s\\n {args}");
  set("office.writer.text", "");
  EXPECT_EQ(office::run({"WINWORD.EXE /q C:\\VARDO\\VARDO.TXT", "", {}, {"C:\\VARDO\\VARDO.TXT"}}), Result::Started);
  EXPECT_EQ(given("W").size(), 2u);
  installation().values.erase("office.writer.text");
  fs::remove(log());
  EXPECT_EQ(office::run({"SWRITER.EXE /q C:\\VARDO\\VARDO.DOC", "", {}}), Result::Started);
  EXPECT_EQ(given("W"), (Words{"--nologo", path("C:\\VARDO\\VARDO.DOC")}));
}

TEST_F(Office, PdfPrinterCountsOnlyWhenThePdfExists) {
  const std::string pdfcre = "C:\\OFFICE\\PDFCREAT.EXE";
  const std::string viewer_prog = "C:\\Programmi\\Lettore PDF\\Viewer.exe";
  const std::string by_pdfcre = pdfcre + " /ClearCache /NoStart /PF\"C:\\VARDO\\VARDO.DOC\"";
  const std::string by_viewer = viewer_prog + " /A \"zoom=100=OpenActions\" \"C:\\VARDO\\VARDO.DOC\"";
  const std::string pdf = path("C:\\VARDO") + "/VARDO.pdf";
  struct Case {
    std::string converter, command, program;
    Result result;
    std::string timeout = "120";
  } cases[] = {
      {"cp {file} {pdf}", by_pdfcre, pdfcre, Result::Started},
      {"cp {file} {pdf}", by_viewer, viewer_prog, Result::Started},
      {"false", by_pdfcre, pdfcre, Result::NoPdf},
      {"true", by_pdfcre, pdfcre, Result::NoPdf},           // ended well, wrote nothing
      {"sleep 30", by_pdfcre, pdfcre, Result::NoPdf, "0.2"},  // ran out of time
  };
  for (const auto& c : cases) {
    fs::remove(log());
    set("office.pdf", c.converter);
    set("office.pdf.timeout", c.timeout);
    put_file(pdf, "%PDF stale");  // a PDF from before never counts
    EXPECT_EQ(office::run({c.command, c.program, {}}), c.result) << c.converter << " " << c.command;
    const bool made = c.result == Result::Started;
    EXPECT_EQ(fs::exists(pdf), made) << c.converter;
    EXPECT_EQ(given("V"), made ? Words{pdf} : Words{}) << c.converter;
  }

  // The default conversion's words, given to a stand-in that makes nothing.
  fs::remove(log());
  set("office.pdf", "printf P:%s\\n --headless -env:UserInstallation={profile} --convert-to pdf --outdir {outdir} {file}");
  set("office.pdf.timeout", "30");
  EXPECT_EQ(office::run({by_pdfcre, pdfcre, {}}), Result::NoPdf);
  const std::string profile = "file://" + (dospath::workdir() / "office-profile").string();
  EXPECT_EQ(given("P"), (Words{"--headless", "-env:UserInstallation=" + profile, "--convert-to", "pdf", "--outdir",
                               path("C:\\VARDO"), path("C:\\VARDO\\VARDO.DOC")}));

  // A PDF made whose viewer cannot start; no viewer at all.
  set("office.pdf", "cp {file} {pdf}");
  set("office.viewer", "/nonexistent/viewer {file}");
  EXPECT_EQ(office::run({by_pdfcre, pdfcre, {}}), Result::ViewerNotStarted);
  EXPECT_TRUE(fs::exists(pdf));
  set("office.viewer", "");
  EXPECT_EQ(office::run({by_pdfcre, pdfcre, {}}), Result::Started);
}

TEST_F(Office, TheTextEditorSeesUtf8AndLeavesLatin1) {
  const std::string notes = "C:\\RSE00001\\VARDOTNI.";
  struct Case {
    const char* what;
    const char* editor;  // the office.editor setting ("" none)
    Result result;
    std::string after;
  } cases[] = {
      {"an edit", "sed -i s/è/€é/ {file}", Result::Started, "caff?\xe9 \r\nfine\r\n"},
      {"the file as one argument", "sed -i -e $a\\riga", Result::Started, "caff\xe8 \r\nfine\r\nriga\n"},
      {"an editor that empties the file", "truncate -s 0 {file}", Result::Started, ""},
      {"an editor that is not there", "/nonexistent/editor {file}", Result::NotStarted, "caff\xe8 \r\nfine\r\n"},
      {"no editor set", "", Result::NotStarted, "caff\xe8 \r\nfine\r\n"},
  };
  for (const Case& c : cases) {
    put_file(host(notes), "caff\xe8 \r\nfine\r\n");
    set("office.editor", c.editor);
    EXPECT_EQ(office::edit("EDIT", notes), c.result) << c.what;
    EXPECT_EQ(slurp(host(notes)), c.after) << c.what;
  }
}

}  // namespace
}  // namespace platform
