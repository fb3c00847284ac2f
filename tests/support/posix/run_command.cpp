/*
 * Forks a child with its output on two pipes, reads both until they close, and then collects the
 * exit status. The child sets up its session, descriptors, environment and directory before it
 * executes the command.
 */
#include "support/posix/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace leap::test_support {

namespace {

void drain(int out_fd, int err_fd, command_result& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // Polls both pipes at once: reading one to its end first could leave the command blocked on
    // the other, full one. An interrupted poll is tried again.
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips a negative descriptor and sets its revents to 0.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

command_result run_command(const std::vector<std::string>& command_line,
                           const std::vector<std::string>& environment,
                           const std::string& working_directory) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Standard input is at its end from the start, so a command that reads it does not wait.
    const int null = ::open("/dev/null", 0);
    ::dup2(null, 0);
    ::close(out[0]), ::close(err[0]), ::close(out[1]), ::close(err[1]);
    // Nothing else of the test's (nor of whatever started it) reaches the
    // command: a test of descriptor limits counts on the standard three.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    for (const auto& e : environment) {
      // Splits at the first "=": "A=b=c" sets A to "b=c".
      const auto eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
      } else {
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    if (!working_directory.empty() && ::chdir(working_directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (const auto& a : command_line) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]), ::close(err[1]);
  command_result result;
  // Comes before waitpid, since a command with a full pipe would never exit. It lasts until every
  // holder of the write ends has closed them, children left running included.
  drain(out[0], err[0], result);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace leap::test_support
