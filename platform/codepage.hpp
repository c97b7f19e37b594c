// Code page 437, the suite's own character set, to Unicode and back.
// Every text inside the system is bytes of code page 437; UTF-8 exists only at
// the edges: the terminal, the headless screen dump and files that leave the
// system in UTF-8 by design.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::codepage {

// The glyph a screen shows for byte c (0x00-0x1F and 0x7F as their graphic forms).
char32_t to_unicode(uint8_t c);

// The byte of code page 437 for a Unicode scalar; control characters map to themselves.
std::optional<uint8_t> from_unicode(char32_t u);

// Appends the UTF-8 encoding of u to out.
void append_utf8(std::string& out, char32_t u);

std::string cp437_to_utf8(std::string_view bytes);
// Undecodable input and characters outside code page 437 become `fallback`.
std::string utf8_to_cp437(std::string_view utf8, char fallback = '?');
// Latin-1 bytes for code page 437 text, where the system asks for them.
std::string cp437_to_latin1(std::string_view bytes, char fallback = '?');

}  // namespace platform::codepage
