#pragma once

#include <QIcon>

namespace lootmaker {

// The application icon in its three sizes.
QIcon application_icon();

}  // namespace lootmaker
