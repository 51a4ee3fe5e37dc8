#pragma once

#include <string>

namespace lootmaker {

// What a long command tells whoever shows it.
class Progress {
  public:
    // What the command is doing now.
    virtual void status(const std::string& text) = 0;
    // How much of its work is done, from 0 to 1.
    virtual void fraction(double done) = 0;
    // Lets pending window events run; cheap when nothing is waiting.
    virtual void let_events_run() = 0;
    // A message that the user confirms before the command goes on.
    virtual void message(const std::string& text) = 0;

  protected:
    ~Progress() = default;
};

}  // namespace lootmaker
