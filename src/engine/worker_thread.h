#pragma once
// The registration of the program's worker threads (tick, network service,
// resource service, path search): each calls RegisterWorkerThread first, so
// that code which must not run on the drawing thread, or must not wait on
// it, can tell where it runs.
#include <cstdint>

namespace wf {

void RegisterWorkerThread();
// True on a thread that called RegisterWorkerThread.
bool IsWorkerThread();
// Registrations since the program started.
std::uint32_t GetWorkerThreadRegistrations();

}  // namespace wf
