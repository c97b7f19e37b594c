/*
 * Checks how a firm's status record of 366 positions is carried in the three 128-byte header
 * records of ARCOG, and how views change such strings in place. The first tests work on strings
 * and the shared FIRM table; the archive tests open firm 000001's files, ARCOG on channel 2 and
 * the journal INCOG1 on channel 1. Journal rows arrive through the shared JRREC, so a test copies
 * a row it wants to compare later. Files are altered on disk only while their channel is closed.
 */
#include "accounting/archives/firmheader.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"
#include "tests/support/fixture.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

TEST(FirmHeader, StatusPositionsMapToHeaderColumnsBothWays) {
  struct Case {
    int pos;
    HeaderPlace place;
  };
  // Each header record carries 120 status positions in columns 9-128, so the cases sit on the
  // edges of those blocks. Position 365 is 358 past position 7: two full blocks and 118 more,
  // hence record 3, column 127.
  const Case cases[] = {{7, {1, 9}}, {126, {1, 128}}, {127, {2, 9}}, {247, {3, 9}}, {365, {3, 127}}, {366, {3, 128}}};
  std::string status = std::string(6, '0') + std::string(360, ' ');
  char mark = 'a';
  for (const Case& c : cases) {
    EXPECT_EQ(status_place(c.pos), c.place) << c.pos;
    EXPECT_EQ(status_position(c.place.record, c.place.column), c.pos) << c.pos;
    status[static_cast<size_t>(c.pos - 1)] = mark++;
  }
  auto header = header_from_status(status);
  mark = 'a';
  for (const Case& c : cases) {
    EXPECT_EQ(header[static_cast<size_t>(c.place.record - 1)][static_cast<size_t>(c.place.column - 1)], mark)
        << c.pos;
    ++mark;
  }
  // The firm code is passed separately because positions 1-6 have no place in columns 9-128.
  EXPECT_EQ(status_from_header("000000", header), status);
}

TEST(FirmHeader, AShortStatusRecordLeavesTheLastSixHeaderColumnsAlone) {
  std::string full = "000001" + std::string(358, '.') + "EE";
  auto header = header_from_status(full);
  // With 360 positions the record ends at column 122 of the third header record: positions 247-360
  // fill columns 9-122. Columns 123-128 must keep what the full record put there, four dots and
  // "EE".
  std::string shorter = "000001" + std::string(354, 'x');
  status_into_header(shorter, header);
  EXPECT_EQ(mid(header[2], 9, 114), std::string(114, 'x'));
  EXPECT_EQ(mid(header[2], 123, 6), "....EE");
  EXPECT_EQ(left(header[2], 8), "A 000001");

  // Reading positions a short record lacks gives nothing; writing them changes nothing.
  FirmStatus view(shorter);
  EXPECT_FALSE(view.euro());
  view.set(FirmStatus::kCurrency, "E");
  EXPECT_EQ(shorter.size(), 360u);
}

TEST(FirmHeader, TheViewWritesThroughToTheFirmTable) {
  state().FIRM.assign(2, "000001" + std::string(360, ' '));
  FirmStatus firm(state().FIRM[1]);
  firm.set(FirmStatus::kNameAddress, "ALFA COSTRUZIONI SRL/VIA ROMA 1/MILANO");
  firm.set(FirmStatus::kPrintRequest, "B");
  // The number is padded with zeros to the field's 12 digits, so a reader can cut it out by
  // position.
  firm.set_digits(FirmStatus::kBookDebit, 1234567);
  EXPECT_EQ(mid(state().FIRM[1], 241, 1), "B");
  EXPECT_EQ(mid(state().FIRM[1], 52, 12), "000001234567");
  EXPECT_EQ(firm.firm_name(), "ALFA COSTRUZIONI SRL");
  FirmStatus other(state().FIRM[0]);
  EXPECT_EQ(other.firm_name(), "");
}

class FirmArchive : public test::SuiteTest {};

