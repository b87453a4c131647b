// The handlers do only async-signal-safe work: a flag, unlink, the default disposition, raise.
#include "frontends/common/end_signals.h"

#include <signal.h>

#include "frontends/common/output_file.h"

namespace voxflight::signals {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t g_requested = 0;

void EndNow(int signal_number) {
  output::RemoveTemporaries();
  ::signal(signal_number, SIG_DFL);
  // Blocked while the handler runs; delivered, with its default effect, as it returns.
  ::raise(signal_number);
}

void AskToEnd(int signal_number) {
  if (g_requested != 0) {
    EndNow(signal_number);
    return;
  }
  g_requested = signal_number;
}

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  // A read or a wait the signal breaks into is taken up again; the program looks at the flag
  // between its frames.
  action.sa_flags = SA_RESTART;
  for (const int s : kEndingSignals) {
    // A signal ignored from the start stays ignored: a program run under nohup keeps running
    // when the terminal goes.
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace

void EndOnSignals() { Install(EndNow); }

void AskToEndOnSignals() { Install(AskToEnd); }

int EndRequested() { return g_requested; }

void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace voxflight::signals
