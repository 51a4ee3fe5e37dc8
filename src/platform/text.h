#pragma once

#include <QString>
#include <string>

namespace lootmaker {

// Texts keep CR LF line ends in the code; widgets show plain line breaks.
QString to_display(const std::string& text);
// A widget's text as the code reads it: every line break as CR LF.
std::string from_display(const QString& text);

}  // namespace lootmaker
