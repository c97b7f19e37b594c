/*
 * Moves input from the installed back end into the PC model. Each wait or peek flushes the screen,
 * polls for events and hands them to deliver(), which queues keys for the BIOS ring and passes
 * mouse events to the mouse model. Clicks also set a flag that take_click() reads and clears.
 * Under a simulated clock, polling is what makes time pass.
 */
#include "platform/console.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/bios.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace platform {
namespace {

std::unique_ptr<Backend> g_backend = std::make_unique<Backend>();
// Keys that arrived while the ring was full wait here, in order.
std::deque<BiosKey> g_pending;
bool g_clicked = false;

// Simulated time that one peek costs, so that loops polling the clock while
// peeking at the keyboard see time pass under a simulated clock.
constexpr double kPeekCost = 0.0001;

bool deliver(std::vector<InputEvent>& events) {
  bool any = false;
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        // Keys join the queue even when the ring has room, so a new key cannot overtake one still
        // waiting.
        g_pending.push_back(e.key);
        any = true;
        break;
      case InputEvent::Kind::Click:
        mouse::click(e.row, e.col, e.buttons ? e.buttons : 1);
        g_clicked = true;
        any = true;
        break;
      case InputEvent::Kind::MouseMove:
        mouse::move_to(e.row, e.col);
        break;
      case InputEvent::Kind::Buttons:
        mouse::move_to(e.row, e.col);
        mouse::set_buttons(e.buttons);
        // A release updates the mouse model but does not count as a click or as input.
        if (e.buttons) g_clicked = any = true;
        break;
    }
  }
  events.clear();
  while (!g_pending.empty() && keyboard::push(g_pending.front())) g_pending.pop_front();
  return any;
}

}  // namespace

void Backend::poll(double timeout, std::vector<InputEvent>&) {
  if (timeout <= 0) return;
  if (bios::clock_is_simulated())
    bios::advance_clock(std::max(timeout, kClockUnit));
  else
    std::this_thread::sleep_for(std::chrono::duration<double>(timeout));
}

Backend& backend() { return *g_backend; }

std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> b) {
  auto old = std::move(g_backend);
  // The pointer is never left null, because backend() dereferences it unchecked.
  g_backend = b ? std::move(b) : std::make_unique<Backend>();
  return old;
}

bool peek_input() {
  std::vector<InputEvent> ev;
  g_backend->flush(screen());
  g_backend->poll(0, ev);
  bios::advance_clock(kPeekCost);
  deliver(ev);
  return !keyboard::empty();
}

bool wait_input(double seconds) {
  // After a wait the file channels see what other workstations wrote meanwhile.
  if (seconds > 0) dosfile::sync_view();
  std::vector<InputEvent> ev;
  g_backend->flush(screen());
  // Noted before polling, so a key already in the ring turns the wait into a mere look for more
  // input.
  bool already = !keyboard::empty();
  g_backend->poll(already ? 0 : seconds, ev);
  if (seconds <= 0) bios::advance_clock(kPeekCost);
  bool any = deliver(ev);
  return already || any || !keyboard::empty();
}

void pass_time(double seconds) {
  dosfile::sync_view();
  const bios::DateTime start = bios::now();
  auto elapsed = [&start] {
    bios::DateTime n = bios::now();
    bool next_day = n.year != start.year || n.month != start.month || n.day != start.day;
    // Across midnight the seconds drop: from 86390 to 5 gives 5 - 86390 + 86400 = 15. One midnight
    // is allowed for.
    return n.seconds - start.seconds + (next_day ? 86400.0 : 0.0);
  };
  for (;;) {
    double left = seconds - elapsed();
    // The loop is needed because poll() may return early on input; a remainder below the clock's
    // least step counts as done.
    if (left < kClockUnit) return;
    std::vector<InputEvent> ev;
    g_backend->flush(screen());
    g_backend->poll(left, ev);
    deliver(ev);
  }
}

bool take_click() {
  bool c = g_clicked;
  g_clicked = false;
  return c;
}

void reset_console() {
  g_pending.clear();
  g_clicked = false;
}

}  // namespace platform
