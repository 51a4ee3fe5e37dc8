#pragma once

#include <functional>
#include <string>

namespace lootmaker {

inline constexpr const char* application_title = "Vorlake Like LOOT maker";

// An application-modal box with the application's title and only an OK button.
void show_message(const std::string& text);

// Tests answer boxes in advance: the handler gets each text instead of a box being shown.
void set_message_handler(std::function<void(const std::string&)> handler);

}  // namespace lootmaker
