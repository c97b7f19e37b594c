#include "platform/dosfile.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dospath.hpp"
#include "platform/runerror.hpp"
#include "tests/support/fixture.hpp"

namespace platform {
namespace {

class DosFiles : public vardo::test::SuiteTest {};

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.code;
  }
  return 0;
}

TEST_F(DosFiles, PathsResolveAgainstDrivesAndCurrentFolders) {
  auto drive = root_ / "C";
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\VARDOCOD").path, drive / "VARDO" / "VARDOCOD");
  EXPECT_EQ(dospath::resolve("C:RSE00001\\ARCOG").path, drive / "VARDO" / "RSE00001" / "ARCOG");
  EXPECT_EQ(dospath::resolve("vardocod").path, drive / "VARDO" / "VARDOCOD");       // existing name, any case
  EXPECT_EQ(dospath::resolve("c:/golma/new.txt").path, drive / "GOLMA" / "NEW.TXT");  // created in upper case
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\..\\GOLMA").path, drive / "GOLMA");
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\ABC.").path, drive / "VARDO" / "ABC");
  EXPECT_EQ(dospath::resolve("C:RSE00001\\ARCOG").dos, "C:\\VARDO\\RSE00001\\ARCOG");
  EXPECT_EQ(dospath::resolve("LPT1").device, dospath::Device::LPT1);
  EXPECT_EQ(dospath::resolve("C:\\VARDO\\nul.txt").device, dospath::Device::NUL);
  EXPECT_EQ(dospath::resolve("prn:").device, dospath::Device::PRN);
  EXPECT_EQ(error_of([] { dospath::resolve("C:\\..\\etc\\passwd"); }), rterr::kBadFileName);
  EXPECT_EQ(error_of([] { dospath::resolve("..\\..\\x"); }), rterr::kBadFileName);
  EXPECT_EQ(error_of([] { dospath::resolve("Q:\\X"); }), rterr::kPathNotFound);
}

TEST_F(DosFiles, RandomRecordsAreWrittenWholeAndReadBack) {
  dosfile::open(3, "C:\\VARDO\\TEST.DAT", dosfile::Mode::Random, 10);
  dosfile::put(3, 2, "ABC");
  EXPECT_EQ(dosfile::lof(3), 20);
  std::string buf;
  dosfile::get(3, 2, buf);
  EXPECT_EQ(buf, "ABC       ");
  dosfile::get(3, 1, buf);
  EXPECT_EQ(buf, std::string(10, '\0'));  // the gap before record 2
  dosfile::get(3, 5, buf);
  EXPECT_EQ(buf, std::string(10, '\0'));  // past the end
  dosfile::put(3, 1, "0123456789TOOLONG");
  dosfile::get(3, 1, buf);
  EXPECT_EQ(buf, "0123456789");
  EXPECT_EQ(dosfile::records(3), 2);
  EXPECT_EQ(error_of([] { dosfile::put(3, 0, "X"); }), rterr::kBadRecordNumber);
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
  EXPECT_EQ(error_of([] { dosfile::open(4, "C:\\NODIR\\X", dosfile::Mode::Random, 10); }), rterr::kPathNotFound);
  EXPECT_EQ(error_of([] { dosfile::open(4, "LPT1", dosfile::Mode::Random, 10); }), rterr::kBadFileMode);
  EXPECT_EQ(error_of([] { dosfile::open(0, "C:\\VARDO\\X", dosfile::Mode::Random, 10); }), rterr::kBadFileNumber);
}

TEST_F(DosFiles, TextLinesEndInCrLfAndTheFileInCtrlZ) {
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Output);
  dosfile::print_line(5, "uno");
  dosfile::print_line(5, "due");
  dosfile::close(5);
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Append);
  dosfile::print_line(5, "tre");
  dosfile::close(5);
  std::ifstream in(host("C:\\VARDO\\T.TXT"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "uno\r\ndue\r\ntre\r\n\x1a");
  dosfile::open(5, "C:\\VARDO\\T.TXT", dosfile::Mode::Input);
  std::vector<std::string> lines;
  while (!dosfile::eof(5)) lines.push_back(dosfile::line_input(5));
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "due", "tre"}));
  EXPECT_EQ(error_of([] { dosfile::line_input(5); }), rterr::kInputPastEnd);
}

}  // namespace
}  // namespace platform
