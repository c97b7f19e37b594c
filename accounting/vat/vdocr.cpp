// Sections: credit-use rows; the cache (open, build, read); VDOCR.
#include "accounting/vat/vdocr.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/procfail.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtkwait.hpp"
#include "library/money/ste.hpp"
#include "library/money/vdoeur.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kRecord = 80;          // VARDOFCR record length
// Each row number takes two bytes, so a record holds 80 / 2 = 40.
constexpr int kPerRecord = kRecord / 2;

std::string firm_status() { return state().FIRM.size() > 1 ? state().FIRM[1] : std::string(); }

// The cache's name: firm folder + "VARDOFCR" + the year extension, with a "."
// when the name has none.
std::string cache_name() {
  std::string name = "VARDOFCR" + state().YEAREXT;
  if (instr(name, ".") == 0) name += ".";
  return state().FIRMDIR + name;
}

// Opens the cache (shared) on a free channel; an open that fails ends the call
// with its error number.
int open_cache() {
  SharedState& S = state();
  std::string name = cache_name();
  int16_t mode = 10, channel = 0, reclen = kRecord;
  WTKED004(name, mode, channel, reclen);
  // Status 101 goes with a file the open has just created; it is no failure here, since the zero
  // length makes VDOCR build the list.
  if (S.SE == 101) S.SE = 0;
  if (S.SE != 0) {
    const int se = S.SE;
    if (dosfile::is_open(channel)) dosfile::close(channel);
    fail(se);
  }
  return channel;
}

// Lists the credit-use rows of the journal on channel 1 into the empty cache
// on `channel`. The list is made first and written afterwards; a write that
// fails leaves the file empty again (a cache not built).
void build_cache(int channel, bool quiet) {
  SharedState& S = state();
  if (!quiet) {
    // SE is put back after the message call, so showing progress cannot alter the status.
    const int se = S.SE;
    S.MSG = "Calcolo utilizzo del Credito Iva...";
    WTKED100();
    S.SE = se;
  }
  std::vector<int16_t> numbers;
  const long rows = dosfile::lof(1) / 128;
  std::string row;
  for (long r = 1; r <= rows; ++r) {
    dosfile::get(1, r, row);
    if (credit_use_class(row)) numbers.push_back(static_cast<int16_t>(r));
  }
  try {
    std::string rec(kRecord, '\0');
    long written = 0;
    size_t i = 0;
    for (; i < numbers.size(); ++i) {
      // The slot restarts with each record: i = 41 gives 41 % 40 = 1, hence byte 3 of the second
      // record.
      mid_assign(rec, 1 + 2 * static_cast<long>(i % kPerRecord), mki(numbers[i]));
      if (i % kPerRecord == kPerRecord - 1) {
        dosfile::put(channel, ++written, rec);
        rec.assign(kRecord, '\0');
      }
    }
    // This last record is written even when it holds only zeros. It supplies the ending 0 after
    // exactly 40 numbers, and with no credit-use rows it gives the file a length, so the next call
    // does not take it for unbuilt.
    dosfile::put(channel, ++written, rec);
  } catch (const platform::RuntimeError&) {
    // The channel is closed before the file is emptied, because a partly written list would have a
    // length and pass for a complete one. The rethrown error then reaches VDOCR, which finds the
    // channel already closed.
    dosfile::close(channel);
    try {
      dosfile::replace(cache_name(), "");
    } catch (const platform::RuntimeError&) {
      // Another workstation holds the file: it stays as it is.
    }
    throw;
  }
  if (!quiet) {
    const int se = S.SE;
    S.MSG = "";
    WTKED100();
    S.SE = se;
  }
}

}  // namespace

// --- credit-use rows --------------------------------------------------------------------

char credit_use_class(const std::string& row) {
  // The unsigned comparison keeps state bytes above 127 from turning negative and passing as below
  // "D".
  if (char_at(row, 1) != 'F' || static_cast<unsigned char>(char_at(row, 2)) >= 'D') return '\0';
  const std::string causal = causal_entry(static_cast<int>(val(mid(row, 19, 3))));
  const char c = char_at(causal, 17);
  return c == '1' || c == '7' ? c : '\0';
}

