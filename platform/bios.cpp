/*
 * Models PC low memory as a 0x500-byte array, with one mouse driver byte outside it, a clock and a
 * record of tones. Word access goes through byte access, so the special addresses behave alike in
 * both. now() picks the real local time or the simulated clock, and the tick count, timer and date
 * and time texts derive from it. The array starts as zeros, so reset() has to run before the
 * equipment byte and keyboard ring pointers hold their power-on values.
 */
#include "platform/bios.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/console.hpp"

namespace platform::bios {
namespace {

std::array<uint8_t, kLowMemSize> g_low{};
uint8_t g_mouse_driver_byte = kIret;

bool g_simulated = false;
// Simulated clock: days since 1970-01-01 plus seconds since midnight.
long g_sim_days = 0;
double g_sim_seconds = 0;

std::vector<Tone> g_tones;

// Counts years from March, so that a leap day ends its year and month lengths follow one formula.
// For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468
// gives day 0.
long days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void civil_from_days(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460 of an era, a 29 February, gives 1459
  // / 365 = 3; undivided by this correction it would fall into year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool in_ticks(uint32_t a) { return a >= kTicks && a < kTicks + 4; }

// Stores the count low byte first. A value poked into these four bytes lasts until one of them is
// next peeked.
void refresh_ticks() {
  uint32_t t = ticks();
  for (int i = 0; i < 4; ++i) g_low[kTicks + i] = static_cast<uint8_t>(t >> (8 * i));
}

}  // namespace

void reset() {
  g_low.fill(0);
  poke_word(kEquipment, 0x0027);  // diskette, coprocessor, 80x25 colour
  poke_word(kKbdHead, kKbdStart - 0x400);
  poke_word(kKbdTail, kKbdStart - 0x400);
  g_mouse_driver_byte = kIret;
  g_simulated = false;
  g_tones.clear();
}

uint8_t peek(uint32_t address) {
  if (address == kMouseDriver) return g_mouse_driver_byte;
  if (address >= kLowMemSize) return 0;
  if (in_ticks(address)) refresh_ticks();
  return g_low[address];
}

void poke(uint32_t address, uint8_t value) {
  if (address == kMouseDriver) {
    g_mouse_driver_byte = value;
    return;
  }
  if (address >= kLowMemSize) return;
  g_low[address] = value;
}

uint16_t peek_word(uint32_t address) {
  return static_cast<uint16_t>(peek(address) | (peek(address + 1) << 8));
}

void poke_word(uint32_t address, uint16_t value) {
  poke(address, static_cast<uint8_t>(value & 0xFF));
  poke(address + 1, static_cast<uint8_t>(value >> 8));
}

void set_monochrome(bool mono) {
  uint8_t e = peek(kEquipment);
  // Replaces bits 4 and 5 and keeps the rest: 0x27 becomes 0x37 for monochrome and 0x27 again for
  // colour.
  e = static_cast<uint8_t>((e & ~0x30) | (mono ? 0x30 : 0x20));
  poke(kEquipment, e);
}

void set_simulated_clock(int year, int month, int day, double secondsSinceMidnight) {
  g_simulated = true;
  g_sim_days = days_from_civil(year, month, day);
  g_sim_seconds = secondsSinceMidnight;
  // Carries whole days out of the start time: 90000 seconds becomes 3600 on the next day.
  advance_clock(0);
}

void set_real_clock() { g_simulated = false; }
bool clock_is_simulated() { return g_simulated; }

void advance_clock(double seconds) {
  if (!g_simulated || seconds < 0) return;
  g_sim_seconds += seconds;
  while (g_sim_seconds >= 86400.0) {
    g_sim_seconds -= 86400.0;
    ++g_sim_days;
  }
}

DateTime now() {
  DateTime dt{};
  if (g_simulated) {
    civil_from_days(g_sim_days, dt.year, dt.month, dt.day);
    dt.seconds = g_sim_seconds;
    return dt;
  }
  auto tp = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(tp);
  std::tm lt{};
  localtime_r(&t, &lt);
  double frac = std::chrono::duration<double>(tp.time_since_epoch()).count();
  frac -= std::floor(frac);
  dt.year = lt.tm_year + 1900;
  dt.month = lt.tm_mon + 1;
  dt.day = lt.tm_mday;
  dt.seconds = lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec + frac;
  return dt;
}

uint32_t ticks() { return static_cast<uint32_t>(now().seconds * kTicksPerSecond); }

// Ticks are whole numbers, so 1.0 second gives 18 ticks and reads back as about 0.989.
double timer() { return ticks() / kTicksPerSecond; }

std::string date_text() {
  DateTime d = now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

std::string time_text() {
  DateTime d = now();
  int s = static_cast<int>(d.seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

// Frequency and length go to the record; the back end is just told to beep.
void sound(double frequency, double seconds) {
  g_tones.push_back({frequency, seconds});
  backend().beep();
}

void beep() { sound(0, 0); }

const std::vector<Tone>& tones() { return g_tones; }

}  // namespace platform::bios
