/*
 * Finds the rows file by comparing its resolved DOS name with those of the open channels, and
 * opens it only when that search fails, so repeated calls share one channel and no channel number
 * is remembered here.
 */
#include "programs/printmgr/invrows.hpp"

#include <cstdint>

#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kFirstChannel = 12;  // above the channels kept across a program switch
constexpr int16_t kOpenMode = 120;
constexpr int16_t kRecordLength = 80;
constexpr int kMadeByTheOpen = 102;  // WTKED004: the random file did not exist and was made

}  // namespace

std::string inventory_rows_name() {
  const auto& S = state();
  return S.FIRMDIR + "VARDOTNR" + (S.YEAREXT.empty() ? std::string(".") : S.YEAREXT);
}

int inventory_rows_open_channel() {
  const std::string dos = platform::dospath::resolve(inventory_rows_name()).dos;
  for (int ch = kFirstChannel; ch <= dosfile::kMaxChannel; ++ch)
    if (dosfile::is_open(ch) && dosfile::name(ch) == dos) return ch;
  return 0;
}

int inventory_rows_channel() {
  if (const int ch = inventory_rows_open_channel()) return ch;
  int16_t ch = kFirstChannel;
  while (ch < dosfile::kMaxChannel && dosfile::is_open(ch)) ++ch;
  // The loop stops at kMaxChannel without testing it, so a channel still open here means that none
  // is free.
  if (dosfile::is_open(ch)) throw platform::RuntimeError(platform::rterr::kTooManyFiles, "open", inventory_rows_name());
  std::string name = inventory_rows_name();
  int16_t mode = kOpenMode, reclen = kRecordLength;
  auto& S = state();
  WTKED004(name, mode, ch, reclen);
  // Code 102 still leaves a usable, new file; uncleared, it would be thrown as an error by the
  // next test.
  if (S.SE == kMadeByTheOpen) S.SE = 0;
  if (S.SE != 0) throw platform::RuntimeError(S.SE, "open", name);
  return ch;
}

}  // namespace vardo
