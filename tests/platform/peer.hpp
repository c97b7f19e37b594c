// A second process for the tests of sharing between workstations: a child of
// the test forked with its own channel table, driven through two pipes one
// command a line, answering "ok [text]" or "err CODE".
//
//   open KIND CHANNEL NAME   dosfile::open with the open kind 1-9 (record length 128)
//   lock CH / unlock CH / close CH
//   put CH REC TEXT          one record of TEXT repeated to the record length
//   get CH REC               answers "ok " + the record
//   flip CH REC N            writes record REC N times, all "A" and all "B" in turn
//   kill NAME / rename FROM TO / empty NAME (open for output on channel 99 and close)
//
// Construct it while the test has no channel open: the child starts with a
// copy of the parent's channel table and never touches those entries.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo::test {

class Peer {
 public:
  Peer() {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      serve(down[0], up[1]);
      _exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_ = down[1];
    from_ = up[0];
  }
  ~Peer() {
    send("quit");
    ::close(to_);
    ::close(from_);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Sends a command and waits for its answer.
  std::string ask(const std::string& cmd) {
    send(cmd);
    return reply();
  }
  void send(const std::string& cmd) {
    std::string line = cmd + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::abort();
  }
  // Whether an answer is waiting to be read.
  bool answered() {
    pollfd p{from_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  std::string reply() { return read_line(from_); }

 private:
  static std::string read_line(int fd) {
    std::string s;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }

  static std::string run(const std::string& cmd) {
    namespace dosfile = platform::dosfile;
    std::istringstream in(cmd);
    std::string op;
    in >> op;
    int ch = 0;
    long rec = 0;
    if (op == "open") {
      int kind = 0;
      std::string name;
      in >> kind >> ch >> name;
      dosfile::open(ch, name, dosfile::open_kind(kind), 128);
    } else if (op == "lock") {
      in >> ch;
      dosfile::lock(ch);
    } else if (op == "unlock") {
      in >> ch;
      dosfile::unlock(ch);
    } else if (op == "close") {
      in >> ch;
      dosfile::close(ch);
    } else if (op == "put") {
      std::string text;
      in >> ch >> rec >> text;
      std::string r;
      while (r.size() < 128) r += text;
      dosfile::put(ch, rec, r);
    } else if (op == "get") {
      in >> ch >> rec;
      std::string r;
      dosfile::get(ch, rec, r);
      return "ok " + r;
    } else if (op == "flip") {
      long n = 0;
      in >> ch >> rec >> n;
      for (long i = 0; i < n; ++i) dosfile::put(ch, rec, std::string(128, i % 2 ? 'B' : 'A'));
    } else if (op == "kill") {
      std::string name;
      in >> name;
      dosfile::kill(name);
    } else if (op == "rename") {
      std::string a, b;
      in >> a >> b;
      dosfile::rename(a, b);
    } else if (op == "empty") {
      std::string name;
      in >> name;
      dosfile::open(99, name, dosfile::Mode::Output);
      dosfile::close(99);
    } else {
      return "err unknown";
    }
    return "ok";
  }

  static void serve(int in, int out) {
    for (;;) {
      std::string cmd = read_line(in);
      if (cmd.empty() || cmd == "quit") return;
      std::string answer;
      try {
        answer = run(cmd);
      } catch (const platform::RuntimeError& e) {
        answer = "err " + std::to_string(e.code);
      }
      answer += "\n";
      if (::write(out, answer.data(), answer.size()) < 0) return;
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

}  // namespace vardo::test
