// The print tables of the suite folder, mutated: the report table VARDOLST
// (the spool stem of a print), the RTF templates VARDORTF (a report's text
// file made a document) and the export definitions VARDOEXC (a report's
// lines rewritten for the spreadsheet) and the spool marker VARDO.UNI (the
// next spool file's name, the delivery of the last one). Each read ends normally or with the
// system's own refusal.
#include <gtest/gtest.h>

#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/print/wtked029.hpp"
#include "library/print/wtked030.hpp"
#include "library/print/wtked035.hpp"
#include "library/print/wtked063.hpp"
#include "library/print/wtked146.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using std::string;
using PrintTablesFuzz = test::FileFuzz;

TEST_F(PrintTablesFuzz, ReportTable) {
  fuzz("C:\\VARDO\\VARDOLST", 1, 300, 0,
       [] { state().CA = string(80, ' ') + pad("$0001,C:\\SPOOL\\", 80); },
       [] {
         for (const char* code : {"2801", "3201", "2000", "3999"}) {
           for (int mode : {0, -1}) {
             lib().WFIELD = code;
             lib().WMODE = mode;
             WTKED030();
           }
         }
       });
}

TEST_F(PrintTablesFuzz, RtfTemplates) {
  fuzz("C:\\VARDO\\VARDORTF", 2, 200, 0,
       [&] { test::put_file(host("C:\\VARDO\\VARDO.TXT"), "riga uno\r\n\x0criga {due}\r\n\x1a"); },
       [] {
         auto& L = lib();
         L.P4 = "STAMPE";
         L.WKEY = "@DOC";
         L.WDOC = "C:\\VARDO\\VARDO.TXT";
         L.WOUT = "01";
         WTKED063();
       });
  std::filesystem::remove(host("C:\\VARDO\\VARDO.TXT"));
  std::filesystem::remove(host("C:\\VARDO\\VARDO.DOC"));
}

TEST_F(PrintTablesFuzz, ExportDefinitions) {
  const string lines[] = {"40101 Cassa                      01/02/26      1.234,50",
                          "Totale                                        -9.876,00", "\x87\x87\x87\x87"};
  fuzz("C:\\VARDO\\VARDOEXC", 3, 80, 0, [&] {
    for (const char* name : {"PROVA", "P-CONTI", "SK-CONTO"}) {
      test::reset_all();
      script("");
      lib().P4 = name;
      lib().WOUT = "01C:\\VARDO\\VARDOFUZ.CSV";
      string c = string("\x87\x87\x0c\x1d\x87\x87");
      WTKED146(c);
      for (string l : lines) WTKED146(l);
    }
  });
  std::filesystem::remove(host("C:\\VARDO\\VARDOFUZ.CSV"));
}

TEST_F(PrintTablesFuzz, SpoolMarker) {
  fuzz("C:\\VARDO\\VARDO.UNI", 22, 200, 80, [] {
    for (const char* name : {"_BILA001.001", "_PRIM001.001", "_X001.001", "BILA001.001"}) {
      lib().WFIELD = name;
      lib().WMODE = 0;
      WTKED029();
      if (state().SE != 0) continue;
      state().CA = pad("+", 80) + pad("$0001,", 80);
      lib().WFIELD = "";
      WTKED035();
    }
  });
}

}  // namespace
}  // namespace vardo
