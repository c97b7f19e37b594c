// Terminal input bytes to BIOS keys and mouse events.
//
// The decoder reads through a ByteReader, a byte source with a small push-back
// stack, so that the terminal back end feeds it from the tty and tests feed it
// plain strings. One call of decode() takes what is ready and turns it into
// InputEvents:
//   - plain bytes: printable ASCII, control characters (Ctrl+letter, Enter,
//     Tab, Backspace), UTF-8 characters that code page 437 has;
//   - ESC sequences: CSI and SS3 forms of xterm (modifier parameters decoded
//     generically: CSI 1;m A, CSI n;m ~, SS3 m P), VT220/Linux console
//     (CSI n ~, CSI [ A), rxvt (CSI n $ ^ @, CSI a, SS3 a), modifyOtherKeys
//     (CSI 27;m;c ~) and CSI c;m u; ESC + key is that key with Alt;
//   - mouse reports in the SGR form (CSI < b;x;y M/m) and the X10 form
//     (CSI M b x y), as clicks, button state and motion in text cells;
//   - sequences of the terminal's own description (add_sequence) that the
//     built-in table does not know.
// An ESC with nothing after it for `esc_timeout` seconds is the Esc key. The
// bytes of one sequence may arrive in separate reads as long as each follows
// the one before within that time. A sequence that is not understood, or that
// stops half-way, is dropped whole.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/console.hpp"

namespace platform {

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // The next byte (0-255), waiting at most `wait` seconds for one to arrive;
  // -1 when none came. Pushed-back bytes come first, without waiting.
  int get(double wait);
  // Pushes a byte back; the next get() returns it.
  void unget(int byte) { back_.push_back(static_cast<unsigned char>(byte)); }

 protected:
  // A byte from the source itself, as get() describes.
  virtual int fetch(double wait) = 0;

 private:
  std::vector<unsigned char> back_;
};

class TermDecoder {
 public:
  explicit TermDecoder(double esc_timeout = 0.03) : esc_timeout_(esc_timeout) {}

  // A key sequence from the terminal's description, used when the built-in
  // table does not decode those bytes: the named key `name` (keys.hpp) with
  // the Mod bits `mods`. Sequences that do not begin with ESC are ignored.
  void add_sequence(const std::string& bytes, const std::string& name, int mods);

  // Decodes every byte that is ready now (waiting only inside a sequence, up to
  // the Esc timeout for each next byte) and appends the events to `out`.
  void decode(ByteReader& in, std::vector<InputEvent>& out);

  // The mouse buttons held, as the decoder has seen them (bit 0 left, 1 right, 2 middle).
  int buttons() const { return buttons_; }
  // Forgets the buttons held (after the terminal was away: suspended, resized).
  void release_buttons() { buttons_ = 0; }

 private:
  void decode_one(int first, ByteReader& in, std::vector<InputEvent>& out);
  void escape(ByteReader& in, std::vector<InputEvent>& out);
  void csi(ByteReader& in, int mods, std::vector<InputEvent>& out);
  void ss3(ByteReader& in, int mods, std::vector<InputEvent>& out);
  void utf8(int first, ByteReader& in, std::vector<InputEvent>& out);
  void mouse(int code, int x, int y, bool release, std::vector<InputEvent>& out);
  // `seq` (the bytes after ESC) among the terminal's own sequences; emits the
  // key with `mods` added and returns true when found.
  bool known(const std::string& seq, int mods, std::vector<InputEvent>& out) const;

  double esc_timeout_;
  int buttons_ = 0;
  struct Named {
    std::string name;
    int mods;
  };
  std::map<std::string, Named> extra_;  // the terminal's sequences, keyed without the ESC
};

}  // namespace platform
