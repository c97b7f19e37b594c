// The office programs that the system hands its reports to: the word
// processor, the spreadsheet, the PDF printer and the PDF viewer.
//
// The system names a program by its DOS program file at the head of a command
// line ("C:\OPENOFF\PROGRAM\SWRITER.EXE /q C:\VARDO\VARDO.DOC"). run() maps
// that program file to an argument vector from the installation's settings,
// translates the command line's switches through one table (office.cpp,
// kSwitches), turns every other word into the Linux path of a DOS file, and
// starts the program through platform/spawn: no shell, descriptors 3 and up
// closed, standard input from /dev/null, output appended to "office.log" in
// the work folder, a session of its own. The log gets a line "+ argv..." before
// each start and a line "! why" for each start that did not happen.
//
// Program files and their settings (defaults in brackets):
//   SWRITER.EXE, WINWORD.EXE   office.writer  [soffice --writer {args}]; a
//                              report text handed over (Request::private_texts)
//                              is preceded by "--infilter=" + office.writer.text
//                              [Text (encoded):UTF8,CRLF,,] (its copy in UTF-8)
//   SCALC.EXE, EXCEL.EXE       office.calc    [soffice --calc {args}]; a file
//                              ending in ".CSV" is preceded by "--infilter=" +
//                              office.calc.csv [Text - txt - csv (StarCalc):59/9,34,3,1]
//                              (";" or TAB between cells, '"' around texts, the
//                              file in code page 437, read from line 1)
//   the PDF program            office.pdf     [soffice --headless
//     (named by the caller)                    -env:UserInstallation={profile}
//                                              --convert-to pdf --outdir {outdir} {file}]
//                              then office.viewer [xdg-open {file}] on the PDF
// A setting is an argument vector, "..." grouping blanks. In it a word {args}
// stands for the translated switches and files of the command line, {file} for
// its first file; the PDF printer's setting also knows {outdir} (the
// document's folder), {pdf} (the PDF it must write: the document's name with
// ".pdf", in that folder) and {profile} (a profile folder in the work folder, as
// a file: URL, so that the conversion never meets the user's own running
// office program). A setting that names neither {args} nor {file} gets the
// arguments appended. A setting given empty means that there is no such
// program (office.viewer empty: the PDF is made and not shown).
//
// The word processor, the spreadsheet and the viewer run detached: run()
// returns once they have started, and a waiter reaps each when it ends. The
// PDF printer is waited for, at most office.pdf.timeout seconds [120] of real
// time (its session is killed after that), and counts only when it ended with
// status 0 and the PDF exists; a PDF of that name left from before is removed
// first so that it cannot count.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform::office {

enum class Result {
  Started,           // the program runs (the PDF printer: the PDF was made, the viewer runs)
  NotStarted,        // unknown program, no setting, a word that is no usable file name, the start failed
  NoPdf,             // the PDF printer ran and no PDF came out of it (or it ran out of time)
  ViewerNotStarted,  // the PDF was made; its viewer could not be started
};

struct Request {
  std::string command;      // the DOS command line, code page 437
  std::string pdf_program;  // the DOS path of the PDF program ("" = none)
  // DOS names of files that the command line names and that the system deletes
  // or rewrites once the program has started, while the program reads them
  // later: the program gets each under a name of its own in the work folder
  // (a link, or a copy), removed when the program has ended.
  std::vector<std::string> private_files;
  // DOS names of report texts (code page 437, CR LF lines, CHR(26) at the end)
  // that the command line names, handed over as private_files are, except
  // that the program's own copy is the text in UTF-8 without the CHR(26): an
  // office program cannot read code page 437 as it is written.
  std::vector<std::string> private_texts = {};
};

Result run(const Request& request);

// The user's text editor: the command line of the parameter file (the demo's
// "EDIT") stands for the setting office.editor [none], an argument vector
// that gets the Linux path of the file as its one argument ({file} places it;
// the command line's own words are not passed on). Unlike the office
// programs, the editor runs in the foreground on the suite's terminal, which
// the back end lends it, and is waited for. The file holds Latin-1 text: the
// editor sees it in UTF-8, and what it leaves is written back in Latin-1
// ("?" for a character that Latin-1 lacks; bytes that are no UTF-8 stay as
// they are). NotStarted (the file as it was) when there is no such setting or
// the editor could not be started; Started once it ran, whatever it did.
Result edit(const std::string& command, const std::string& dos_file);

// Waits until every detached program started so far has ended and its private
// files are gone; false when that did not happen within `seconds`.
bool settle(double seconds);

}  // namespace platform::office