double credit_use_amount(const std::string& row, char cls) {
  // VDOEUR fills in the row it is given, so the caller's row is protected by a copy.
  std::string copy = row;
  VDOEUR(copy);
  const bool euro = char_at(firm_status(), 365) == 'E';
  double amount = val(mid(copy, euro ? 94 : 47, 10));
  const char side = char_at(causal_entry(static_cast<int>(val(mid(copy, 19, 3)))), 7);
  if ((cls == '1' && side == '1') || (cls == '7' && side == '2')) amount = -amount;
  return amount;
}

// --- VDOCR --------------------------------------------------------------------------------------

double VDOCR(std::string& m) {
  SharedState& S = state();
  // The quiet request arrives in SE and must be read before SE is cleared.
  const bool quiet = S.SE == -2;
  S.SE = 0;
  const std::string firm = firm_status();
  double credit = STE(mid(firm, 339, 12), 2);
  if (credit < 0) credit = 0;
  const char mode = char_at(m, 3);
  m = left(m, 2);
  // m may be overwritten with the list, so the month is kept apart for the tests that follow,
  // including the one after a failure.
  const std::string month = m;

  double used = 0, offset = 0, result = 0;
  int channel = 0;
  try {
    for (int attempt = 0;; ++attempt) {
      // Both totals restart on each attempt; otherwise rows added before a stale one was met would
      // count twice after the rebuild.
      used = offset = 0;
      channel = open_cache();
      if (dosfile::lof(channel) == 0) build_cache(channel, quiet);
      std::string list, rec;
      for (long r = 1, n = dosfile::records(channel); r <= n; ++r) {
        dosfile::get(channel, r, rec);
        list += rec;
      }
      dosfile::close(channel);
      // Zero tells the handler below that no channel is left to close.
      channel = 0;
      // The list is returned as stored, with its trailing zeros and without checking that the rows
      // still qualify.
      if (val(month) == 0) {
        m = list;
        result = credit;
        break;
      }
      bool stale = false;
      std::string row;
      for (long at = 1; at + 1 <= static_cast<long>(list.size()); at += 2) {
        // Going through uint16_t restores row numbers above 32,767: row 40,000 is stored as
        // -25,536 and read back as 40,000.
        const long n = static_cast<uint16_t>(cvi(mid(list, at, 2)));
        if (n == 0) break;
        dosfile::get(1, n, row);
        const char cls = credit_use_class(row);
        // This test comes before the month filter, so a stale row of a later month also forces a
        // rebuild.
        if (!cls) {
          stale = true;
          break;
        }
        // Rows are skipped rather than ending the loop, so the journal need not be in month order.
        // Two-digit months compare correctly as text.
        if (mid(row, 17, 2) > month) continue;
        (cls == '1' ? used : offset) += credit_use_amount(row, cls);
      }
      if (stale) {
        if (attempt > 0) fail(110);
        // With the file gone, the next attempt's open makes an empty one and the list is built
        // afresh.
        dosfile::kill(cache_name());
        continue;
      }
      // Offsets of other taxes are totalled apart and do not reduce the credit left.
      result = mode == '1' ? used : mode == '2' ? offset : credit - used;
      break;
    }
  } catch (const ProcedureFailure& f) {
    S.SE = f.status;
  } catch (const platform::RuntimeError& e) {
    if (channel != 0 && dosfile::is_open(channel)) dosfile::close(channel);
    S.SE = e.code;
  }
  if (S.SE != 0) {
    // The message and the wait may change SE, so the error is restored for the caller afterwards.
    const int se = S.SE;
    S.MSG = "*Calcolo Credito residuo non riuscito Err=" + str(se);
    WTKED100();
    WTKWAIT(2);
    S.SE = se;
    // For a month of value 0 the result stays 0 after a failure.
    if (val(month) != 0) result = mode == '1' ? used : mode == '2' ? offset : credit - used;
  }
  if (char_at(firm, 365) == 'E' && char_at(firm, 362) != 'E' && result == 1) result = 0;
  return result;
}

}  // namespace vardo
