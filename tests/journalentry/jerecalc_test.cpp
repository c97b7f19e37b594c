// The balance recalculation and the currency switch of the journal-entry
// routines on firm 1 of a scratch demo installation (accounts in Euro).
#include "journalentry/jerecalc.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "accounting/archives/records.hpp"
#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/headless.hpp"
#include "platform/syscalls.hpp"
#include "suite/standins.hpp"
#include "tests/journalentry/firm1.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/programs.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;
using test::screen_text;

const char* const kArchive = "C:RSE00001\\ARCOG";
// The copy JERECALC keeps while it works. It must be gone after a success or a completed restore,
// and stays only when the restore itself fails.
const char* const kBackup = "C:RSE00001\\ARCOG.L";

class Recalculation : public test::Firm1Test {
 protected:  std::string archive() { return test::slurp(host(kArchive)); }
  // Records count from 1: record 3, the last of the firm header, starts at byte 256.
  std::string record(const std::string& bytes, long r) { return bytes.substr(static_cast<size_t>(r - 1) * 128, 128); }
  // Blanks the totals (97-120) of every account record, as a firm switched
  // before its totals were taken over.
  void clear_totals() {
    std::string bytes = archive();
    for (size_t at = 0; at + 128 <= bytes.size(); at += 128)
      if (bytes[at] == 'C') bytes.replace(at + 96, 24, std::string(24, ' '));
    // File 2 is closed while its bytes are replaced from outside, then opened again under the same
    // number, as the routines expect to find it.
    dosfile::close(2);
    test::put_file(host(kArchive), bytes);
    dosfile::open(2, kArchive, dosfile::Mode::Random, 128);
  }
};

TEST_F(Recalculation, TheTotalsComeBackFromTheJournalInEitherCurrency) {
  const std::string before = archive();
  clear_totals();
  // A reference, not a copy: the checks after JERECALC and JECURSWAP read the header as those
  // calls left it in memory.
  std::string& firm = current_firm_record();
  // The change count is a two-byte integer at 254 of the firm record and at 16 of archive record
  // 3. The other header fields checked here are shifted by the same 238: 366 in memory is 128 on
  // disk.
  const int count = cvi(mid(firm, 254, 2));
  JERECALC();
  EXPECT_EQ(state().SE, 0) << state().MSG;
  const std::string after = archive();
  EXPECT_EQ(after.size(), before.size());
  // Every account record holds the Euro totals of its balance record.
  const std::vector<std::string> balance = test::records(test::slurp(host("C:RSE00001\\ARCOG.BIL")), 160);
  int accounts = 0;
  // An account and its balance share the record number, so the walk ends with the shorter file. A
  // balance record has 160 bytes, with the Lire totals from offset 96 and the Euro totals from
  // offset 128.
  for (size_t at = 0; at + 128 <= after.size() && at / 128 < balance.size(); at += 128) {
    if (after[at] != 'C') continue;
    ++accounts;
    EXPECT_EQ(after.substr(at + 96, 24), balance[at / 128].substr(128, 24)) << "record " << at / 128 + 1;
    EXPECT_EQ(after.substr(at, 96), before.substr(at, 96));
  }
  // Keeps the loop from passing without having compared anything.
  EXPECT_GT(accounts, 20);
  EXPECT_EQ(cvi(mid(record(after, 3), 16, 2)), count + 1);
  EXPECT_EQ(mid(record(after, 3), 97, 1), " ");
  EXPECT_EQ(mid(record(after, 3), 128, 1), "E");
  EXPECT_EQ(cvi(mid(firm, 254, 2)), count + 1);
  EXPECT_EQ(mid(firm, 366, 1), "E");
  EXPECT_FALSE(platform::dospath::file_exists(kBackup)) << "the backup copy goes";
  EXPECT_TRUE(dosfile::is_open(2));

  // Switched to Lire: the totals are the Lire ones of the balance file.
  lib().WVATOP = 0;
  state().FLDAUX = 0;
  // WVATOP 0 asks for Lire. Afterwards both currency letters, 365 and 366, must read "L", and so
  // must the one on disk.
  JECURSWAP();
  EXPECT_EQ(state().SE, 0);
  EXPECT_EQ(state().MSGLEN, 48);
  EXPECT_EQ(screen_text(1, 33, 20), "Importi in Lire");
  EXPECT_EQ(mid(firm, 365, 2), "LL");
  const std::string lire = archive();
  EXPECT_EQ(mid(record(lire, 3), 128, 1), "L");
  // Read again, since the switch may have rebuilt the balance file.
  const std::vector<std::string> lire_balance = test::records(test::slurp(host("C:RSE00001\\ARCOG.BIL")), 160);
  for (size_t at = 0; at + 128 <= lire.size() && at / 128 < lire_balance.size(); at += 128) {
    if (lire[at] == 'C') {
      EXPECT_EQ(lire.substr(at + 96, 24), lire_balance[at / 128].substr(96, 24));
    }
  }
  // Asked for Lire again: nothing to do.
  const std::string same = archive();
  // The whole archive is compared, so even a further step of the change count in record 3 would
  // show.
  JECURSWAP();
  EXPECT_EQ(archive(), same);
}

