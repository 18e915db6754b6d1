#pragma once
// The operator's requests to end the program: SIGTERM, SIGINT and SIGHUP.
//
// The first such signal only marks the request; the run loop sees the mark
// and ends the program cleanly, without asking anybody. A second signal
// while the first is being served ends the process at once (status 128 plus
// the signal's number), for a shutdown that hangs.
namespace wf::platform {

// Installs the handlers (once; later calls change nothing) and keeps the
// window system from installing its own, which would turn the signals into
// close requests that prompt the user.
void InstallTerminationHandlers();

// True once a termination signal has arrived (or RequestTermination ran).
bool IsTerminationRequested();

// The number of the first termination signal, 0 before one (or for
// RequestTermination).
int GetTerminationSignal();

// Marks the request as a signal would; for tests and for a caller that ends
// the program the same way.
void RequestTermination();

// Forgets the request (tests).
void ClearTerminationRequest();

}  // namespace wf::platform
