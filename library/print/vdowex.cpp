// Sections: settings fields; messages and the start notice; INI files;
// starting a program; VDOWEX.
#include "library/print/vdowex.hpp"

#include <cstdint>
#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/dire.hpp"
#include "library/files/wtked004.hpp"
#include "library/input/wtksleep.hpp"
#include "library/print/wtked063.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/dosfile.hpp"
#include "platform/office.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// --- settings fields --------------------------------------------------------------------

// A settings field of CA without its trailing blanks ("" past the end of CA).
std::string field(long pos, long len) { return rtrim(mid(state().CA, pos, len)); }

// The first character of the comma-separated item of the parameter record
// that holds `marker`; 0 when the record has no such marker.
char item_letter(const std::string& rec, const char* marker) {
  long at = instr(rec, marker);
  if (at == 0) return 0;
  while (at > 1 && char_at(rec, at - 1) != ',') --at;
  return char_at(rec, at);
}

// The text after the last "\" (all of it without one).
std::string name_part(const std::string& path) {
  const size_t at = path.rfind('\\');
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool at_least(char c, char bound) { return static_cast<unsigned char>(c) >= static_cast<unsigned char>(bound); }

// The office program set, from the office program folder.
struct OfficeSet {
  std::string folder;  // CA 247-307 up to its last "\"
  bool open = false;   // the folder contains "OPENOF"
  bool org = false;    // ... and "ORG": no notice box before the start
};

OfficeSet office_set() {
  OfficeSet o;
  const std::string f = field(247, 61);
  const size_t last = f.rfind('\\');
  o.folder = last == std::string::npos ? std::string() : f.substr(0, last + 1);
  o.open = instr(o.folder, "OPENOF") > 0;
  o.org = o.open && instr(o.folder, "ORG") > 0;
  return o;
}

// --- messages and the start notice ---------------------------------------------------------

void say(const std::string& msg) {
  state().SE = 0;
  state().MSG = msg;
  WTKED100();
}

// A refusal: WMASK := text, shown, SE 99.
void refuse(const std::string& text) {
  lib().WMASK = text;
  say(text);
  state().SE = 99;
}

// The notice before a word-processor or spreadsheet start.
void start_notice(const OfficeSet& o, const std::string& program, const std::string& target, bool data_mode) {
  auto& L = lib();
  L.WMASK = data_mode ? "Dati inviati a Excel" : L.P4 + " stampa inviata a " + target + (o.open ? " OpenOffice" : "");
  if (!o.org) {
    say("3080");
    print_at(4, 59, program + "!", 14, 1);
  }
  say(L.WMASK);
}

// --- INI files -----------------------------------------------------------------------------

// Writes the INI file `ini` in the local folder for the data file `data`;
// false (with the refusal shown) when it cannot be written.
bool write_ini(const std::string& ini, const std::string& data, bool data_mode) {
  auto& S = state();
  std::string name = field(967, 61) + ini;
  int16_t mode = 69, ch = 0, reclen = 0;
  ChannelGuard guard;
  WTKED004(name, mode, ch, reclen);
  if (S.SE != 0) {
    refuse("*File " + name + " non accessibile");
    return false;
  }
  guard.own(ch);
  try {
    std::string line1 = data;
    if (right(line1, 4) == ".CSV") line1 = left(line1, static_cast<long>(line1.size()) - 4) + ".xls";
    dosfile::print_line(ch, line1);
    const std::string form = field(388, 8);
    if (!data_mode && !form.empty()) {
      dosfile::print_line(ch, form);
      mid_assign(S.CA, 388, space(8));
    }
    guard.close();
  } catch (const platform::RuntimeError&) {
    refuse("*File " + name + " non accessibile");
    return false;
  }
  return true;
}

// --- starting a program --------------------------------------------------------------------

// Runs the command; SE 0 when the program started, else the refusal.
// `private_texts`: report texts that the program gets as its own copies.
void start(const std::string& command, const std::string& program, const std::string& pdf_program,
           std::vector<std::string> private_texts = {}) {
  using platform::office::Result;
  const Result r = platform::office::run({command, pdf_program, {}, std::move(private_texts)});
  switch (r) {
    case Result::Started:
      state().SE = 0;
      return;
    case Result::NotStarted:
      return refuse("*Impossibile avviare " + program);
    case Result::NoPdf:
      return refuse("*Documento PDF non creato");
    case Result::ViewerNotStarted:
      return refuse("*PDF creato, visualizzatore non avviato");
  }
}

void kill_quietly(const std::string& name) {
  try {
    dosfile::kill(name);
  } catch (const platform::RuntimeError&) {
  }
}

// --- VDOWEX --------------------------------------------------------------------------------

// W: the word processor.
void to_word_processor(const OfficeSet& o, char density) {
  auto& L = lib();
  std::string data = field(167, 61);
  std::string macro;
  if (at_least(char_at(state().CA, 487), 'C')) {
    if (density == 'N') macro = " /m\"VARDOnormale\"";
    if (density == 'C') macro = " /m\"VARDOcompresso\"";
  }
  const std::string program = o.open ? "SWRITER.EXE" : "WINWORD.EXE";
  const std::string text_file = data;
  bool ready;
  if (o.open) {
    L.WOUT = field(388, 8);
    L.WDOC = data;
    WTKED063();
    ready = state().SE == 0;
    // The program opens the document, whatever follows its name.
    data = L.WDOCOUT;
  } else {
    ready = write_ini("VARDOWOR.INI", data, false);
  }
  if (ready) {
    start_notice(o, program, "Word", false);
    // Word reads the text file itself, after its start: it gets its own copy
    // of it, in UTF-8 since it cannot read code page 437, so that the file
    // can go now.
    start(o.folder + program + " /q " + data + macro, program, "",
          o.open ? std::vector<std::string>{} : std::vector<std::string>{text_file});
  }
  kill_quietly(text_file);
}

// D and E: the spreadsheet.
void to_spreadsheet(const OfficeSet& o) {
  auto& S = state();
  auto& L = lib();
  std::string data = field(327, 61);
  std::string books = field(567, 61);
  if (!books.empty() && books.back() != '\\') books += '\\';
  std::string book_file = books + "VARDO.XLS";
  const char c570 = char_at(S.CA, 570);
  const bool workbook = c570 != ' ' && c570 != '\0' && DIRE(book_file) != 0;
  if (left(L.WSKEY, 1) == "1") L.WSKEY = mid(L.WSKEY, 2);
  std::string name = name_part(data);
  if (workbook) name = left(name, static_cast<long>(name.size()) - 3) + "xls";
  const bool data_mode = at_least(char_at(name, 2), 'X');
  const std::string program = o.open ? "SCALC.EXE" : "EXCEL.EXE";

  if (o.open) {
    const long dots = instr(data, "..");
    if (dots > 0) data = left(data, dots - 1) + mid(data, dots + 2);
  } else {
    say(data_mode ? "Dati inviati ad Excel" : L.P4 + ": stampa inviata ad Excel");
    if (!workbook) {
      say("2088");
      L.WMASK = "*Impossibile inviare la stampa ad Excel";
      S.SE = 99;
      return;
    }
    say(data_mode ? "2306" : "2262");
    print_at(13, 43, name, 0, 7);
    const std::string drive = left(data, 1);
    const long first = instr(data, "\\");
    const size_t last_at = data.rfind('\\');
    const long last = last_at == std::string::npos ? 0 : static_cast<long>(last_at) + 1;
    const std::string folder = last > first ? mid(data, first + 1, last - first - 1) : "";
    if (!folder.empty()) {
      print_at(14, 43, folder + (folder.size() < 25 ? " (disco " + drive + ")" : ""), 0, 7);
    } else {
      print_at(14, 21, "nel disco     ", 1, 7);
      print_at(14, 43, drive, 1, 7);
    }
    float t = 180;
    WTKSLEEP(t);
    if (t == 5 || t == 11) {
      S.SE = 0;
      return;
    }
  }
  if (!write_ini("VARDOEXC.INI", data, data_mode)) return;
  start_notice(o, program, "Excel", data_mode);
  start(o.folder + program + (o.open ? " " : " /e /r ") + data, program, "");
}

// P: the PDF program.
void to_pdf() {
  auto& L = lib();
  L.WOUT = field(388, 8);
  L.WDOC = field(167, 61);
  const std::string program = field(1047, 61);
  WTKED063();
  if (state().SE != 0) return;
  std::string command =
      program + (instr(program, "PDFCRE") > 0 ? " /ClearCache /NoStart /PF" : " /A \"zoom=100=OpenActions\" ");
  say("3073");
  command += "\"" + L.WDOCOUT + "\"";
  say(L.P4 + " stampa inviata a PDF");
  start(command, name_part(program), program);
}

}  // namespace

void VDOWEX() {
  auto& S = state();
  auto& L = lib();
  const std::string rec = mid(S.CA, S.P21, S.P22);
  char letter = 0;
  if (S.SE == 599)
    letter = 'E';
  else if (S.SE <= 101)
    letter = item_letter(rec, "%s");
  if (letter == 0) return;
  char density = item_letter(rec, "%c");
  if (density == 0) density = 'N';
  L.WKEY = "@DOC";
  const OfficeSet o = office_set();
  S.SE = 0;
  switch (letter) {
    case 'W': to_word_processor(o, density); break;
    case 'D': case 'E': to_spreadsheet(o); break;
    case 'P': to_pdf(); break;
    default: break;
  }
  L.WDOCOUT.clear();
}

}  // namespace vardo
