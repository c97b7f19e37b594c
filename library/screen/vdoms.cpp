// Sections: the counters in CA; the group lists; the four requests; VDOMS.
#include "library/screen/vdoms.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked023.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- the counters in CA ------------------------------------------------------------------

constexpr long kMonthAt = 311;
constexpr long kFirstSlot = 472;
constexpr long kSlots = 9;
constexpr long kSlotLen = 5;
constexpr long kRecord = 80;
constexpr int kF10 = 10;

long slot_at(long k) { return kFirstSlot + kRecord * k; }
long counter_at(int g) { return kRecord * g + 391; }

// Whether CA holds record `rec`, where the fields lie. The parameter file's
// last record is read without its trailing blanks, so a record that CA has
// begun is padded to its end first; a CA that has not reached the record (not
// read yet, or a short file) is left alone.
bool reach(long rec) {
  auto& CA = state().CA;
  const long size = static_cast<long>(CA.size());
  if (size <= (rec - 1) * kRecord) return false;
  if (size < rec * kRecord) CA += space(rec * kRecord - size);
  return true;
}
constexpr long kCounterRecord = 14;  // the last record of counters and slots
constexpr long kMonthRecord = 4;

bool is_number(const std::string& s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void save() {
  lib().WMODE = 1;
  WTKED023(state().CA);
}

void show(const std::string& code) {
  state().MSG = code;
  WTKED100();
}

// --- the group lists -----------------------------------------------------------------------

// The list of group g: the four-digit numbers of its "##" records, in order.
// A missing archive has no lists (it is never made here).
std::string group_list(int g) {
  constexpr int kMsgRecord = 82;
  std::string list;
  if (!platform::dospath::file_exists("VARDOMSG")) return list;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, "VARDOMSG", dosfile::Mode::Random, kMsgRecord, dosfile::Access::Read, dosfile::Share::DenyNone);
  guard.own(ch);
  const long last = dosfile::records(ch);
  std::string rec;
  for (long r = 18; r <= last; ++r) {
    dosfile::get(ch, r, rec);
    if (left(rec, 2) != "##") break;
    if (val(mid(rec, 3, 2)) == g) list += rtrim(mid(rec, 5, 76));
  }
  guard.close();
  return list;
}

// --- the four requests -----------------------------------------------------------------------

void message_limit(int n, int m) {
  auto& CA = state().CA;
  if (!reach(kCounterRecord)) return;
  for (long end : {717L, 797L})
    if (char_at(CA, end) != ' ') mid_assign(CA, end - 6, space(7));

  const std::string code = right("0000" + std::to_string(n), 4);
  const char limit = std::to_string(m).back();
  long at = 0;
  std::string old;  // the slot as the call found it
  for (long k = 0; k < kSlots && !at; ++k) {
    const long p = slot_at(k);
    const std::string slot = mid(CA, p, kSlotLen);
    if (slot[0] == ' ' && m != 0) {
      mid_assign(CA, p, code + "0");  // claimed
      at = p;
    } else if (left(slot, 4) == code) {
      at = p;
    }
    if (at) old = slot;
  }
  if (!at) return;

  std::string slot = mid(CA, at, kSlotLen);
  // States compare in character order (code page 437 bytes, unsigned).
  unsigned char s = static_cast<unsigned char>(slot[4]);
  bool due = false;
  if (s < static_cast<unsigned char>(limit)) {
    due = true;
    s = static_cast<unsigned char>(s + 1);
    if (s == static_cast<unsigned char>(limit)) s = ':';
  } else if (s >= '0' && s <= '9') {
    s = ':';
  }
  slot[4] = static_cast<char>(s);
  if (m == 0) slot = space(kSlotLen);
  if (m < 0 && slot[4] == ':') slot[4] = '<';
  if (slot == old) return;
  mid_assign(CA, at, slot);
  save();
  if (due) show(code);
}

void group_notice(int n, int& m) {
  auto& CA = state().CA;
  const int g = n % 10;
  const int d = n < 20 ? 1 : n / 10;
  if (g == 0 || !reach(kCounterRecord)) return;
  // m := m * d, kept inside the int's range.
  m = static_cast<int>(std::clamp<long long>(static_cast<long long>(m) * d, INT_MIN, INT_MAX));
  const long at = counter_at(g);
  const char before = char_at(CA, at);
  if (m <= 0) {
    if (before == '0') return;
    mid_assign(CA, at, "0");
    save();
    return;
  }
  const std::string list = group_list(g);
  const int c = before == ' ' ? '0' : static_cast<unsigned char>(before);
  const long index = (c - 48) / m + 1;
  if (index < 1 || 4 * index > static_cast<long>(list.size())) return;
  const std::string code = mid(list, 4 * index - 3, 4);
  if (!is_number(code)) return;
  const int next = std::min(c + 1, 255);
  mid_assign(CA, at, std::string(1, static_cast<char>(next)));
  if (next != static_cast<unsigned char>(before)) save();
  if ((next - 48) % d == 0) show(code);
}

void monthly_notice() {
  auto& CA = state().CA;
  if (!reach(kMonthRecord)) return;
  const int month = platform::bios::now().month;
  const char c = static_cast<char>(48 + month);
  if (char_at(CA, kMonthAt) == c) return;
  mid_assign(CA, kMonthAt, std::string(1, c));
  save();
  static const char* const kByMonth[] = {"1749", "1816", "1757"};
  show(kByMonth[month % 3]);
}

void review() {
  auto& S = state();
  const long last = std::min<long>(slot_at(kSlots - 1), static_cast<long>(S.CA.size()) - 4);
  for (long p = kFirstSlot; p <= last; ++p) {
    const std::string code = mid(S.CA, p, 4);
    if (code > "0000" && is_number(code) && char_at(S.CA, p + 4) == '<') {
      show(code);
      if (S.KEY != kF10) break;
    }
  }
  S.KEY = 0;
}

}  // namespace

// --- VDOMS -----------------------------------------------------------------------------------

void VDOMS(int& n, int& m) {
  auto& S = state();
  const int se = S.SE;
  if (n != 0 && S.KEY == kF10) n = -2;
  if (n >= 100 && n <= 9999)
    message_limit(n, m);
  else if (n >= 1 && n <= 99)
    group_notice(n, m);
  else if (n == -1)
    monthly_notice();
  else if (n == -2)
    review();
  S.SE = se;
}

}  // namespace vardo
