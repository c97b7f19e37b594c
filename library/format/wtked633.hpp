// WTKED633, the picture formatter: lays a value text into a field of given
// width under a picture mask, in one of several modes.
//
// The parameter array p (elements 1-5, element 0 unused):
//   p[1] in: the value text      out: the value as the mode normalised it
//   p[2] in: the fill; its length is the field width, its characters the
//            background (blanks, or "_" for entry fields)
//   p[3] in: the mask (may be empty)   out: the mask used (the default chosen
//            for an empty mask, or the mask cut to the field width), left as it
//            was when it is the used mask followed by "_"
//   p[5] out: the formatted field, always as long as p[2]
//
// Mode: tens digit t, units digit u.
//   0       the value left-aligned in the field
//   10, 20  text modes ("X" masks; 20 also cleans the characters)
//   t 0-2 with u 1-9, and t 9 with u 1-9: the result is the fill (91-99 still
//           normalise p[1])
//   3x      the number's text right-aligned      4x  the same zero-padded
//   5x, 7x, 8x  a number under the mask          6x  the same, a DDMMYY date
//           first widened to a four-digit year
//   90      fiscal code / VAT number display
// An empty mask takes a default chosen by u (by t when u is 0 and t is 5-8);
// with u 9 and an empty mask the result is the fill.
#pragma once
#include <array>
#include <string>

namespace vardo {

using PictureArgs = std::array<std::string, 6>;

void WTKED633(int mode, PictureArgs& p);

}  // namespace vardo
