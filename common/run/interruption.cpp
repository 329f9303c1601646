#include "interruption.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "files/temporaries.h"
#include "messages.h"

namespace ssi {
namespace {

struct Interruption {
  int number;
  const char *name;
};

// Every signal whose default action ends the process and that a user, a
// scheduler or a timer sends to end a run.
constexpr Interruption interruptions[] = {
    {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
    {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
    {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}};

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

// A standard descriptor closed when the program started is taken by
// /dev/null, so that no file of the run becomes standard input, output or
// error. Standard output and error are opened for reading only: what the run
// writes there fails, as writing to a closed descriptor does.
void reserve_standard_descriptors() {
  for (const int fd : {0, 1, 2}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    const int taken = ::open("/dev/null", O_RDONLY);
    if (taken >= 0 && taken != fd) {
      ::dup2(taken, fd);
      ::close(taken);
    }
  }
}

} // namespace

void take_interruptions(std::string_view program_name) {
  reserve_standard_descriptors();
  // A write past the file-size limit fails with EFBIG, and the run stops as
  // on a full disk, with the earlier files kept.
  ::signal(SIGXFSZ, SIG_IGN);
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
  // Detached: a run that ends normally does not wait for it. Where no thread
  // can be started, the signals keep their default actions.
  try {
    std::thread(take_them, taken, std::string(program_name)).detach();
  } catch (const std::system_error &) {
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
    const std::string line = std::string(program_name) +
                             ": pas de fil pour les interruptions, un signal arretera le calcul "
                             "sans nettoyer ses fichiers temporaires\n";
    [[maybe_unused]] const auto written = ::write(2, line.data(), line.size());
  }
}

} // namespace ssi
