#pragma once

#include <functional>

namespace lootmaker {

// Lets pending window events run once; returns at once when none is waiting.
void do_events();

// The wait cursor over the program's windows while one lives: the command that holds it lets no
// window events through meanwhile, so its window can neither repaint nor answer. Holders nest
// and share one cursor, which goes when the last one ends (on every path, errors included). A
// message box shows the ordinary cursor even while one is held.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The system beep.
void beep();

// Ends the program at once with the given exit status. Tests replace it: the replacement is
// called instead and the program goes on.
void end_program(int status);
void set_end_program_handler(std::function<void(int)> handler);

// Runs one command at the event boundary: a FatalError shows its message and ends the
// program; a Refusal runs restore (which puts the command's controls back to idle) and shows
// its message; any other run-time error runs restore and shows its number and description.
// Those two end only the command. Open units of database work have been rolled back by then.
void run_command(const std::function<void()>& body, const std::function<void()>& restore = {});

}  // namespace lootmaker
