// The member firms of a group print in the page headings. The collective
// build writes the members into VARDOFBA in the firm folder, one line each:
// the firm code "nnn.nnn" (columns 1-7), a blank, the name from column 9.
//
//   count_group_members   first pass, while the heading is built: the number
//                         of members and whether they are different firms
//                         (columns 9-15 change somewhere in the file)
//   place_group_members   second pass, only when they differ: up to six
//                         members over heading lines 1-3, a column of three
//                         from column 1 and one from column 25; with more
//                         than three members each is "-" + its name
//
// Both passes open VARDOFBA shared for input; the first lets the library pick
// the channel, the second takes the same number. A missing file or a failed
// open leaves the heading as it was. The counts are program-lifetime state.
#pragma once
#include <array>
#include <string>

namespace vardo::frame {

struct GroupMembers {
  int count = 0;         // members read by the first pass
  bool differ = false;   // the members are different firms
  int channel = 0;       // the channel the first pass was given
};

// How a program lays an entry into its heading line.
struct MemberLayout {
  int pad_base;     // the entry is padded to pad_base - start column characters
  bool trim_entry;  // written without its trailing blanks (the line's text after it stays)
};

extern const MemberLayout kPlainMembers;      // 46, written padded
extern const MemberLayout kStatementMembers;  // 50, written trimmed

// The counts of the last first pass of this program.
GroupMembers& group_members();

// The first pass: nothing read when `collective` is off or VARDOFBA is missing.
const GroupMembers& count_group_members(bool collective);

// The second pass over `lines` (heading lines 1-3, overwritten in place).
void place_group_members(const std::array<std::string*, 3>& lines, const MemberLayout& layout);

}  // namespace vardo::frame
