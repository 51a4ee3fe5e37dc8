#pragma once

#include <QWidget>
#include <optional>
#include <vector>

namespace lootmaker::testing {

// The shape of the application's override cursor; none while no command holds one.
std::optional<Qt::CursorShape> override_shape();

// The widgets that Tab visits from `first` round its window's focus chain, in order; bounded, so
// that a chain that never comes back ends the walk.
std::vector<QWidget*> tab_chain(QWidget* first);

}  // namespace lootmaker::testing
