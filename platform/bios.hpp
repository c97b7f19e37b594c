// The PC's low memory, clock and speaker as the system reads them.
//
// Low memory is a byte array addressed linearly (segment * 16 + offset). The
// keyboard ring, the equipment byte and the mouse vector live in it at their
// BIOS addresses, so a program that pokes the keyboard head (head := tail
// empties the type-ahead) does exactly what it did on the PC.
//
// The clock is either the real local time or a simulated one (tests and the
// headless back end), which only moves when advance() is called.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::bios {

constexpr uint32_t kMouseVector = 0x00CC;   // interrupt 33h vector: offset, segment
constexpr uint32_t kEquipment = 0x0410;     // equipment word
constexpr uint32_t kShiftFlags = 0x0417;    // keyboard shift flags
constexpr uint32_t kKbdHead = 0x041A;       // keyboard ring head (offset from 0x400)
constexpr uint32_t kKbdTail = 0x041C;       // keyboard ring tail (offset from 0x400)
constexpr uint32_t kKbdStart = 0x041E;      // first word of the ring
constexpr uint32_t kKbdEnd = 0x043E;        // one past the last word of the ring
constexpr uint32_t kTicks = 0x046C;         // timer ticks since midnight (4 bytes)
constexpr uint32_t kLowMemSize = 0x0500;
// Where the mouse vector points when a driver is present: a byte that is not IRET.
constexpr uint32_t kMouseDriver = 0xC8000;
constexpr uint8_t kIret = 0xCF;

constexpr double kTicksPerSecond = 1193180.0 / 65536.0;  // 18.2 a second

inline uint32_t linear(uint16_t segment, uint16_t offset) {
  return static_cast<uint32_t>(segment) * 16u + offset;
}

// Puts low memory back to its power-on contents (colour adapter, empty keyboard
// ring, mouse vector as the mouse model says) and the clock to the real time.
void reset();

uint8_t peek(uint32_t address);
void poke(uint32_t address, uint8_t value);
uint16_t peek_word(uint32_t address);
void poke_word(uint32_t address, uint16_t value);

// Colour (false) or monochrome (true) adapter in the equipment byte.
void set_monochrome(bool mono);

// --- clock ---------------------------------------------------------------
struct DateTime {
  int year, month, day;
  double seconds;  // since midnight
};
// Switches to a simulated clock starting at the given moment.
void set_simulated_clock(int year, int month, int day, double secondsSinceMidnight);
void set_real_clock();
bool clock_is_simulated();
// Moves a simulated clock forward (across midnight into the next day); no effect on the real clock.
void advance_clock(double seconds);
DateTime now();
// BASIC's TIMER: seconds since midnight at the resolution of the tick counter.
double timer();
// BASIC's DATE$ ("MM-DD-YYYY") and TIME$ ("HH:MM:SS").
std::string date_text();
std::string time_text();
uint32_t ticks();

// --- speaker -------------------------------------------------------------
struct Tone {
  double frequency;  // Hz; 0 for the plain beep
  double seconds;
};
void sound(double frequency, double seconds);
void beep();
// Tones since the last reset, for tests.
const std::vector<Tone>& tones();

}  // namespace platform::bios