TEST_F(Recalculation, EscInTheComputationRestoresTheArchiveByteForByte) {
  const std::string before = archive();
  // The key is queued before the call, so the computation finds it waiting.
  keys("Esc");
  JERECALC();
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(state().MSG, "Conversione valuta interrotta");
  EXPECT_EQ(archive(), before);
  EXPECT_FALSE(platform::dospath::file_exists(kBackup));
  EXPECT_TRUE(dosfile::is_open(2));
  // The two currency letters must agree again, or the firm would be left halfway through a switch.
  EXPECT_EQ(mid(current_firm_record(), 365, 1), mid(current_firm_record(), 366, 1));
}

TEST_F(Recalculation, ABalanceFileOutOfLineTwiceRestoresTheArchive) {
  // A record of kind below "A" inside the archive ends the balance file's
  // leading run: the records after it never line up.
  std::string bytes = archive();
  const std::string account = record(bytes, 10);
  // The zero record is the one of kind below "A"; the copied account after it gives the archive an
  // account beyond the break.
  bytes += std::string(128, '\0') + account;
  dosfile::close(2);
  test::put_file(host(kArchive), bytes);
  dosfile::open(2, kArchive, dosfile::Mode::Random, 128);
  JERECALC();
  EXPECT_EQ(state().SE, 101);
  EXPECT_EQ(state().MSG, "Correzione arrotondamento importi non riuscita  ");
  // Compared with the altered bytes, not the demo's: the restore brings back what was there when
  // JERECALC began.
  EXPECT_EQ(archive(), bytes);
  EXPECT_FALSE(platform::dospath::file_exists(kBackup));
}

// Stands in for the system's rename; the EIO it sets appears as error 57 in the message.
int failing_rename(const char*, const char*) {
  errno = EIO;
  return -1;
}

TEST_F(Recalculation, ARestoreWhoseRenameFailsLeavesBothFiles) {
  const std::string before = archive();
  keys("Esc");
  // Replaced only after the archive is read and the keys are set, and put back before the checks,
  // so that only JERECALC meets the failure.
  platform::sys::table().rename = failing_rename;
  JERECALC();
  platform::sys::restore();
  EXPECT_EQ(state().SE, 103);
  EXPECT_EQ(state().MSG, "*Archivio non ripristinato (errore 57): copia in ARCOG.L");
  EXPECT_TRUE(platform::dospath::file_exists(kArchive));
  EXPECT_EQ(test::slurp(host(kBackup)), before) << "the copy taken before stays";
  EXPECT_TRUE(dosfile::is_open(2));
}

}  // namespace
}  // namespace vardo
