#pragma once
// What the peers of a session compare when they meet at a barrier of their
// recorded plays: the state they must all hold once the traffic has settled.
// It leaves out what each peer has of its own (the clock, which runs in each
// peer's wall time, the current area, the journal, the areas it keeps loaded
// where no member stands) and a walker's place, which each peer sees at
// another step.
//
// Threads: built on the game thread between two world ticks.
#include "core/game_state_report.h"

namespace wf {

class Application;

// The facts of a session's game that every peer sees alike, as a
// GameStateReport: the party (each player's character: name, area, cell when
// it stands still, hit points, items, money), the global variables, and the
// areas the party stands in with their doors and containers, in a stable
// order.
GameStateReport BuildSharedStateReport(Application& application);

}  // namespace wf
