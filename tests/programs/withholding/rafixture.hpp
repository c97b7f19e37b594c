// VARDO37's world for its tests: the frame's fixture (the demo firm opened by
// the menu stand-in, the print's parameter record, channel 10), journal rows
// written as a fixture journal on file 1, and a run of the program that keeps
// its state and the frame's as they were at the hand-over.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/frame/frame.hpp"
#include "programs/withholding/vardo37.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo::test {

// Causal entries (the first 13 characters) by what VARDO37 reads of them.
inline std::string causal(char type, char vat = '0', char c8 = '3', char c9 = '3') {
  std::string e(13, ' ');
  e[2] = type;
  e[5] = vat;
  e[7] = c8;
  e[8] = c9;
  return e;
}

// A journal row of firm 3: registration DDMM, causal, the 7-digit document
// field, document date, register (month of competence), debit and credit.
struct JRow {
  std::string date, causal, doc, docdate, reg, debit, credit, desc = "";
  char state = ' ';
  char kind = 'F';
  std::string amount = "0000010000";  // Euro cents (94-103)
  std::string vat = "";               // Euro cents of VAT (104-113)
  std::string rate = "";              // the VAT rate code (57-58)
  std::string image() const {
    std::string r(128, ' ');
    r[0] = kind;
    r[1] = state;
    mid_assign(r, 3, "000003");
    mid_assign(r, 9, "010101");
    mid_assign(r, 15, pad(date, 4));
    mid_assign(r, 19, pad(causal, 3));
    mid_assign(r, 22, pad(doc, 7));
    mid_assign(r, 29, pad(docdate, 6));
    mid_assign(r, 35, pad(reg, 2));
    mid_assign(r, 37, pad(debit, 5));
    mid_assign(r, 42, pad(credit, 5));
    mid_assign(r, 94, right("0000000000" + amount, 10));
    if (!vat.empty()) mid_assign(r, 104, right("0000000000" + vat, 10));
    if (!rate.empty()) mid_assign(r, 57, pad(rate, 2));
    mid_assign(r, 68, pad(desc, 26));
    return r;
  }
};

class Withholding : public FrameTest {
 public:
  // The current or past year of firm 3 as the menu opens it.
  void firm3(bool current = true) {
    reset_all();
    script("");
    open_firm(firm_year("000003", current));
    state().MSGROW = 1;
    state().MSGCOL = 33;
  }
  // File 1 on a fixture journal of these rows (an end row after them).
  void journal(const std::vector<JRow>& rows, const std::string& dos = "C:\\VARDO\\TESTJRN") {
    std::string bytes;
    for (const JRow& r : rows) bytes += r.image();
    bytes += std::string(128, '\0');
    put_file(host(dos), bytes);
    platform::dosfile::close(1);
    platform::dosfile::open(1, dos, platform::dosfile::Mode::Random, 128);
  }
  // The options of a VARDO37 print: period, payee range, the option digit,
  // the Euro letter, the alignment letter, the destination.
  static std::string options(const std::string& from = "010126", const std::string& to = "311226",
                             const std::string& first = "70000", const std::string& last = "79999",
                             char digit = '1', char dest = 'Z', char euro = 'E', char align = ' ') {
    std::string t = from + "000000%2," + to + "000000%3," + first + "%5,,,,,," + last + "%6,";
    t += euro;
    t += ",,,,,,,,,,";
    t += digit;
    t += ",,,,,,,,,,";
    t += align;
    t += ",66%r,1,,,%4,";
    t += euro;
    t += ",LPT1   %n,";
    t += dest;
    t += "%s";
    return t;
  }
  // Runs the print of `letter` on the firm opened, its output on a printer
  // port into OUT.TXT (its prompts answered), and returns what it printed,
  // the end byte taken off.
  std::string print_out(char letter, char digit = '1', char euro = 'E', char align = 'A',
                        const std::string& from = "010126") {
    parameters(3700 + (letter - 'P') + 1, options(from, "311226", "70000", "79999", digit, 'Z', euro, align));
    open_output();
    request(letter);
    prompts(8);
    run37();
    std::string out = slurp(host("C:\\VARDO\\OUT.TXT"));
    if (!out.empty() && out.back() == '\x1a') out.pop_back();
    return out;
  }
  // Runs VARDO37 to its hand-over; `ran` and `frame_at_end` keep the state.
  void run37() {
    run(37, [this] {
      try {
        VARDO37();
      } catch (const ProgramSwitch&) {
        ran = ra();
        frame_at_end = frame::frame();
        p4 = lib().P4;
        throw;
      }
    });
  }
  void request(char letter) { state().FIRM[1][240] = letter; }
  // Enter for up to n prompts of the run (the printer test at the start of a
  // stage on a printer port, the form alignment of frame D), each due after
  // half a second of waiting.
  void prompts(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += " Wait 0.5 Enter";
    script(keys);
  }
  // The print's parameter record, over as many 80-character records of CA as it takes.
  void parameters(int code, const std::string& text) {
    add_print_parameters(code, text);
  }

  RaState ran;
  frame::FrameState frame_at_end;
  std::string p4;
};

}  // namespace vardo::test
