// WTKED061: the scrolling progress window of the customer/supplier list.
//
// A window of text lines shown at a screen position, framed by a box of the
// message archive. Each line is a sequence of coloured pieces
// "@@" + column + foreground + background + text (two digits each, the last
// two digits of the value + 100); when the window is full the oldest line
// scrolls away. The window's state lasts for the program run; its colours
// are those of the very first piece ever added, also after a reopening.
#pragma once
#include <string>

namespace vardo {

// WTKED061(a, b, c, d, t), all by reference:
//   a above 0  open: shows archive message a (a window already open first
//              clears the message line's box through WTKED100); top row := b,
//              line capacity := c, left column := d; lines emptied, width 0,
//              current line 0. t is not used.
//   a 0 or below  a piece: current line := current line - a (-1 a new line,
//              0 the same line); foreground b, background c, column d (0 the
//              left column), text t; every line 1..capacity is redrawn.
void WTKED061(int& a, int& b, int& c, int& d, std::string& t);

}  // namespace vardo
