/*
 * Checks DOS path resolution and numbered file access against a host tree in which the C folder
 * under root_ stands for drive C:. The tests turn DOS names into host paths, then open a file
 * number, write or read through it and close it, since the number stays taken until the close.
 * Failures arrive as run-time error numbers, which error_of hands back for comparison. The device
 * opener is shared state outside the fixture, so a test that installs one also removes it.
 */
#include "platform/dosfile.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

class DosFiles : public vardo::test::SuiteTest {};

using vardo::test::error_of;

// A path without a leading backslash starts from C:\VARDO, even after a drive letter:
// C:RSE00001\ARCOG becomes C:\VARDO\RSE00001\ARCOG. The result carries the host path, the full DOS
// spelling and the device, if the name is one.
TEST_F(DosFiles, PathsResolveAgainstDrivesAndCurrentFolders) {
  auto drive = root_ / "C";
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\VARDOCOD").path, drive / "VARDO" / "VARDOCOD");
  EXPECT_EQ(dospath::resolve("C:RSE00001\\ARCOG").path, drive / "VARDO" / "RSE00001" / "ARCOG");
  EXPECT_EQ(dospath::resolve("vardocod").path, drive / "VARDO" / "VARDOCOD");       // existing name, any case
  EXPECT_EQ(dospath::resolve("c:/golma/new.txt").path, drive / "GOLMA" / "NEW.TXT");  // created in upper case
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\..\\GOLMA").path, drive / "GOLMA");
  // A trailing dot means an empty extension, so ABC. and ABC are the same file.
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\ABC.").path, drive / "VARDO" / "ABC");
  EXPECT_EQ(dospath::resolve("C:RSE00001\\ARCOG").dos, "C:\\VARDO\\RSE00001\\ARCOG");
  EXPECT_EQ(dospath::resolve("LPT1").device, dospath::Device::LPT1);
  // A folder in front or an extension behind does not turn a device name into a file name.
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\nul.txt").device, dospath::Device::NUL);
  EXPECT_EQ(dospath::resolve("prn:").device, dospath::Device::PRN);
  EXPECT_EQ(error_of([] { dospath::resolve("C:\\..\\etc\\passwd"); }), rterr::kBadFileName);
  // From C:\VARDO the first .. reaches the root and the second would leave the drive. That is an
  // error, not a stop at the root, so a DOS name cannot reach host files above the drive's folder.
  EXPECT_EQ(error_of([] { dospath::resolve("..\\..\\x"); }), rterr::kBadFileName);
  EXPECT_EQ(error_of([] { dospath::resolve("Q:\\X"); }), rterr::kPathNotFound);
}

TEST_F(DosFiles, RandomRecordsAreWrittenWholeAndReadBack) {
  dosfile::open(3, "C:\\VARDO\\TEST.DAT", dosfile::Mode::Random, 10);
  dosfile::put(3, 2, "ABC");
  // Writing record 2 of length 10 extends the file to 2 * 10 = 20 bytes, although record 1 was not
  // written.
  EXPECT_EQ(dosfile::lof(3), 20);
  std::string buf;
  dosfile::get(3, 2, buf);
  // A short value is padded with spaces to the record length, unlike a gap, which reads as zero
  // bytes.
  EXPECT_EQ(buf, "ABC       ");
  dosfile::get(3, 1, buf);
  EXPECT_EQ(buf, std::string(10, '\0'));  // the gap before record 2
  dosfile::get(3, 5, buf);
  EXPECT_EQ(buf, std::string(10, '\0'));  // past the end
  // The value is cut at 10 characters; the surplus would otherwise run into record 2.
  dosfile::put(3, 1, "0123456789TOOLONG");
  dosfile::get(3, 1, buf);
  EXPECT_EQ(buf, "0123456789");
  // 20 / 10 = 2 records: reading record 5 did not lengthen the file.
  EXPECT_EQ(dosfile::records(3), 2);
  EXPECT_EQ(error_of([] { dosfile::put(3, 0, "X"); }), rterr::kBadRecordNumber);
  // The number is still in use, so the open fails even though it names a different file.
  EXPECT_EQ(error_of([] { dosfile::open(3, "C:\\VARDO\\OTHER", dosfile::Mode::Random, 10); }),
            rterr::kFileAlreadyOpen);
  dosfile::close(3);
  EXPECT_EQ(error_of([] {
              std::string b;
              dosfile::get(3, 1, b);
            }),
            rterr::kBadFileNumber);
}

