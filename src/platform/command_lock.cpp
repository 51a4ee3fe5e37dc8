/*
 * Disables every guarded button while any CommandLock::Scope lives, through one shared static
 * state that holds a nesting depth and the buttons with their saved enabled flags. Only the
 * outermost Scope saves and disables, and only its end restores, so nested scopes change nothing.
 * Buttons already destroyed are pruned before each pass.
 */
#include "platform/command_lock.h"

#include <QPointer>
#include <vector>

namespace lootmaker {

namespace {

struct Guarded {
    QPointer<QAbstractButton> button;
    bool was_enabled = true;
};

struct LockState {
    int depth = 0;
    std::vector<Guarded> buttons;
};

LockState& state() {
    static LockState instance;
    return instance;
}

void prune() {
    auto& buttons = state().buttons;
    std::erase_if(buttons, [](const Guarded& g) { return g.button.isNull(); });
}

}  // namespace

void CommandLock::guard(QAbstractButton* button) {
    prune();
    Guarded entry{button, button->isEnabled()};
    // A button guarded in the middle of a command is disabled at once, with its earlier state kept
    // for the restore.
    if (state().depth > 0) {
        button->setEnabled(false);
    }
    state().buttons.push_back(entry);
}

bool CommandLock::busy() {
    return state().depth > 0;
}

CommandLock::Scope::Scope() {
    if (state().depth++ == 0) {
        prune();
        for (Guarded& g : state().buttons) {
            g.was_enabled = g.button->isEnabled();
            g.button->setEnabled(false);
        }
    }
}

CommandLock::Scope::~Scope() {
    if (--state().depth == 0) {
        prune();
        for (Guarded& g : state().buttons) {
            g.button->setEnabled(g.was_enabled);
        }
    }
}

}  // namespace lootmaker
