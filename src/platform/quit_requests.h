#pragma once

#include <functional>

namespace lootmaker {

// Requests to end the program that come from outside its windows: the application asked to quit
// (the session manager's end of a session, QCoreApplication::quit) and the termination signals
// (SIGTERM, SIGHUP, SIGINT). Each becomes one call of `close` between two events, where a click
// would run, so a command that lets events run between its drops ends after the drop in hand.
void route_quit_requests(std::function<void()> close);

// True from a termination signal until its call has run: the event pump then lets events run
// even when it sees nothing else waiting.
bool quit_signal_pending();

}  // namespace lootmaker