TEST_F(DosFiles, OpenErrorsCarryTheRunTimeNumbers) {
  EXPECT_EQ(error_of([] { dosfile::open(4, "C:\\VARDO\\MISSING", dosfile::Mode::Input); }), rterr::kFileNotFound);
  // Random mode may create a file but not its folder, so the missing folder is what gets reported.
  EXPECT_EQ(error_of([] { dosfile::open(4, "C:\\NODIR\\X", dosfile::Mode::Random, 10); }), rterr::kPathNotFound);
  // Without a device layer installed, a device cannot be opened.
  dosfile::set_device_opener(nullptr);
  EXPECT_EQ(error_of([] { dosfile::open(4, "LPT1", dosfile::Mode::Random, 10); }), rterr::kDeviceUnavailable);
  EXPECT_EQ(error_of([] { dosfile::open(0, "C:\\VARDO\\X", dosfile::Mode::Random, 10); }), rterr::kBadFileNumber);
  // A read-only file (owner write bit clear) is read, never written, emptied or deleted.
  std::filesystem::permissions(host("C:\\VARDO\\VARDOCOD"), std::filesystem::perms::owner_read);
  // These kinds must be refused at the open itself, before the contents can be touched.
  for (int kind : {1, 2, 6, 7})
    EXPECT_EQ(error_of([&] { dosfile::open(4, "C:\\VARDO\\VARDOCOD", dosfile::open_kind(kind), 20); }),
              rterr::kPathFileAccess)
        << kind;
  EXPECT_EQ(error_of([] { dosfile::kill("C:\\VARDO\\VARDOCOD"); }), rterr::kPathFileAccess);
  // Here 0 means that nothing was thrown. It also shows that the refused opens above left number 4
  // free, as a taken number would give kFileAlreadyOpen.
  EXPECT_EQ(error_of([] { dosfile::open(4, "C:\\VARDO\\VARDOCOD", dosfile::open_kind(5), 20); }), 0);
  EXPECT_FALSE(dosfile::eof(4));
}

TEST_F(DosFiles, TextLinesEndInCrLfAndTheFileInCtrlZ) {
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Output);
  dosfile::print_line(5, "uno");
  dosfile::print_line(5, "due");
  dosfile::close(5);
  // Append has to write over the Ctrl-Z left by the first close; otherwise the mark would sit
  // between "due" and "tre" and end the text there for a reader.
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Append);
  dosfile::print_line(5, "tre");
  dosfile::close(5);
  // The file is read in binary, outside dosfile, so that line ends and the end mark show as
  // stored.
  std::ifstream in(host("C:\\VARDO\\T.TXT"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "uno\r\ndue\r\ntre\r\n\x1a");
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Input);
  std::vector<std::string> lines;
  while (!dosfile::eof(5)) lines.push_back(dosfile::line_input(5));
  // The Ctrl-Z counts as the end of the file, not as a fourth line.
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "due", "tre"}));
  EXPECT_EQ(error_of([] { dosfile::line_input(5); }), rterr::kInputPastEnd);
}


TEST_F(DosFiles, WildcardsMatchAsDosMatched) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "ARCOG", true},        {"*.*", "INCOG1.25", true},     {"*", "ARCOG", true},
      {"*", "INCOG1.25", false},     {"INCOG1.*", "INCOG1", true},   {"INCOG1.??", "INCOG1.25", true},
      {"INCOG1.?", "INCOG1.25", false}, {"ARC??", "ARCOG", true},    {"ARC??", "ARC", true},
      {"ARC?", "ARCOG", false},      {"A*X.DAT", "ABC.DAT", true},   {"X.", "X", true},
      {"X.", "X.DAT", false},        {"*.ann", "incog1.ANN", true},  {"*.*", ".hidden", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dospath::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " against " << c.name;

  // Keeps the order in which find_files returns the names, so the comparisons below also fix that
  // order as alphabetical.
  auto names = [](const char* pattern) {
    std::vector<std::string> out;
    for (auto& r : dospath::find_files(pattern)) out.push_back(r.dos);
    return out;
  };
  EXPECT_EQ(names("C:RSP00001\\ARCOG.*"), (std::vector<std::string>{"C:\\VARDO\\RSP00001\\ARCOG.25"}));
  EXPECT_EQ(names("c:\\vardo\\rse00001\\*.*"),
            (std::vector<std::string>{"C:\\VARDO\\RSE00001\\ARCOG", "C:\\VARDO\\RSE00001\\INCOG1",
                                      "C:\\VARDO\\RSE00001\\VARDOTNB", "C:\\VARDO\\RSE00001\\VARDOTNI",
                                      "C:\\VARDO\\RSE00001\\VARDOTNL",
                                      "C:\\VARDO\\RSE00001\\VARDOTNR"}));
  EXPECT_EQ(names("C:\\VARDO\\RSE00001\\INCOG1."), (std::vector<std::string>{"C:\\VARDO\\RSE00001\\INCOG1"}));
  for (const auto& r : dospath::find_files("C:\\VARDO\\*.*")) EXPECT_EQ(r.dos.find("RSE"), std::string::npos);  // folders never match
  // A search in a missing folder yields an empty list, not an error as open does.
  EXPECT_TRUE(names("C:\\NOFOLDER\\*.*").empty());
}

