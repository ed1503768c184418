#pragma once

#include <signal.h>
#include <unistd.h>

// Ends the test program with a message if the scope is still running after `seconds`: a reader that
// blocks in the open of a FIFO or reads /dev/zero for ever would otherwise hang the whole suite, and a
// blocked call cannot be stopped any other way. Lives as long as the scope; one at a time.
class TimeLimit {
 public:
  explicit TimeLimit(unsigned seconds) {
    struct sigaction action {};
    action.sa_handler = &Expired;
    sigaction(SIGALRM, &action, &saved_);
    alarm(seconds);
  }
  ~TimeLimit() {
    alarm(0);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;

 private:
  static void Expired(int) {
    static const char kMessage[] = "time limit exceeded: a call blocked or read without end\n";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(1);
  }

  struct sigaction saved_ {};
};
