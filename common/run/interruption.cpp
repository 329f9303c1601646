#include "interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "messages.h"
#include "pending_files.h"

namespace ssi {
namespace {

struct Interruption {
  int number;
  const char *name;
};

constexpr Interruption interruptions[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

const char *name_of(int number) {
  for (const Interruption &interruption : interruptions) {
    if (interruption.number == number) {
      return interruption.name;
    }
  }
  return "?";
}

// Waits for the first interruption, cleans up and ends the process with it.
// Nothing here touches the units: the line is written straight to the
// descriptor, after erasing a progress line a terminal may show.
[[noreturn]] void take_them(sigset_t taken, const std::string &program) {
  int number = 0;
  while (::sigwait(&taken, &number) != 0) {
  }
  const auto failures = detail::remove_every_temporary_and_hold();
  std::string text = ::isatty(2) == 1 ? "\r\033[K" : "";
  text += program + ": interrompu par le signal " + name_of(number) + '\n';
  for (const auto &[file, error_number] : failures) {
    text += program + ": " + escape_control_characters(file) + ": " + system_reason(error_number) +
            '\n';
  }
  [[maybe_unused]] const auto written = ::write(2, text.data(), text.size());
  ::signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(number);
  ::_exit(128 + number);
}

} // namespace

void take_interruptions(std::string_view program_name) {
  sigset_t taken;
  sigemptyset(&taken);
  for (const Interruption &interruption : interruptions) {
    struct sigaction current {};
    if (::sigaction(interruption.number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue; // under nohup, or a background job of a script
    }
    sigaddset(&taken, interruption.number);
  }
  ::pthread_sigmask(SIG_BLOCK, &taken, nullptr);
  // Detached: a run that ends normally does not wait for it.
  std::thread(take_them, taken, std::string(program_name)).detach();
}

} // namespace ssi
