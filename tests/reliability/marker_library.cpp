// A library that leaves a file behind when anything loads it: settings that could make the
// driver manager load a library of their choice are caught by it.

#include <cstdlib>
#include <fstream>

namespace {

struct Mark {
    Mark() {
        if (const char* path = std::getenv("LOOTMAKER_MARKER_FILE")) {
            std::ofstream(path) << "loaded\n";
        }
    }
};

const Mark mark;

}  // namespace
