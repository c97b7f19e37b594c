// Small steps that the accounting modules share around their files and the
// message line: an open through WTKED004 on a channel of its choice, a
// message shown for some seconds, and the folder and extension of a year.
#pragma once
#include <string>

namespace vardo::firmfiles {

// Opens `name` through WTKED004 with `mode` on `channel` (0 = the next free
// one, written back) with record length `reclen`. True when SE is 0 after it.
bool open(const std::string& name, int mode, int& channel, int reclen = 128);
// Closes the channel when it is open; never fails.
void close(int channel);

// Shows `text` on the message line and waits up to `seconds` (a key ends the
// wait early and stays in the buffer). SE and SHOWN are left as the message
// line leaves them.
void show(const std::string& text, double seconds);

// The text of the message line (row MSGROW from column MSGCOL to 80; row 1
// from column 33 while MSGROW is 0) and its printing back in 15 on 0.
std::string message_line_text();
void restore_message_line(const std::string& text);

// A pending Esc at the head of the keyboard buffer is taken: true.
bool take_esc();

}  // namespace vardo::firmfiles