TEST_F(DosFiles, NamesWithCharactersDosNeverAllowedAreBadFileNames) {
  // The last literal is split because \x01B would be read as the single character 0x1B.
  for (const char* bad : {"C:\\VARDO\\A*B", "A?B", "A|B", "A<B.TXT", "A>B", "A\"B", "A+B", "A,B", "A;B", "A=B",
                          "A[B]", "C:\\VAR:DO\\X", "A\x01" "B"})
    EXPECT_EQ(error_of([&] { dospath::resolve(bad); }), rterr::kBadFileName) << bad;
  // Wildcards belong to find_files; open takes one exact name.
  EXPECT_EQ(error_of([] { dosfile::open(3, "C:\\VARDO\\*.*", dosfile::Mode::Input); }), rterr::kBadFileName);
  EXPECT_EQ(dospath::resolve("C:\\KUDA-STD\\~1.TMP").path, root_ / "C" / "KUDA-STD" / "~1.TMP");
}

TEST_F(DosFiles, WorkFilesNamedBareLieInTheWorkstationsFolder) {
  auto work = dospath::workdir();
  // The redirection depends on the name and on its being bare. The DOS spelling still says
  // C:\VARDO, so callers see no difference, while the host path lies in the work folder.
  EXPECT_EQ(dospath::resolve("DIRMSG").path, work / "DIRMSG");
  EXPECT_EQ(dospath::resolve("dirmsg.tmp").path, work / "DIRMSG.TMP");
  EXPECT_EQ(dospath::resolve("RWKSORT1").path, work / "RWKSORT1");
  EXPECT_EQ(dospath::resolve("RWV00000").dos, "C:\\VARDO\\RWV00000");
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\DIRMSG").path, root_ / "C" / "VARDO" / "DIRMSG");  // named with its folder
  EXPECT_EQ(dospath::resolve("VARDOCOD").path, root_ / "C" / "VARDO" / "VARDOCOD");       // tables stay
  dosfile::open(3, "RWVERNOP", dosfile::Mode::Output);
  dosfile::close(3);
  EXPECT_TRUE(std::filesystem::exists(work / "RWVERNOP"));
  // The search must look in the work folder too, or a program could not find the file it has just
  // written.
  EXPECT_EQ(dospath::find_files("RWVERNOP.*").size(), 1u);
  // Spool files before their delivery, and the search for a stem's files.
  EXPECT_EQ(dospath::resolve("_0101042.001").path, work / "_0101042.001");
  EXPECT_EQ(dospath::resolve("_PARS042.002").path, work / "_PARS042.002");
  // The same stem with .TXT stays in the shared folder, while .001 goes to the work folder.
  EXPECT_EQ(dospath::resolve("_0101042.TXT").path, root_ / "C" / "VARDO" / "_0101042.TXT");
  EXPECT_EQ(dospath::resolve("VARDO.UNI").path, root_ / "C" / "VARDO" / "VARDO.UNI");  // the marker stays shared
  dosfile::open(3, "_0101042.001", dosfile::Mode::Output);
  dosfile::close(3);
  auto found = dospath::find_files("_0101*.*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, work / "_0101042.001");
}

TEST_F(DosFiles, DevicesNeverBecomeFiles) {
  // Digests taken before and after show that no file appeared or changed anywhere under root_.
  auto before = vardo::test::tree_digest(root_);
  dosfile::open(3, "NUL", dosfile::Mode::Output);
  dosfile::print_line(3, "discarded");
  dosfile::close(3);
  dosfile::open(3, "C:\\VARDO\\NUL.TXT", dosfile::Mode::Input);
  EXPECT_TRUE(dosfile::eof(3));
  dosfile::close(3);
  EXPECT_EQ(vardo::test::tree_digest(root_), before);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The opener supplies the descriptor to write to, or -1 for a device it does not serve.
  dosfile::set_device_opener([&](dospath::Device d) { return d == dospath::Device::LPT2 ? fds[1] : -1; });
  dosfile::open(4, "LPT2:", dosfile::Mode::Output);
  dosfile::print_line(4, "riga");
  dosfile::close(4);  // closes the sink; no end-of-file mark goes to a printer
  char buf[16] = {};
  // Four letters plus CR and LF make 6 bytes; an end-of-file mark would make it 7.
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "riga\r\n");
  close(fds[0]);
  // The opener refers to the local fds, so it must not outlive this test.
  dosfile::set_device_opener(nullptr);
  EXPECT_EQ(vardo::test::tree_digest(root_), before);
}

TEST_F(DosFiles, LongTextIsReadLineByLineAcrossBuffers) {
  std::vector<std::string> lines;
  // Lengths run from 0 (i = 0) to beyond the 512 passed to the reading open, for example 14 * 37 =
  // 518. The empty line must come back as a line, and the changing letter exposes text joined to
  // the wrong line.
  for (int i = 0; i < 200; ++i) lines.push_back(std::string(static_cast<size_t>(i * 37 % 700), static_cast<char>('a' + i % 26)));
  dosfile::open(5, "C:\\VARDO\\LONG.TXT", dosfile::Mode::Output);
  for (auto& l : lines) dosfile::print_line(5, l);
  dosfile::close(5);
  dosfile::open(5, "C:\\VARDO\\LONG.TXT", dosfile::Mode::Input, 512);
  std::vector<std::string> back;
  while (!dosfile::eof(5)) back.push_back(dosfile::line_input(5));
  EXPECT_EQ(back, lines);
}

}  // namespace
}  // namespace platform
