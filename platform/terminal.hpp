// The terminal back end: draws the screen buffer on a real terminal and turns
// its input into BIOS keys and mouse clicks.
//
// It uses the terminal on standard input and output, described by $TERM
// (terminfo), in a UTF-8 locale. The installation setting
// "terminal.esctimeout" is the silence, in milliseconds (30 by default), after
// which an ESC byte counts as the Esc key rather than the start of a sequence.
#pragma once
#include <memory>
#include <string>

#include "platform/console.hpp"

namespace platform {

// A back end on the controlling terminal, or nullptr with `error` set when the
// terminal cannot serve (not a terminal, not UTF-8, no usable terminfo, a bad
// setting). Only one exists at a time; its shutdown() or destructor puts the
// terminal back.
// A terminal with fewer than eight colours is a monochrome display: the screen
// and the BIOS equipment byte say so, as on a monochrome adapter, so that the
// programs pick their monochrome attributes.
std::unique_ptr<Backend> make_terminal_backend(std::string& error);

// The Esc timeout of the installation ("terminal.esctimeout"), or false with
// `error` set when the setting cannot be used. Checked at every start, with a
// terminal or headless, so that both refuse the same settings.
bool esc_timeout_setting(double& seconds, std::string& error);

}  // namespace platform
