// LASER: the form-overlay printer of the PCL laser forms, and the device
// handle routines it writes through.
//
// LASER(model, file, device) sends PCL 5 straight to a printer port:
//   - a setup call (file "@" + folder: with the soft fonts of the folder;
//     "#" + folder: without them; an empty folder is "GOLMALAS\"; an empty
//     file is a setup with fonts that keeps the folder) sends the page set-up,
//     the fonts, and the page set-up again;
//   - a print call (file = a print file of PCL-ready lines, a form feed ending
//     each page) sends every page over the overlay of its form page, once for
//     each module of the model (a two-digit count at positions 6-7 of the
//     model text: "IVA6003" prints each page over three overlays).
// The overlay folder lasts between calls of one program run (reset at its
// start). Pages of more than 90 lines are cut after line 90: the rest is the
// next page. A page the form has no overlay for is printed once without one.
// An unknown model sends nothing.
//
// LASER reports what happened instead of staying silent: the first status of
// a write that failed (the handle statuses below) and the pages it printed
// whole, so that its caller can keep the print file of a job that failed.
//
// The handle routines open a port (or a file) in raw mode, write bytes to it
// and close it. A write's status is 0 when every byte went out, -1 for a
// short write (a full disk), else the device error code of the table in
// laser.cpp: the printer's faults come back as codes and never stop the run.
#pragma once
#include <string>

namespace vardo {

struct LaserResult {
  int status = 0;           // the first failed write's status, 0 when none failed
  int pages = 0;            // print call: pages of the file printed whole
  bool fonts_sent = false;  // setup call with fonts: the set-up and every font went out
};

LaserResult LASER(const std::string& model, const std::string& file, const std::string& device);

// Opens a port or an existing file for writing in raw mode, denying others
// the writing; `handle` is -1 when it cannot be opened. Names longer than 79
// characters are cut there, as the call's name buffer cut them.
void HANDLEOPEN(const std::string& name, int& handle);
// Writes `text` to the handle: `written` bytes went out, `status` 0 (all),
// -1 (short write) or the error code.
void HANDLEWRITE(int& handle, const std::string& text, int& written, int& status);
// Closes the handle; the standard handles 0-4 are refused (error 6), and a
// failed close says nothing.
void HANDLECLOSE(int& handle);

// The handle status for a run-time error number of the file layer.
int handle_status(int runtime_error);

}  // namespace vardo
