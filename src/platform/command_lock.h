#pragma once

#include <QAbstractButton>

namespace lootmaker {

// While a long command lets window events through, the other commands that use the database or
// the item list are disabled; each gets its own enabled state back when the command ends.
class CommandLock {
  public:
    // A button of such a command, in any window; it is dropped when it is destroyed.
    static void guard(QAbstractButton* button);
    static bool busy();

    // Holds the lock for its lifetime.
    class Scope {
      public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace lootmaker
