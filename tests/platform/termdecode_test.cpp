// Terminal input bytes to BIOS keys and mouse events.
#include "platform/termdecode.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace platform {
namespace {

// Bytes that arrive in chunks, each `after` seconds after the one before, on
// a simulated clock that the decoder's waits advance.
class ChunkReader : public ByteReader {
 public:
  struct Chunk {
    double after;
    std::string bytes;
  };
  explicit ChunkReader(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {
    double t = 0;
    for (auto& p : chunks_) t = p.after += t;  // arrival times
  }
  // Lets time pass until the next chunk arrives; false when none is left.
  bool wait_next() {
    if (next_ >= chunks_.size()) return false;
    if (now_ < chunks_[next_].after) now_ = chunks_[next_].after;
    return true;
  }

 protected:
  int fetch(double wait) override {
    if (pos_ >= cur_.size()) {
      if (next_ >= chunks_.size() || chunks_[next_].after > now_ + wait) {
        now_ += wait;
        return -1;
      }
      if (now_ < chunks_[next_].after) now_ = chunks_[next_].after;
      cur_ = chunks_[next_++].bytes;
      pos_ = 0;
    }
    return static_cast<unsigned char>(cur_[pos_++]);
  }

 private:
  std::vector<Chunk> chunks_;
  size_t next_ = 0;
  std::string cur_;
  size_t pos_ = 0;
  double now_ = 0;
};

// Events as text: a key as character:scan:shift flags in hexadecimal,
// mouse events with row,col and the driver's button bits.
std::string text(const std::vector<InputEvent>& events) {
  std::string out;
  char buf[48];
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        std::snprintf(buf, sizeof buf, "%02X:%02X:%02X", e.key.ch, e.key.scan, e.key.shift);
        break;
      case InputEvent::Kind::Click:
        std::snprintf(buf, sizeof buf, "click %d,%d b%d", e.row, e.col, e.buttons);
        break;
      case InputEvent::Kind::Buttons:
        std::snprintf(buf, sizeof buf, "buttons %d,%d b%d", e.row, e.col, e.buttons);
        break;
      case InputEvent::Kind::MouseMove:
        std::snprintf(buf, sizeof buf, "move %d,%d", e.row, e.col);
        break;
    }
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

TEST(TermDecoder, TerminalBytesBecomeBiosKeysAndMouseEvents) {
  struct Case {
    const char* what;
    std::vector<ChunkReader::Chunk> chunks;
    const char* want;
  };
  const Case cases[] = {
      // Plain bytes.
      {"letters", {{0, "aA"}}, "61:1E:00 41:1E:02"},
      {"Enter, Tab, Backspace", {{0, "\r\t\x7f"}}, "0D:1C:00 09:0F:00 08:0E:00"},
      {"Ctrl+A, Ctrl+S", {{0, "\x01\x13"}}, "01:1E:04 13:1F:04"},
      {"UTF-8 a-grave", {{0, "\xc3\xa0"}}, "85:00:00"},
      {"UTF-8 outside code page 437", {{0, "\xe2\x82\xac"}}, ""},
      // xterm.
      {"Up, normal and application mode", {{0, "\x1b[A\x1bOA"}}, "00:48:00 00:48:00"},
      {"Shift+Up", {{0, "\x1b[1;2A"}}, "00:48:02"},
      {"Ctrl+Up", {{0, "\x1b[1;5A"}}, "00:8D:04"},
      {"Alt+Right", {{0, "\x1b[1;3C"}}, "00:9D:08"},
      {"Meta+Up as Alt", {{0, "\x1b[1;9A"}}, "00:98:08"},
      {"Shift+Home Ctrl+Home Ctrl+End", {{0, "\x1b[1;2H\x1b[1;5H\x1b[1;5F"}}, "00:47:02 00:77:04 00:75:04"},
      {"F1 Shift+F1 Ctrl+F1 Alt+F1", {{0, "\x1bOP\x1b[1;2P\x1b[1;5P\x1b[1;3P"}}, "00:3B:00 00:54:02 00:5E:04 00:68:08"},
      {"F5 Ctrl+F5 Shift+F10", {{0, "\x1b[15~\x1b[15;5~\x1b[21;2~"}}, "00:3F:00 00:62:04 00:5D:02"},
      {"F11 Shift+F12", {{0, "\x1b[23~\x1b[24;2~"}}, "00:85:00 00:88:02"},
      {"Alt+Ins Shift+Del Ctrl+PgDn", {{0, "\x1b[2;3~\x1b[3;2~\x1b[6;5~"}}, "00:A2:08 00:53:02 00:76:04"},
      {"Shift+Tab", {{0, "\x1b[Z"}}, "00:0F:02"},
      {"Alt+x as ESC x", {{0, "\x1bx"}}, "00:2D:08"},
      {"modifyOtherKeys Ctrl+Tab", {{0, "\x1b[27;5;9~"}}, "00:94:04"},
      {"CSI u Alt+a", {{0, "\x1b[97;3u"}}, "00:1E:08"},
      // tmux and screen (TERM=screen): their own Home/End, xterm's modified keys.
      {"tmux Home End", {{0, "\x1b[1~\x1b[4~"}}, "00:47:00 00:4F:00"},
      {"tmux Ctrl+Left Shift+F3", {{0, "\x1b[1;5D\x1bO2R"}}, "00:73:04 00:56:02"},
      // Linux console.
      {"console F1 F5", {{0, "\x1b[[A\x1b[[E"}}, "00:3B:00 00:3F:00"},
      {"console Shift+F3 Shift+F10", {{0, "\x1b[25~\x1b[34~"}}, "00:56:02 00:5D:02"},
      {"console Shift+Tab", {{0, "\x1b\t"}}, "00:0F:02"},
      {"console Ins Del PgUp", {{0, "\x1b[2~\x1b[3~\x1b[5~"}}, "00:52:00 00:53:00 00:49:00"},
      // rxvt.
      {"rxvt Shift+Up Ctrl+Left", {{0, "\x1b[a\x1bOd"}}, "00:48:02 00:73:04"},
      {"rxvt Home End F1", {{0, "\x1b[7~\x1b[8~\x1b[11~"}}, "00:47:00 00:4F:00 00:3B:00"},
      {"rxvt Shift+Ins Ctrl+F1 Shift+F11", {{0, "\x1b[2$\x1b[11^\x1b[23$"}}, "00:52:02 00:5E:04 00:87:02"},
      {"rxvt Ctrl+Shift+Home", {{0, "\x1b[7@"}}, "00:77:06"},
      {"rxvt Alt+Up as ESC ESC [ A", {{0, "\x1b\x1b[A"}}, "00:98:08"},
      // The terminal's description: used where the table knows nothing, never over it.
      {"description only", {{0, "\x1b[G"}}, "00:4F:00"},
      {"table over description", {{0, "\x1b[25~"}}, "00:56:02"},
      // Split reads within the Esc timeout are joined.
      {"split CSI", {{0, "\x1b[1;"}, {0.01, "5A"}}, "00:8D:04"},
      {"split after ESC", {{0, "\x1b"}, {0.02, "OP"}}, "00:3B:00"},
      {"split UTF-8", {{0, "\xc3"}, {0.01, "\xa0"}}, "85:00:00"},
      {"split X10 mouse", {{0, "\x1b[M"}, {0.01, " *%"}}, "click 5,10 b1 buttons 5,10 b1"},
      // A lone Esc: the key once the timeout passes; what follows later is on its own.
      {"lone Esc", {{0, "\x1b"}}, "1B:01:00"},
      {"Esc, then typed", {{0, "\x1b"}, {0.05, "[A"}}, "1B:01:00 5B:1A:00 41:1E:02"},
      {"Esc Esc", {{0, "\x1b\x1b"}}, "1B:01:00 1B:01:00"},
      {"Esc before a letter typed late", {{0, "\x1b"}, {0.05, "x"}}, "1B:01:00 78:2D:00"},
      // Garbage is dropped whole; the bytes after it count.
      {"unknown CSI number", {{0, "\x1b[99~x"}}, "78:2D:00"},
      {"sequence stopped half-way", {{0, "\x1b[1;5"}, {0.05, "A"}}, "41:1E:02"},
      {"ESC inside a sequence", {{0, "\x1b[1;5\x1b[B"}}, "00:50:00"},
      {"device reply", {{0, "\x1b[?1;2c"}}, ""},
      {"overlong sequence", {{0, "\x1b[" + std::string(100, '1') + "~b"}}, "62:30:00"},
      {"bad UTF-8 bytes", {{0, "\xff\x80" "a\xc3" "b"}}, "61:1E:00 62:30:00"},
      // Mouse, SGR form: press, release, other buttons, motion, wheel.
      {"SGR left press and release", {{0, "\x1b[<0;10;5M\x1b[<0;10;5m"}},
       "click 5,10 b1 buttons 5,10 b1 buttons 5,10 b0"},
      {"SGR right press", {{0, "\x1b[<2;3;4M"}}, "click 4,3 b2 buttons 4,3 b2"},
      {"SGR motion", {{0, "\x1b[<35;20;7M"}}, "move 7,20"},
      {"SGR wheel", {{0, "\x1b[<64;1;1M"}}, ""},
      {"SGR press beside the screen", {{0, "\x1b[<0;90;5M"}}, ""},
      {"SGR drag off the screen", {{0, "\x1b[<32;95;30M"}}, "move 25,80"},
      // Mouse, X10 form: a release says no button.
      {"X10 press and release", {{0, "\x1b[M *%\x1b[M#*%"}}, "click 5,10 b1 buttons 5,10 b1 buttons 5,10 b0"},
  };
  for (const auto& c : cases) {
    TermDecoder d(0.03);
    d.add_sequence("\x1b[G", "End", 0);
    d.add_sequence("\x1b[25~", "F1", static_cast<int>(Mod::Shift));  // the Linux console's kf13
    ChunkReader r(c.chunks);
    std::vector<InputEvent> got;
    do d.decode(r, got);
    while (r.wait_next());
    EXPECT_EQ(text(got), c.want) << c.what;
  }
}

TEST(TermDecoder, ButtonsStayHeldAcrossReadsUntilReleased) {
  TermDecoder d(0.03);
  ChunkReader r({{0, "\x1b[<0;10;5M"}, {0.5, "\x1b[<32;12;6M"}, {0.5, "\x1b[<0;12;6m"}});
  std::vector<InputEvent> got;
  d.decode(r, got);
  EXPECT_EQ(d.buttons(), 1);
  r.wait_next();
  d.decode(r, got);
  EXPECT_EQ(d.buttons(), 1);
  r.wait_next();
  d.decode(r, got);
  EXPECT_EQ(d.buttons(), 0);
  EXPECT_EQ(text(got), "click 5,10 b1 buttons 5,10 b1 move 6,12 buttons 6,12 b0");
}

}  // namespace
}  // namespace platform
