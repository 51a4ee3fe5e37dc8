/*
 * Tests reading db.ini in four steps. read_ini_fields splits the file into fields. parse_db_ini
 * picks host, user, password, database and game_folder from them and judges whether they are
 * valid. host_is_plain limits the host to a server with an optional port. read_db_ini loads db.ini
 * from the working directory into the shared session, or throws FatalError. The ReadDbIni fixture
 * gives each test a scratch working directory for it and restores the old one afterwards.
 */
#include "database/db_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "platform/app_error.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using Fields = std::vector<std::string>;

// Fields end at CR, LF or CR LF and at each comma, and leading blanks are skipped. A field that
// opens with a quote runs to the next quote and drops the rest up to the comma; an unclosed quote
// takes the rest. An empty file gives no fields.
TEST(IniFields, LinesCommasAndQuotes) {
    struct Case {
        const char* name;
        std::string content;
        Fields expected;
    };
    const Case cases[] = {
        {"CR LF", "host=a\r\nuser=b\r\n", {"host=a", "user=b"}},
        {"LF", "host=a\nuser=b\n", {"host=a", "user=b"}},
        {"CR", "host=a\ruser=b\r", {"host=a", "user=b"}},
        {"no final break", "host=a\r\nuser=b", {"host=a", "user=b"}},
        {"comma splits", "password=ab,cd\r\n", {"password=ab", "cd"}},
        {"quoted keeps comma", "\"password=ab,cd\"\r\nx", {"password=ab,cd", "x"}},
        {"blanks before skipped", "   host=a\r\n\thost=b", {"host=a", "host=b"}},
        {"empty line", "a\r\n\r\nb", {"a", "", "b"}},
        {"trailing comma", "a,", {"a", ""}},
        {"text after quote ignored", "\"a\"bc,d", {"a", "d"}},
        {"unclosed quote", "\"abc", {"abc"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_ini_fields(c.content), c.expected) << c.name;
    }
}

// Keys match only in lower case with = right after them, and a later key overwrites an earlier
// one. A password is cut at a comma unless its field is quoted. An empty host or password makes
// the settings invalid, user may be empty, and game_folder gains a trailing backslash.
TEST(IniSettings, KeysAndValidity) {
    struct Case {
        const char* name;
        std::string content;
        // Brace order in expected follows the checks below: host, user, password, database,
        // game_folder.
        DbSettings expected;
        bool valid;
    };
    const Case cases[] = {
        {"usual",
         "host=h\r\nuser=u\r\npassword=p\r\ndatabase=d\r\n",
         {"h", "u", "p", "d", ""},
         true},
        {"no user", "host=h\r\npassword=p\r\ndatabase=d", {"h", "", "p", "d", ""}, true},
        {"capital H", "Host=h\r\npassword=p\r\ndatabase=d", {"", "", "p", "d", ""}, false},
        {"later host wins",
         "host=a\r\nhost=b\r\npassword=p\r\ndatabase=d",
         {"b", "", "p", "d", ""},
         true},
        {"blank before =", "host =h\r\npassword=p\r\ndatabase=d", {"", "", "p", "d", ""}, false},
        {"game folder",
         "game_folder=C:\\eq\r\nhost=h\r\npassword=p\r\ndatabase=d",
         {"h", "", "p", "d", "C:\\eq\\"},
         true},
        {"password comma", "host=h\r\npassword=a,b\r\ndatabase=d", {"h", "", "a", "d", ""}, true},
        {"quoted password",
         "host=h\r\n\"password=a,b\"\r\ndatabase=d",
         {"h", "", "a,b", "d", ""},
         true},
        {"empty password", "host=h\r\npassword=\r\ndatabase=d", {"h", "", "", "d", ""}, false},
        {"keys in capitals", "HOST=h\r\nPASSWORD=p\r\nDATABASE=d", {"", "", "", "", ""}, false},
        {"port in host",
         "host=127.0.0.1;PORT=3307\r\npassword=p\r\ndatabase=d",
         {"127.0.0.1;PORT=3307", "", "p", "d", ""},
         true},
    };
    for (const auto& c : cases) {
        const DbSettings s = parse_db_ini(c.content);
        EXPECT_EQ(s.host, c.expected.host) << c.name;
        EXPECT_EQ(s.user, c.expected.user) << c.name;
        EXPECT_EQ(s.password, c.expected.password) << c.name;
        EXPECT_EQ(s.database, c.expected.database) << c.name;
        EXPECT_EQ(s.game_folder, c.expected.game_folder) << c.name;
        EXPECT_EQ(s.valid(), c.valid) << c.name;
    }
}

// A host passes only as a name or address, alone or followed by one ;PORT= in any case with a port
// number (3307 passes, 123456 and 33o6 fail) and nothing after. Any other setting, a space, a
// brace, an embedded NUL or an empty host fails.
TEST(IniSettings, HostIsAServerWithAtMostAPort) {
    const std::pair<std::string, bool> cases[] = {
        {"127.0.0.1", true},
        {"db.example.com", true},
        {"127.0.0.1;PORT=3307", true},
        {"localhost;port=3306", true},
        {"127.0.0.1;PORT=", false},
        {"127.0.0.1;PORT=123456", false},
        {"127.0.0.1;PORT=33o6", false},
        {"127.0.0.1;PORT=3306;", false},
        {"127.0.0.1;PORT=3306;DRIVER=/tmp/x.so", false},
        {"127.0.0.1;DRIVER=/tmp/x.so", false},
        {"127.0.0.1;INITSTMT=DROP TABLE items", false},
        {"127.0.0.1; PORT=3306", false},
        {";PORT=3306", false},
        {"{127.0.0.1}", false},
        {"127.0.0.1}", false},
        {std::string("127.0.0.1\0;DRIVER=x", 20), false},
        {"", false},
    };
    for (const auto& [host, plain] : cases) {
        EXPECT_EQ(host_is_plain(host), plain) << host;
        // The other keys are good here, so valid() must agree with host_is_plain.
        EXPECT_EQ(parse_db_ini("host=" + host + "\r\npassword=p\r\ndatabase=d").valid(), plain)
            << host;
    }
    // The database, user and password are braced in the connection string, but a NUL would
    // end it early.
    EXPECT_TRUE(parse_db_ini("host=h\r\npassword=p;{x}\r\ndatabase=d;INITSTMT=x").valid());
    // The key with a NUL is appended as a later line and so overwrites the good value; the NUL
    // alone is what makes each file invalid.
    for (const char* key : {"user=", "password=", "database="}) {
        const std::string file = "host=h\r\nuser=u\r\npassword=p\r\ndatabase=d\r\n" +
                                 std::string(key) + "a" + std::string(1, '\0') + "b";
        EXPECT_FALSE(parse_db_ini(file).valid()) << key;
    }
}

// Binary noise must come out invalid. A NUL inside the host stays in the value, and ten megabytes
// of junk before good lines still leaves those lines read.
TEST(IniSettings, BadFilesNeverCrash) {
    std::string binary;
    for (int i = 0; i < 5000; ++i) {
        // Multiplying by 37 modulo 256 walks through every byte value, because 37 and 256 share no
        // factor.
        binary += static_cast<char>(i * 37 % 256);
    }
    EXPECT_FALSE(parse_db_ini(binary).valid());
    // The length 32 keeps the NUL and what follows it; without it the string would stop at the
    // NUL.
    const std::string nul_inside = std::string("host=a\0b\r\npassword=p\r\ndatabase=d", 32);
    EXPECT_EQ(parse_db_ini(nul_inside).host, std::string("a\0b", 3));
    std::string big(10 * 1024 * 1024, 'x');
    big += "\r\nhost=h\r\npassword=p\r\ndatabase=d\r\n";
    EXPECT_TRUE(parse_db_ini(big).valid());
}

// Each test gets an empty directory of its own as the working directory, named from the run's
// random seed and the fixture's address, so db.ini is looked up there. Shared state is reset on
// entry and on exit so no settings leak between tests.
class ReadDbIni : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("lm_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        testing::reset_shared_state();
    }
    // Leaves the scratch directory before removing it, then resets the shared state again.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
        testing::reset_shared_state();
    }
    // Binary mode writes the line ends exactly as given.
    void write(const std::string& content) {
        std::ofstream(dir_ / "db.ini", std::ios::binary) << content;
    }
    std::filesystem::path previous_, dir_;
};

// With no db.ini the message is fixed and the exit status is nonzero.
TEST_F(ReadDbIni, MissingFileIsFatal) {
    try {
        read_db_ini();
        FAIL();
    } catch (const FatalError& fatal) {
        EXPECT_EQ(fatal.message(), "DB.INI Invalid or Missing");
        EXPECT_NE(fatal.exit_status(), 0);
    }
}

// game_folder from the file gains a trailing backslash in the session, as in parse_db_ini.
TEST_F(ReadDbIni, ValidFileSetsTheSharedSettings) {
    write("host=h\r\nuser=u\r\npassword=p\r\ndatabase=d\r\ngame_folder=g");
    read_db_ini();
    EXPECT_EQ(session.host, "h");
    EXPECT_EQ(session.user, "u");
    EXPECT_EQ(session.password, "p");
    EXPECT_EQ(session.database, "d");
    EXPECT_EQ(session.game_folder, "g\\");
}

// An empty file gives no fields, so the settings are invalid and reading is fatal, as for a
// missing file.
TEST_F(ReadDbIni, EmptyFileIsFatal) {
    write("");
    EXPECT_THROW(read_db_ini(), FatalError);
}

}  // namespace
}  // namespace lootmaker
