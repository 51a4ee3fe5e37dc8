/*
 * Gives one test a sandbox database server of its own, started through the sandbox script in a
 * fresh temporary directory, which it can kill, restart or resume. The constructor starts the
 * server, grants the sandbox user all rights, keeps the server's command line from /proc, spawns a
 * detached reaper and points the LOOTMAKER_TEST_* variables at the server; the destructor puts
 * them back, stops the server and reaps its children. ServerKiller counts statements through the
 * odbc observer and wakes its own thread, which signals the server once the count is reached.
 */
#include "private_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "database/odbc.h"
#include "support/shell.h"

// Handed to posix_spawn, so each child gets this process's environment as setenv has left it.
extern char** environ;

namespace lootmaker::testing {

namespace {

const std::string sandbox_script = std::string(LOOTMAKER_SOURCE_DIR) + "/scripts/sandbox-db.sh";

// Waits with a bound: a server that does not come up or go away fails the test, never hangs it.
template <typename Condition>
bool wait_until(Condition condition, int tries, std::chrono::milliseconds pause) {
    for (int i = 0; i < tries; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(pause);
    }
    // One last check after the final pause, so a condition that comes true during the last sleep
    // still counts: 1000 tries of 10 ms give 1001 checks over about 10 s.
    return condition();
}

bool process_gone(pid_t pid) {
    // Signal 0 sends nothing; a failure means the pid cannot be signalled, taken here as gone.
    if (::kill(pid, 0) != 0) {
        return true;
    }
    // A killed server that nobody has reaped yet is a zombie: gone all the same.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter sits two characters after the last ')', as in "123 (mysqld) Z ..."; rfind
    // copes with a name that itself holds ')'. An empty or short file counts as gone.
    const auto paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() || text[paren + 2] == 'Z';
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The value of a variable of the sandbox's env file, as the shell reads it.
std::string sandbox_variable(const std::filesystem::path& directory, const std::string& name) {
    // Sources the env file in bash and prints the variable with no newline, so the value is what
    // the shell made of the assignment.
    std::string value = shell("bash -c " + shell_quote(". " + shell_quote(directory / "env") +
                                                       " && printf %s \"$" + name + "\""));
    return value;
}

void set_env(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

// Runs a shell script in a session of its own, its standard streams on /dev/null and no other
// descriptor of ours inherited (ctest waits for its pipes to close); 0 when it cannot start.
pid_t spawn_detached(const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Closes every descriptor from 3 upward in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A new session, so the child stays out of this process's process group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> args = {"/bin/sh", "-c", script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // 0 means no child; callers check for a positive pid.
    return rc == 0 ? child : 0;
}

}  // namespace

std::uint64_t fault_seed() {
    if (const char* fixed = std::getenv("LOOTMAKER_FAULT_SEED")) {
        // Non-numeric text gives 0, which is used as a seed like any other.
        return std::strtoull(fixed, nullptr, 10);
    }
    // Two 32-bit draws form one 64-bit seed.
    return (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

PrivateServer::PrivateServer() {
    // mkdtemp fills in the X's in place, so the array then holds the created directory's path.
    char pattern[] = "/tmp/lootmaker-fault.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    directory_ = pattern;
    // The script prints the port on standard output; stoi throws if that is not a number, so
    // construction fails.
    port_ = std::stoi(shell(shell_quote(sandbox_script) + " start " + shell_quote(directory_) +
                            " 2>>" + shell_quote(directory_ / "sandbox.log")));
    // Each test makes and drops a database of its own, as on the shared server.
    const std::string user = sandbox_variable(directory_, "SANDBOX_USER");
    for (const char* account : {"127.0.0.1", "localhost", "%"}) {
        root_sql("GRANT ALL PRIVILEGES ON *.* TO '" + user + "'@'" + account + "'");
    }
    // The command line that started it, to start it again the same way after a kill.
    const std::string cmdline = read_file("/proc/" + std::to_string(pid()) + "/cmdline");
    std::size_t start = 0;
    while (start < cmdline.size()) {
        const std::size_t end = cmdline.find('\0', start);
        command_line_ +=
            (command_line_.empty() ? "" : " ") + shell_quote(cmdline.substr(start, end - start));
        start = end == std::string::npos ? cmdline.size() : end + 1;
    }

    // A test killed from outside (a timeout) runs no destructor: the server must not outlive it.
    reaper_ = spawn_detached("while kill -0 " + std::to_string(::getpid()) +
                             " 2>/dev/null; do sleep 1; done; exec " + shell_quote(sandbox_script) +
                             " stop " + shell_quote(directory_) + " --clean >/dev/null 2>&1");

    // had_host_ tells an unset variable from an empty one, so the destructor puts back exactly
    // what was there.
    const char* previous = std::getenv("LOOTMAKER_TEST_HOST");
    had_host_ = previous != nullptr;
    saved_host_ = had_host_ ? previous : "";
    set_env("LOOTMAKER_TEST_HOST", host());
    set_env("LOOTMAKER_TEST_USER", user);
    set_env("LOOTMAKER_TEST_PASSWORD", sandbox_variable(directory_, "SANDBOX_PASSWORD"));
}

PrivateServer::~PrivateServer() {
    if (had_host_) {
        set_env("LOOTMAKER_TEST_HOST", saved_host_);
    } else {
        ::unsetenv("LOOTMAKER_TEST_HOST");
    }
    // Read before the stop, so the server's pid is still known for reaping.
    const pid_t last = pid();
    try {
        shell(shell_quote(sandbox_script) + " stop " + shell_quote(directory_) +
              " --clean 2>/dev/null");
    } catch (const std::exception& error) {
        // A destructor must not throw; the test is marked failed and the reaping below still runs.
        ADD_FAILURE() << "stopping the private server failed: " << error.what();
    }
    // A restarted server is this process's child, and so is the reaper: reap them.
    if (last > 0) {
        ::waitpid(last, nullptr, WNOHANG);
    }
    // The reaper loops as long as this process lives, so it is ended with SIGTERM before the
    // blocking wait.
    if (reaper_ > 0) {
        ::kill(reaper_, SIGTERM);
        ::waitpid(reaper_, nullptr, 0);
    }
}

std::string PrivateServer::host() const {
    return "127.0.0.1;PORT=" + std::to_string(port_);
}

pid_t PrivateServer::pid() const {
    const std::string text = read_file(directory_ / "mysqld.pid");
    // A missing or empty pid file gives 0, which callers take as no server; non-numeric text makes
    // stol throw.
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

bool PrivateServer::answering() const {
    // Exit status 0 from the script's status command counts as answering.
    return std::system((shell_quote(sandbox_script) + " status " + shell_quote(directory_) +
                        " >/dev/null 2>&1")
                           .c_str()) == 0;
}

std::string PrivateServer::root_sql(const std::string& statement) const {
    return testing::root_sql(directory_, statement);
}

void PrivateServer::kill_now() {
    const pid_t server = pid();
    // A failed ASSERT returns from this void method at once, before any kill.
    ASSERT_GT(server, 0);
    ::kill(server, SIGKILL);
    ASSERT_TRUE(
        wait_until([&] { return process_gone(server); }, 1000, std::chrono::milliseconds(10)))
        << "the killed server is still there";
    ::waitpid(server, nullptr, WNOHANG);
}

void PrivateServer::restart() {
    const pid_t killed = pid();
    if (killed > 0) {
        ASSERT_TRUE(
            wait_until([&] { return process_gone(killed); }, 1000, std::chrono::milliseconds(10)))
            << "the killed server is still there";
        ::waitpid(killed, nullptr, WNOHANG);
    }
    // Without these leftovers of the killed server, the new one does not meet a stale socket, lock
    // or pid file.
    for (const char* stale : {"mysqld.sock", "mysqld.sock.lock", "mysqld.pid"}) {
        std::filesystem::remove(directory_ / stale);
    }
    // Own session, no inherited descriptors but a log: the server outlives nothing of ours.
    const pid_t server = spawn_detached("exec " + command_line_ + " >>" +
                                        shell_quote(directory_ / "mysqld.out") + " 2>&1");
    ASSERT_GT(server, 0) << "the server could not be started again";
    // 600 checks of 100 ms leave about a minute for crash recovery.
    ASSERT_TRUE(wait_until([&] { return answering(); }, 600, std::chrono::milliseconds(100)))
        << "the restarted server does not answer; see " << directory_ / "mysqld.err";
}

void PrivateServer::resume() {
    const pid_t server = pid();
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGCONT), 0);
}

ServerKiller::ServerKiller(PrivateServer& server, long after_statements, int pause_microseconds,
                           int signal)
    : server_(server), after_(after_statements), pause_(pause_microseconds), signal_(signal) {
    // Runs on each thread that sends a statement; only the call that makes the count equal after_
    // notifies, under the mutex, so the notify cannot fall between run's check and its wait.
    odbc::set_statement_observer([this](std::string_view) {
        if (++seen_ == after_) {
            std::lock_guard<std::mutex> lock(mutex_);
            wake_.notify_one();
        }
    });
    thread_ = std::thread([this] { run(); });
}

ServerKiller::~ServerKiller() {
    finish();
}

void ServerKiller::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate rereads seen_, so a count reached before the wait began is not missed; stop_
    // is set by finish.
    wake_.wait(lock, [this] { return stop_ || seen_.load() >= after_; });
    if (stop_) {
        return;
    }
    // The lock is released across the pause and the kill; finish's join waits for them to end.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(pause_));
    const pid_t pid = server_.pid();
    if (pid > 0 && ::kill(pid, signal_) == 0) {
        lock.lock();
        killed_ = true;
    }
}

bool ServerKiller::finish() {
    // Removed first, so no later statement calls into a killer that is going away.
    odbc::set_statement_observer({});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    // After the join, killed_ is true only if the signal was delivered.
    std::lock_guard<std::mutex> lock(mutex_);
    return killed_;
}

}  // namespace lootmaker::testing
