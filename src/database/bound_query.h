#pragma once

#include <string>
#include <vector>

namespace lootmaker {

// A query whose text values go to the server as parameters, apart from its text: a value can
// never end its literal early, and one shape is prepared once for every set of values.
struct BoundQuery {
    // The query text with a ? where each value stands; no other ? in it.
    std::string shape;
    std::vector<std::string> values;

    // The same query with each value written in as a literal: in single quotes, a quote inside
    // doubled. It is what the server logs for the execution when it takes no backslash escapes;
    // for values without a backslash it reads the same under every mode.
    std::string text() const;
};

}  // namespace lootmaker
