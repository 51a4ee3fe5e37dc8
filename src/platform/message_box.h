#pragma once

#include <functional>
#include <string>

class QMessageBox;

namespace lootmaker {

inline constexpr const char* application_title = "Vorlake Like LOOT maker";

// An application-modal box with the application's title and only an OK button.
void show_message(const std::string& text);

// Keeps a box at least as wide as its title needs in a window manager's title bar.
void fit_title(QMessageBox& box);

// Tests answer boxes in advance: the handler gets each text instead of a box being shown.
void set_message_handler(std::function<void(const std::string&)> handler);

}  // namespace lootmaker
