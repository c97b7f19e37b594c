// Changing a file that several workstations share and that is replaced whole
// (the parameter file): the current content is read, changed and written back
// under one lock, so that two writers never lose each other's change.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform::dosupdate {

// The new content of a file, made from its current content (`exists` false
// and `current` empty when there is no such file yet).
using Change = std::function<std::string(const std::string& current, bool exists)>;

// Holds an exclusive lock on `companion` (a DOS path, normally beside the
// file; made when missing and never renamed or deleted, so that every writer
// locks the same file) from the read to the rename: waits up to about five
// seconds for another writer, then fails with 70. Reads `dos_name`, calls
// `change`, and writes what it returns through dosfile::replace(): a temporary
// file in the same folder, fsynced and renamed over the old one; while a reader
// has the file open (70) the replace is tried again for about two seconds.
// On any failure the old file stays as it was. RuntimeError with the
// run-time's number; the system calls go through the table of syscalls.hpp.
void update(std::string_view dos_name, std::string_view companion, const Change& change);

// For a writer that makes the new file itself (a copy written beside the old
// one): runs `work` while holding the writers' lock on `companion`, the lock
// update() takes, with the same wait and the same 70 when it cannot be had.
void under_lock(std::string_view companion, const std::function<void()>& work);
// Puts the finished copy `temp` in the place of `dos_name` with
// dosfile::rename_over(); while a reader has the file open (70) the rename is
// tried again for about two seconds. On failure both files stay as they were.
void put_in_place(std::string_view temp, std::string_view dos_name);

// A place in the queue of the processes, on every workstation, that take one
// lock in turn (the spool marker's): whoever came first goes first, so that a
// waiter is never overtaken and waits only as long as those ahead of it hold
// the lock. A place is a ticket byte appended to `companion` (a DOS path,
// made when missing, never renamed or deleted) and write-locked by this
// object's own descriptor for as long as the place is held; a process that
// dies leaves the queue with its descriptor. The destructor leaves the queue.
class Turn {
 public:
  // Takes the next place; RuntimeError with the run-time's number when the
  // companion cannot be opened or written.
  explicit Turn(std::string_view companion);
  ~Turn();
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  // Waits (in short real-time pauses) until every place taken before this one
  // has gone. False when the place at the head of those ahead has not moved
  // for `patience` seconds: the process holding it is stuck.
  bool wait(double patience);

 private:
  int fd_ = -1;
  off_t ticket_ = 0;  // the byte of this place
  std::string dos_;
};

}  // namespace platform::dosupdate
