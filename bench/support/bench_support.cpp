#include "support/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace lootmaker::bench {

double replay_with_client(const std::string& database, const std::vector<std::string>& statements) {
    const char* sandbox = std::getenv("LOOTMAKER_SANDBOX");
    if (sandbox == nullptr) {
        throw std::runtime_error("LOOTMAKER_SANDBOX is not set: run scripts/bench.sh");
    }
    const std::string script = std::string(sandbox) + "/replay.sql";
    {
        std::ofstream out(script, std::ios::trunc);
        for (const std::string& statement : statements) {
            out << statement << ";\n";
        }
    }
    // Over TCP on loopback, as the program reaches the server.
    const char* port = std::getenv("SANDBOX_PORT");
    if (port == nullptr) {
        throw std::runtime_error("SANDBOX_PORT is not set: run scripts/bench.sh");
    }
    const std::string command = "mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P " +
                                std::string(port) + " -u root --batch --silent " + database +
                                " < " + script + " > /dev/null";
    int status = 0;
    const double elapsed = seconds([&] { status = std::system(command.c_str()); });
    if (status != 0) {
        throw std::runtime_error("the client replay failed");
    }
    return elapsed;
}

}  // namespace lootmaker::bench
