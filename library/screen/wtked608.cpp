/*
 * Saves screen rectangles as characters plus colour runs and repaints them in reverse order. A
 * positive r1 copies the cells from the screen model into a new level of g_stack; zero repaints
 * the top level through print_at, drops it and hands back the corners of the one beneath. A
 * negative r1 does nothing. Callers share the one stack, so each pop must match the latest push.
 */
#include "library/screen/wtked608.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "library/core/resets.hpp"
#include "library/screen/screentext.hpp"
#include "platform/bios.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

constexpr int kLevels = 4;
constexpr size_t kMaxRuns = 700;

struct Run {
  int length = 0;
  uint8_t attr = 0;
};

struct Level {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  std::string text;       // the characters, row by row
  std::vector<Run> runs;  // colour runs in screen order; none longer than a row
};

// Storage is taken at the first push and given back with the last pop.
std::vector<Level> g_stack;

ModuleReset reset_stack{"WTKED608", [] { std::vector<Level>().swap(g_stack); }};

void push(int r1, int c1, int r2, int c2) {
  if (static_cast<int>(g_stack.size()) >= kLevels) return;
  Level& lv = g_stack.emplace_back();
  lv.r1 = r1;
  lv.c1 = c1;
  lv.r2 = r2;
  lv.c2 = c2;
  const auto& s = platform::screen();
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) {
      platform::Cell cell = s.get(r, c);
      // The first cell of a row opens a run even when the colour is unchanged; pop depends on this
      // to find the row ends. The column test comes first because runs is still empty at the first
      // cell.
      if (c == c1 || cell.attr != lv.runs.back().attr) {
        if (lv.runs.size() == kMaxRuns) {
          print_at(1, 31, "*Tabella WTKED608 insufficiente!", 15, 0);
          platform::bios::beep();
          return;
        }
        lv.runs.push_back({0, cell.attr});
      }
      lv.text += static_cast<char>(cell.ch);
      ++lv.runs.back().length;
    }
  }
}

void pop(int& r1, int& c1, int& r2, int& c2) {
  r1 = c1 = r2 = c2 = 0;
  if (g_stack.empty()) return;
  const Level& lv = g_stack.back();
  int row = lv.r1, col = lv.c1;
  size_t at = 0;
  for (const Run& run : lv.runs) {
    int fg = 0, bg = 0;
    attribute_colours(run.attr, fg, bg);
    print_at(row, col, std::string_view(lv.text).substr(at, static_cast<size_t>(run.length)), fg, bg);
    at += static_cast<size_t>(run.length);
    col += run.length;
    // With columns 10-14 and runs of 3 and 2, col goes 10, 13, 15; 15 is past 14, so the next run
    // starts at column 10 one row lower.
    if (col > lv.c2) {
      col = lv.c1;
      ++row;
    }
  }
  // Ends the life of lv, so the repaint must be finished here.
  g_stack.pop_back();
  if (g_stack.empty()) {
    std::vector<Level>().swap(g_stack);
    return;
  }
  const Level& top = g_stack.back();
  r1 = top.r1;
  c1 = top.c1;
  r2 = top.r2;
  c2 = top.c2;
}

}  // namespace

void WTKED608(int& r1, int& c1, int& r2, int& c2) {
  if (r1 > 0)
    push(r1, c1, r2, c2);
  else if (r1 == 0)
    pop(r1, c1, r2, c2);
}

int screen_stack_depth() { return static_cast<int>(g_stack.size()); }

int screen_stack_runs() { return g_stack.empty() ? 0 : static_cast<int>(g_stack.back().runs.size()); }

}  // namespace vardo
