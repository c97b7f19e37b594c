// Starting outside programs without a shell.
//
// A program is an argument vector: argv[0] is searched on PATH when it holds
// no "/", and nothing in the words is interpreted (no globbing, no quoting, no
// variables). Every child starts with descriptors 3 and up closed (an
// inherited descriptor would keep one of the channel layer's locks alive).
// A detached child (the default) starts in a session of its own, with
// standard input from a given descriptor or /dev/null, and standard output
// and error appended to a log file (or /dev/null). A foreground child stays
// in the suite's session and process group and keeps its standard input,
// output and error, so that it can work on the suite's terminal while the
// caller waits for it; its signals start at their defaults.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::spawn {

// Whether `prog` names a program that can be run: with a "/", an executable
// regular file; without one, such a file in a folder of PATH.
bool runnable(const std::string& prog);

// The words of a command setting: blanks and tabs separate them, "..." groups
// blanks into a word (the quotes are dropped). nullopt when a quote is not closed.
std::optional<std::vector<std::string>> split_words(std::string_view s);

struct Options {
  int stdin_fd = -1;             // standard input; -1 = /dev/null
  std::filesystem::path log;     // standard output and error appended here; empty = /dev/null
  bool foreground = false;       // on the suite's terminal: no new session, descriptors 0-2 kept
};

// Starts the program. Returns its pid, or -1 with errno set (the program could
// not be found or executed, or `argv` is empty).
pid_t start(const std::vector<std::string>& argv, const Options& opt = {});

// Waits for the child to end: its exit status 0-255, 128 + the signal that
// ended it, or -1 when it cannot be waited for.
int wait(pid_t pid);

// Waits at most `seconds` (real time) for the child to end and returns as
// wait() does. When the time runs out, the child's session is killed
// (SIGKILL to its process group), the child reaped, and nullopt returned.
std::optional<int> wait_for(pid_t pid, double seconds);

}  // namespace platform::spawn