TEST_F(FirmArchive, TheStatusRecordIsReadFromAndWrittenBackToTheHeader) {
  dosfile::open(2, "C:RSE00001\\ARCOG", dosfile::Mode::Random, 128);
  std::string status = read_firm_status(2);
  ASSERT_EQ(status.size(), 366u);
  FirmStatus firm(status);
  EXPECT_EQ(firm.get(FirmStatus::kCode), "000001");
  EXPECT_EQ(firm.get(FirmStatus::kFiscalYear), "010126311226");
  EXPECT_TRUE(firm.euro());
  firm.set(FirmStatus::kPrintRequest, "b");
  write_firm_status(2, status);
  std::string rec;
  dosfile::get(2, 2, rec);
  // Print request is position 241, which is 234 past position 7: record 2, column 123, index 122
  // here.
  EXPECT_EQ(rec[122], 'b');
  EXPECT_EQ(read_firm_status(2), status);
}

TEST_F(FirmArchive, AnArchiveCutOrWithBadHeadersIsRefused) {
  const std::string good = test::slurp(host("C:RSE00001\\ARCOG"));
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  };
  std::string other_code = good, not_a_header = good;
  // Columns 3-8 of the third header record hold the firm code, which has to agree across the
  // header.
  other_code.replace(2 * 128 + 2, 6, "000002");
  not_a_header[128] = 'C';
  const Case cases[] = {
      {"whole", good, 0},
      {"its first bytes cut", good.substr(17), kDamagedArchive},
      {"its first record cut", good.substr(128), kDamagedArchive},
      {"a piece after the last record", good + "C 0000", kDamagedArchive},
      {"shorter than its header", good.substr(0, 256), kDamagedArchive},
      {"a header record of another firm", other_code, kDamagedArchive},
      {"a header record that is not one", not_a_header, kDamagedArchive},
  };
  for (const Case& c : cases) {
    test::put_file(host("C:RSE00001\\ARCOG"), c.bytes);
    dosfile::open(2, "C:RSE00001\\ARCOG", dosfile::Mode::Random, 128);
    // The check returns the same code that the reader throws; for the whole archive both stay 0.
    EXPECT_EQ(firm_archive_fault(2), c.status) << c.what;
    int thrown = 0;
    try {
      read_firm_status(2);
    } catch (const platform::RuntimeError& e) {
      thrown = e.code;
    }
    EXPECT_EQ(thrown, c.status) << c.what;
    dosfile::close(2);
  }
}

TEST_F(FirmArchive, APieceShorterThanARecordIsNotARecord) {
  dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::Mode::Random, 128);
  long rows = dosfile::records(1);
  std::string last;
  ASSERT_TRUE(read_journal_row(rows));
  last = state().JRREC;
  // A full extra record is written first, so that the cut leaves a partial record right after the
  // old last row.
  dosfile::put(1, rows + 1, std::string(128, 'F'));
  dosfile::close(1);
  // Cut the journal so that 50 bytes of its last record remain.
  std::filesystem::resize_file(host("C:RSE00001\\INCOG1"), static_cast<uintmax_t>(rows * 128 + 50));
  dosfile::open(1, "C:RSE00001\\INCOG1", dosfile::Mode::Random, 128);
  EXPECT_EQ(dosfile::records(1), rows);
  EXPECT_TRUE(read_journal_row(rows));
  EXPECT_EQ(state().JRREC, last);
  // A failed read also replaces JRREC with an end row, so no stale row stays behind.
  EXPECT_FALSE(read_journal_row(rows + 1));
  EXPECT_TRUE(JournalRow(state().JRREC).is_end());
  EXPECT_FALSE(read_journal_row(0));
}

TEST(Records, GarbageInNumericColumnsReadsByValue) {
  std::string row(128, ' ');
  JournalRow r(row);
  struct Case {
    const char* text;
    double value;
  };
  // Blanks between digits are skipped, so "12 34" gives 1234, while any other character ends the
  // number: "00012X4567" gives 12, and a leading letter gives 0.
  const Case cases[] = {{"          ", 0}, {"0000012345", 12345}, {"ABC1234567", 0}, {"  12 34   ", 1234},
                        {"00012X4567", 12}, {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0}};
  for (const Case& c : cases) {
    r.set(JournalRow::kEuroAmount, c.text);
    EXPECT_EQ(r.value(JournalRow::kEuroAmount), c.value) << c.text;
  }
  r.set(JournalRow::kCausalNumber, "x01");
  EXPECT_EQ(r.causal_number(), 0);
  EXPECT_EQ(row.size(), 128u);
}

}  // namespace
}  // namespace vardo
