#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lootmaker::testing {

// A sandbox MariaDB server of one test alone, so that the test can kill it without hurting the
// shared one. While it lives, TestDatabase and the program's db.ini point at it.
class PrivateServer {
  public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // "127.0.0.1;PORT=N", as db.ini writes a host on another port.
    std::string host() const;
    const std::filesystem::path& directory() const { return directory_; }
    pid_t pid() const;

    // SIGKILL, then waits until the process is gone.
    void kill_now();
    // Starts the killed server again with its own command line, on the same port, and waits
    // until it answers (after the engine's crash recovery).
    void restart();
    bool answering() const;
    // SIGCONT: a server stopped (SIGSTOP) without going away answers again.
    void resume();

    // Runs SQL as root on the server's `game` database, tab-separated rows.
    std::string root_sql(const std::string& statement) const;

  private:
    std::filesystem::path directory_;
    int port_ = 0;
    pid_t reaper_ = 0;          // stops the server if this process dies without doing so
    std::string command_line_;  // shell-quoted, as the server was first started
    std::string saved_host_;
    bool had_host_ = false;
};

// Kills a server from a thread of its own once the program has sent a given number of
// statements, after a further short random pause: the kill lands at any point of a statement,
// a commit or the work in between. Another signal (SIGSTOP) stops it there instead.
class ServerKiller {
  public:
    ServerKiller(PrivateServer& server, long after_statements, int pause_microseconds,
                 int signal = SIGKILL);
    ~ServerKiller();
    ServerKiller(const ServerKiller&) = delete;
    ServerKiller& operator=(const ServerKiller&) = delete;

    // Ends the thread; true if it killed the server.
    bool finish();
    long statements_seen() const { return seen_.load(); }

  private:
    void run();

    PrivateServer& server_;
    long after_;
    int pause_;
    int signal_;
    std::atomic<long> seen_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool killed_ = false;
    std::thread thread_;
};

// A seed for the random choices of one test: LOOTMAKER_FAULT_SEED if set, else a fresh one.
std::uint64_t fault_seed();

}  // namespace lootmaker::testing
