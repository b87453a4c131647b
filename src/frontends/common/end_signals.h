// The signals that ask a program to end (SIGINT from Ctrl+C, SIGTERM from kill, SIGHUP when the
// terminal goes, SIGQUIT from Ctrl+\), and the file-size limit's SIGXFSZ: what the hosts do
// about them, so that none leaves a temporary behind or a written file half done.
#pragma once

namespace voxflight::signals {

// Each ending signal removes the named temporaries of the files being written and ends the
// process as the signal would have (its status shows the signal).
void EndOnSignals();

// The first ending signal only asks the program to end: EndRequested() is that signal's number
// from then on, and the program ends in its own time, writing what it keeps. A second one ends
// the process at once, as under EndOnSignals().
void AskToEndOnSignals();
int EndRequested();

// A write past the file-size limit fails with EFBIG, which the writer reports, instead of the
// signal ending the process with a temporary left behind.
void IgnoreFileSizeLimitSignal();

}  // namespace voxflight::signals
