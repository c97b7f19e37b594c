// Text output in the suite's colour pairs, as LOCATE row, col: COLOR fg, bg:
// PRINT text; does it. A colour pair is a foreground 0-31 (16 and above =
// the same colour 0-15 blinking) and a background 0-15; the display adapter
// keeps three background bits, so backgrounds 8-15 show as 0-7.
#pragma once
#include <cstdint>
#include <string_view>

namespace vardo {

// The screen attribute byte of a colour pair: bits 0-3 foreground, bits 4-6
// background, bit 7 blink.
uint8_t colour_attribute(int fg, int bg);

// The colour pair that prints a given attribute byte again (the inverse of
// colour_attribute): foreground = attr MOD 16, + 16 when blinking;
// background = (attr MOD 128) \ 16.
void attribute_colours(uint8_t attr, int& fg, int& bg);

// Prints code page 437 text at row, col (1-based) in fg on bg. Cells past
// column 80 are not written (no wrap, no scroll). The cursor is left after the
// text, on column 80 at most.
void print_at(int row, int col, std::string_view text, int fg, int bg);

}  // namespace vardo
