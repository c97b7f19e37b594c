/*
 * Translates a viewer window into groups of four numbers that WTKMOUSE paints in order onto its
 * hot-spot map. Later groups overwrite earlier ones, so their sequence matters. KEY carries the
 * command and WKEY the list; with on at 0 the saved list is restored instead.
 */
#include "library/input/wtkedmou.hpp"

#include <algorithm>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtkmouse.hpp"

namespace vardo {
namespace {

void add(std::string& list, int a, int b, int c, int d) {
  for (int v : {a, b, c, d}) list += mki(static_cast<int16_t>(v));
}

// A two-digit field of the descriptor, or its default when the field is absent.
int field(const std::string& desc, long at, int fallback) {
  std::string t = mid(desc, at, 2);
  return t.size() == 2 ? static_cast<int>(val(t)) : fallback;
}

}  // namespace

void WTKEDMOU(int& on) {
  auto& S = state();
  auto& L = lib();
  const int saved_key = S.KEY;
  if (on == 0) {
    S.KEY = -30000;
    WTKMOUSE();
    S.KEY = saved_key;
    return;
  }
  const std::string& req = L.WLINE;
  const long hash = instr(req, "#");
  const std::string desc = hash ? mid(req, hash + 1) : std::string();
  // Defaults as the viewer takes them: the window 1,1 - 24,80.
  const int top = std::clamp(field(desc, 3, 1), 1, 25);
  const int left_col = std::clamp(field(desc, 5, 1), 1, 80);
  const int bottom = std::clamp(field(desc, 7, 24), top, 25);
  const int right_col = std::clamp(field(desc, 9, 80), left_col, 80);

  std::string list;
  // The first group is a rectangle set to 0, which wipes the leave codes WTKMOUSE puts on rows
  // 1-24 beforehand.
  add(list, 1, 1, 25, 80);
  if (top > 1) {
    add(list, 1, top - 1, 0, 0);
    add(list, 1, 1, 80, 5);
  }
  const int height = bottom - top + 1;
  // A repeat count affects only groups after it on the same row: corners 5,10 and 20,70 give 16
  // rows with code 5 on columns 1-9 and 71-80.
  if (left_col > 1) {
    add(list, top, height, 0, 0);
    add(list, top, 1, left_col - 1, 5);
    if (right_col < 80) add(list, top, right_col + 1, 80, 5);
  } else if (right_col < 80) {
    add(list, top, right_col + 1, 80, 5);  // top row only
    add(list, top, height, 0, 0);
  } else {
    add(list, top, height, 0, 0);
  }
  add(list, top, left_col, right_col, 0);
  if (bottom < 24) {
    add(list, bottom + 1, 25 - bottom, 0, 0);
    add(list, bottom + 1, 1, 80, 5);
  }
  // The longest ending is tested first because "@@@" also ends in "@@" and "@".
  if (right(req, 3) == "@@@") {
    add(list, bottom, right_col - 28, right_col - 15, -1);
    add(list, bottom, right_col - 13, right_col - 2, 11);
  } else if (right(req, 2) == "@@") {
    add(list, bottom, right_col - 13, right_col - 2, 11);
  } else if (right(req, 1) == "@") {
    add(list, bottom, right_col - 13, right_col - 2, -1);
  }
  // A group with row 0 ends the list.
  list += std::string(8, '\0');

  L.WKEY = list;
  S.KEY = on < -30000 ? on : -30999;
  WTKMOUSE();
  S.KEY = saved_key;
}

}  // namespace vardo
