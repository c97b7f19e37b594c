// Adapting a colour pair to a monochrome display.
#pragma once

namespace vardo {

// fg 0-31 (16-31 blinking), bg 0-15, both in and out. A pair outside those
// ranges becomes 7 on 0. Otherwise dark foregrounds (0, 8) become 0, normal
// ones (1-7) 7 and bright ones (9-15) 15, on 0 when the background is 0 or 8
// and on 7 otherwise, except that dark and normal foregrounds on a light
// background turn to 0 on 7. A blinking foreground stays blinking.
void WTKED015(int& fg, int& bg);

}  // namespace vardo
