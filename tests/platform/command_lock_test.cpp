/*
 * Checks that CommandLock disables every guarded button while a Scope is held, even a nested one.
 * On release it gives each button back its own earlier state, so a button that was already
 * disabled stays disabled.
 */
#include "platform/command_lock.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

namespace lootmaker {
namespace {

TEST(CommandLock, DisablesGuardedButtonsAndRestoresTheirOwnStates) {
    auto on = std::make_unique<QPushButton>();
    auto off = std::make_unique<QPushButton>();
    off->setEnabled(false);
    CommandLock::guard(on.get());
    CommandLock::guard(off.get());
    std::unique_ptr<QPushButton> late;
    {
        CommandLock::Scope outer;
        EXPECT_TRUE(CommandLock::busy());
        EXPECT_FALSE(on->isEnabled());
        {
            CommandLock::Scope nested;
            // A button made while the lock is held starts disabled and ends enabled.
            late = std::make_unique<QPushButton>();
            CommandLock::guard(late.get());
            EXPECT_FALSE(late->isEnabled());
        }
        EXPECT_FALSE(on->isEnabled());
    }
    // busy() turns false only when the outer scope ends; the end of the nested scope kept the
    // buttons disabled.
    EXPECT_FALSE(CommandLock::busy());
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(late->isEnabled());
}

}  // namespace
}  // namespace lootmaker
