/*
 * Reads the member list of a group in two passes and writes it into the page headings. The passes
 * share g_members: the first fills it, and the second takes its channel and the form of each entry
 * from it, so the counting must come first. Each pass closes the file it opened, and a failed open
 * clears S.SE so that printing continues.
 */
#include "programs/frame/groupmembers.hpp"

#include <cstdint>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"

namespace vardo::frame {

// Less the start column, 46 gives 45 characters from column 1 and 21 from column 25.
const MemberLayout kPlainMembers{46, false};
const MemberLayout kStatementMembers{50, true};

namespace {

namespace dosfile = platform::dosfile;

GroupMembers g_members;
ModuleReset reset_members{"group members", [] { g_members = {}; }};

// Opens VARDOFBA shared for input on `channel` (0: a free one, written back).
// False when the open failed, with nothing left open.
bool open_members(int& channel) {
  SharedState& S = state();
  std::string name = S.FIRMDIR + "VARDOFBA";
  int16_t mode = 59, ch = static_cast<int16_t>(channel), len = 1048;
  WTKED004(name, mode, ch, len);
  channel = ch;
  if (S.SE == 0) return true;
  if (ch > 0 && dosfile::is_open(ch)) dosfile::close(ch);
  S.SE = 0;  // the print goes on with the heading as it stands
  return false;
}

}  // namespace

GroupMembers& group_members() { return g_members; }

const GroupMembers& count_group_members(bool collective) {
  SharedState& S = state();
  g_members = {};
  if (!collective || !platform::dospath::file_exists(S.FIRMDIR + "VARDOFBA")) return g_members;
  if (!open_members(g_members.channel)) return g_members;
  std::string prev;
  while (!dosfile::eof(g_members.channel)) {
    ++g_members.count;
    const std::string key = pad(mid(dosfile::line_input(g_members.channel), 9, 7), 7);
    // Keys are padded to 7 characters, so prev is empty only before the first line.
    if (!prev.empty() && prev != key) g_members.differ = true;
    prev = key;
  }
  dosfile::close(g_members.channel);
  return g_members;
}

void place_group_members(const std::array<std::string*, 3>& lines, const MemberLayout& layout) {
  // A copy, because open_members writes the channel back and g_members must keep the first pass's
  // number.
  int ch = g_members.channel;
  if (!open_members(ch)) return;
  size_t row = 0;
  long start = 1;
  for (int i = 0; i < 6; ++i) {
    if (++row == 4) {
      row = 1;
      start = 25;
    }
    std::string entry;
    if (dosfile::eof(ch)) {
      // With two members, row 3 still gets an empty entry, and the loop ends at the fourth.
      if (start != 1) break;  // an empty entry blanks a first-column row; the second column stops
    } else {
      entry = dosfile::line_input(ch);
      if (g_members.count > 3) entry = "-" + mid(entry, 9);
    }
    if (start != 1) entry = left(entry, 25);
    if (static_cast<long>(entry.size()) < layout.pad_base - start) entry = pad(entry, layout.pad_base - start);
    if (layout.trim_entry) entry = rtrim(entry);
    std::string& line = *lines[row - 1];
    mid_assign(line, start, entry);
    // A first-column entry can run past column 24, so this blank keeps the two names apart.
    if (start != 1) mid_assign(line, 24, " ");
  }
  dosfile::close(ch);
}

}  // namespace vardo::frame
