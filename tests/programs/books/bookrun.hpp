// Program 31 started as the print manager leaves it, on a demo firm, for an
// options text: the output of the run and the firm record before it.
#pragma once
#include <functional>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked141.hpp"
#include "programs/books/books.hpp"
#include "programs/books/vardo31.hpp"
#include "tests/programs/frame/framefixture.hpp"

namespace vardo::test {

class BookRunTest : public FrameTest {
 protected:
  // Runs program 31 on `firm` for the options text and returns the output
  // (a printer; `dest` another destination letter). `change` may change the
  // firm record and the files once the menu opened the firm.
  std::string run_book(const std::string& firm, const std::string& opts,
                       const std::function<void(std::string&)>& change = nullptr, const std::string& keys = "",
                       char dest = 'Z') {
    if (past_year) {
      reset_all();
      script("");
      open_firm(firm_year(firm, false));
      state().MSGROW = 1;
      state().MSGCOL = 33;
    } else {
      open(firm);
    }
    if (!keys.empty()) script(keys);
    SharedState& S = state();
    if (change) change(books::firm_status());
    const std::string record_text = pad(opts, 110) + record(dest);
    S.P21 = static_cast<int>(S.CA.size()) + 7;
    S.P22 = static_cast<int>(record_text.size());
    S.CA += pad("$3101," + record_text, 160);
    S.PRTCODE = 3101;
    firm_before = books::firm_status();
    run(31, [&] {
      open_output();
      state().PRTCMD = 101;
      WTKED141();
      state().SE = state().SHOWN = 101;
      if (before_program) before_program();
      VARDO31();
    });
    std::string text = slurp(host("C:\\VARDO\\OUT.TXT"));
    if (!text.empty() && text.back() == '\x1a') text.pop_back();
    return text;
  }
  std::string firm_before;
  bool past_year = false;  // run_book opens the firm's past year
  std::function<void()> before_program;  // runs after the program start's resets, before VARDO31
};

}  // namespace vardo::test
