/*
 * Tests the settings store against real files in a temporary folder: settings.txt, its backup
 * settings.txt.bak, and the settings.corrupt-N files that refused stores are moved to. Most tests
 * write with one Settings object and open a second on the same folder, so what they check has
 * passed through the disk. "Chapter" holds 2 in the store and 1 in the backup, so the value read
 * tells which file was loaded. Hooks for writes, reads and the clock bring on failures at a chosen
 * moment, and log lines are often compared word for word.
 */
#include "stage/storage/Settings.h"
#include "stage/util/LogCapture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace stage;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, named after the process and the test, so that parallel runs do
// not meet. SetUp only clears it: opening a store creates it, and the write helper needs it to
// exist already.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brindlewick-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A file that cannot be opened reads as an empty string, so a test that must tell missing from
    // empty asks the filesystem instead.
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Stores "Chapter" = 1, then "Chapter" = 2: the backup holds 1, the store 2.
    void storeTwoGenerations() const {
        Settings s;
        s.open(dir.string());
        s.setInt("Chapter", 1);
        s.setBool("FirstPlay", true);
        // A failed ASSERT returns from this helper only; the calling test would carry on.
        ASSERT_TRUE(s.flush());
        s.setInt("Chapter", 2);
        ASSERT_TRUE(s.flush());
    }

    fs::path dir;
};

// Compares the bytes because == calls -0.0f and 0.0f equal, which would hide a lost sign.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST_F(SettingsTest, RoundTripsAllThreeTypesBitExact) {
    // The values strain a text format: fractions with no exact binary form, a negative zero, the
    // smallest subnormal and the largest finite float. 16777217 does not fit a float and is
    // already rounded to 16777216 here.
    const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-45f, 3.4028235e38f, 16777217.0f, -2.5f};
    {
        Settings s;
        ASSERT_TRUE(s.open(dir.string()));
        // Reading an absent key gives false or zero and must not create the key, as the hasKey
        // check after the reads shows.
        EXPECT_FALSE(s.getBool("FirstPlay"));
        EXPECT_EQ(s.getInt("Chapter"), 0);
        EXPECT_EQ(s.getFloat("particleSpeed"), 0.0f);
        EXPECT_FALSE(s.hasKey("FirstPlay"));
        s.setBool("FirstPlay", true);
        s.setBool("tooEarly", false);
        s.setInt("CurrentChapter", -15);
        s.setInt("Level01MP", 2147483647);
        for (size_t i = 0; i < std::size(floats); ++i) {
            std::string key = "f"; // appended: GCC 12 at -O3 wrongly warns about "f" + std::string
            key += std::to_string(i);
            s.setFloat(key, floats[i]);
        }
        EXPECT_TRUE(s.isDirty());
        // No flush: closing the store saves what is pending.
    }
    Settings s;
    ASSERT_TRUE(s.open(dir.string()));
    EXPECT_TRUE(s.getBool("FirstPlay"));
    EXPECT_TRUE(s.hasKey("tooEarly"));
    EXPECT_FALSE(s.getBool("tooEarly"));
    EXPECT_EQ(s.getInt("CurrentChapter"), -15);
    EXPECT_EQ(s.getInt("Level01MP"), 2147483647);
    for (size_t i = 0; i < std::size(floats); ++i) {
        std::string key = "f";
        key += std::to_string(i);
        EXPECT_TRUE(sameBits(s.getFloat(key), floats[i])) << floats[i];
    }
    EXPECT_FALSE(s.isDirty());

    auto keys = s.keys();
    // Four named keys and seven floats. They come sorted by byte value, capitals before small
    // letters, so f0 follows the three capitalised names at index 3 and tooEarly is last.
    ASSERT_EQ(keys.size(), 11u);
    EXPECT_EQ(Settings::formatEntry(keys[0]), "CurrentChapter=int:-15");
    EXPECT_EQ(Settings::formatEntry(keys[1]), "FirstPlay=bool:true");
    EXPECT_EQ(Settings::formatEntry(keys[3]), "f0=float:0.1");
    EXPECT_EQ(keys.back().key, "tooEarly");

    std::string text = read("settings.txt");
    // rfind with position 0 matches at the very start only, so this is a prefix test. The end
    // line, checked next, carries the number of entries.
    EXPECT_EQ(text.rfind("brindlewick-settings 1\nCurrentChapter=int:-15\nFirstPlay=bool:true\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\nend 11 "), std::string::npos) << text;
}

TEST_F(SettingsTest, ReadsOfAnotherTypeAreLoggedAndWritesOfAnotherTypeTakeIt) {
    Settings s;
    s.open(dir.string());
    s.setInt("Chapter", 5);
    s.setFloat("particleJump", 1.5f);
    // Capturing starts after the first writes, so the list below holds just the mismatches, in the
    // order they were made. A mismatched read gives the default and leaves the value alone; a
    // mismatched write replaces value and type; a write with an empty name changes nothing.
    LogCapture capture;
    EXPECT_FALSE(s.getBool("Chapter"));
    EXPECT_EQ(s.getInt("particleJump"), 0);
    s.setFloat("Chapter", 9.5f);
    s.setBool("particleJump", true);
    s.setInt("", 3);
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "settings: key \"Chapter\" holds int; a bool read gave false",
                  "settings: key \"particleJump\" holds float; a int read gave 0",
                  "settings: key \"Chapter\" held int; a float write replaces it",
                  "settings: key \"particleJump\" held float; a bool write replaces it",
                  "settings: key \"\" is not a valid name (empty, or a line break inside); a int "
                  "write was ignored",
              }));
    EXPECT_EQ(s.getFloat("Chapter"), 9.5f);
    EXPECT_TRUE(s.getBool("particleJump"));
    EXPECT_EQ(s.typeOf("Chapter"), Settings::Type::Float);
    EXPECT_TRUE(s.isDirty());

    // the game's own write of the right type is taken again, and the file keeps it
    s.setInt("Chapter", 5);
    EXPECT_EQ(s.getInt("Chapter"), 5);
    ASSERT_TRUE(s.flush());
    Settings again;
    again.open(dir.string());
    EXPECT_EQ(again.typeOf("Chapter"), Settings::Type::Int);
    EXPECT_EQ(again.getInt("Chapter"), 5);
    EXPECT_EQ(again.typeOf("particleJump"), Settings::Type::Bool);

    s.setInt("Chapter", 5);
    EXPECT_FALSE(s.isDirty()) << "writing the value a key holds is no change";

    // Erasing forgets the type along with the value, so the key can come back as a bool.
    EXPECT_TRUE(s.erase("Chapter"));
    s.setBool("Chapter", true);
    EXPECT_TRUE(s.getBool("Chapter"));
}

TEST_F(SettingsTest, AWriteStoppedPartWayLeavesTheOldStore) {
    // The hook stops the write at the given step by returning true. At both steps settings.txt
    // must still hold its old text, so keeping the backup may not take the store away before the
    // new file replaces it.
    for (auto step : {Settings::WriteStep::TempWritten, Settings::WriteStep::BackupKept}) {
        fs::remove_all(dir);
        storeTwoGenerations();
        std::string before = read("settings.txt");
        {
            Settings s;
            s.open(dir.string());
            s.setInt("Chapter", 3);
            s.setFailureHook([step](Settings::WriteStep at) { return at == step; });
            EXPECT_FALSE(s.flush());
            EXPECT_TRUE(s.isDirty());
            EXPECT_EQ(read("settings.txt"), before);
            // Gone without another write, as a crash would leave it.
            s.clear();
            // Closing a store saves what is pending, which would undo the simulated crash. This
            // hook stops that write at whatever step it reaches.
            s.setFailureHook([](Settings::WriteStep) { return true; });
        }
        LogCapture capture;
        Settings again;
        again.open(dir.string());
        // 2 comes from the untouched store; 1 would mean that the backup had been used. A write
        // cut short is not damage, so nothing may be logged either.
        EXPECT_EQ(again.getInt("Chapter"), 2);
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_FALSE(fs::exists(dir / "settings.txt.tmp")) << "the half-done write is cleared away";
    }
}

TEST_F(SettingsTest, EachWriteKeepsThePreviousStoreAsBackup) {
    storeTwoGenerations();
    fs::create_directories(dir / "old");
    // The backup is copied under the store's own name into another folder, so it is opened as an
    // ordinary store and not through the fallback.
    fs::copy_file(dir / "settings.txt.bak", dir / "old/settings.txt");
    Settings old;
    old.open((dir / "old").string());
    EXPECT_EQ(old.getInt("Chapter"), 1);
    EXPECT_TRUE(old.getBool("FirstPlay"));
}

TEST_F(SettingsTest, ADamagedStoreIsKeptAsideAndTheBackupLoaded) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        const char* reason;
    };
    // The cases fail at different checks. Half a file has lost its end line. Three characters less
    // leave an end line whose checksum no longer fits. The flipped digit turns Chapter=int:2 into
    // Chapter=int:7, a well-formed entry that the checksum alone gives away.
    const Case cases[] = {
        {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); },
         "no end line (cut off)"},
        {"cut in the end line", [](const std::string& t) { return t.substr(0, t.size() - 3); },
         "checksum mismatch"},
        {"flipped",
         [](const std::string& t) {
             std::string d = t;
             // The offset of 4 steps over "int:" to the digit itself.
             d[d.find("int:2") + 4] = '7';
             return d;
         },
         "checksum mismatch"},
        {"empty", [](const std::string&) { return std::string(); }, "empty file"},
        {"garbage", [](const std::string&) { return std::string("\x01\x02garbage\n\xff"); },
         "no end line (cut off)"},
    };
    for (const Case& c : cases) {
        // Starting from an empty folder also frees the name settings.corrupt-1, which each case
        // expects to get.
        fs::remove_all(dir);
        storeTwoGenerations();
        std::string damaged = c.damage(read("settings.txt"));
        write("settings.txt", damaged);

        LogCapture capture;
        Settings s;
        s.open(dir.string());
        EXPECT_EQ(s.getInt("Chapter"), 1) << c.name;
        EXPECT_TRUE(s.getBool("FirstPlay")) << c.name;
        EXPECT_EQ(capture.lines(),
                  (std::vector<std::string>{"settings: \"" + path("settings.txt") + "\" is damaged (" +
                                            c.reason + "); kept it as \"" + path("settings.corrupt-1") +
                                            "\"; loaded the backup \"" + path("settings.txt.bak") + "\""}))
            << c.name;
        EXPECT_EQ(read("settings.corrupt-1"), damaged) << "the damaged file is kept as it was";

        // The store was put back from the backup at once.
        capture.clear();
        // A second open finds a good store and logs nothing, which shows that the first one
        // repaired the file and did not merely load the backup into memory.
        Settings again;
        again.open(dir.string());
        EXPECT_EQ(again.getInt("Chapter"), 1) << c.name;
        EXPECT_TRUE(capture.lines().empty()) << c.name;
    }
}

TEST_F(SettingsTest, WithBothFilesDamagedBothAreKeptAndTheStoreStartsEmpty) {
    storeTwoGenerations();
    write("settings.txt", "brindlewick-settings 1\nChapter=int:");
    write("settings.txt.bak", "");
    // A taken number is skipped and its file left alone, so the store goes to 2 and the backup,
    // examined after it, to 3.
    write("settings.corrupt-1", "an older find");
    LogCapture capture;
    Settings s;
    s.open(dir.string());
    EXPECT_FALSE(s.hasKey("Chapter"));
    EXPECT_EQ(
        capture.lines(),
        (std::vector<std::string>{"settings: \"" + path("settings.txt") +
                                  "\" is damaged (no end line (cut off)); kept it as \"" +
                                  path("settings.corrupt-2") + "\"; the backup \"" +
                                  path("settings.txt.bak") + "\" is damaged too (empty file); kept it as \"" +
                                  path("settings.corrupt-3") + "\"; starting empty"}));
    EXPECT_EQ(read("settings.corrupt-1"), "an older find");
    EXPECT_EQ(read("settings.corrupt-2"), "brindlewick-settings 1\nChapter=int:");
    EXPECT_TRUE(fs::exists(dir / "settings.corrupt-3"));
}

TEST_F(SettingsTest, AMissingStoreFallsBackToTheBackup) {
    storeTwoGenerations();
    fs::remove(dir / "settings.txt");
    LogCapture capture;
    Settings s;
    s.open(dir.string());
    EXPECT_EQ(s.getInt("Chapter"), 1);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"settings: \"" + path("settings.txt") +
                                                         "\" is missing; loaded the backup \"" +
                                                         path("settings.txt.bak") + "\""}));
}

TEST_F(SettingsTest, FailedWritesAreReportedOnceAndRetried) {
    Settings s;
    ASSERT_TRUE(s.open(dir.string()));
    // The folder vanishes after a successful open, so the write has no place to create its file.
    fs::remove_all(dir);
    s.setInt("Chapter", 4);
    LogCapture capture;
    EXPECT_FALSE(s.flushIfDirty());
    EXPECT_FALSE(s.flushIfDirty());
    ASSERT_EQ(capture.lines().size(), 1u);
    // Only the start of the line is compared, because what follows depends on the system's own
    // error text.
    EXPECT_EQ(capture.lines()[0].rfind(
                  "settings: could not save \"" + path("settings.txt") + "\": cannot create", 0),
              0u)
        << capture.lines()[0];
    fs::create_directories(dir);
    EXPECT_TRUE(s.flush()); // flushIfDirty waits a moment after a failure (FailedWritesBackOff)
    EXPECT_FALSE(s.isDirty());

    // A folder that cannot be made keeps the values in memory and says so.
    write("file", "x");
    Settings nowhere;
    // The parent of this path is a regular file, so the folder cannot be made whatever rights the
    // test runs with.
    EXPECT_FALSE(nowhere.open(path("file") + "/sub"));
    nowhere.setInt("Chapter", 1);
    EXPECT_EQ(nowhere.getInt("Chapter"), 1);
    EXPECT_FALSE(nowhere.flush());
    EXPECT_EQ(capture.count("settings stay in memory"), 1);
}

// The browser copies the store's folder to its persistent storage each time the stored hook is
// called: it must see every finished change (a write, a damaged store kept aside) and never a
// write that failed or stopped part-way, whose folder is not one to keep.
TEST_F(SettingsTest, TheStoredHookSeesEachFinishedChangeOfTheFolderOnly) {
    std::vector<std::string> seen; // the store's text each time the hook is called
    // The hook is set before open, because open itself can change the folder when it moves a
    // damaged store aside. It writes into seen by reference, so seen is declared ahead of the
    // stores that use it.
    auto watch = [&](Settings& s) { s.setStoredHook([&] { seen.push_back(read("settings.txt")); }); };
    {
        Settings s;
        watch(s);
        ASSERT_TRUE(s.open(dir.string()));
        EXPECT_TRUE(seen.empty()); // nothing changed in a fresh folder
        s.setInt("Chapter", 1);
        ASSERT_TRUE(s.flush());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].find("Chapter=int:1"), std::string::npos);
        EXPECT_TRUE(s.flush()); // nothing pending: no write, no call
        EXPECT_EQ(seen.size(), 1u);

        // The value 2 stays pending through both stopped writes and the missing folder below, and
        // the count stays at 1 until a flush goes through.
        for (auto step : {Settings::WriteStep::TempWritten, Settings::WriteStep::BackupKept}) {
            s.setFailureHook([step](Settings::WriteStep at) { return at == step; });
            s.setInt("Chapter", 2);
            EXPECT_FALSE(s.flush());
            EXPECT_EQ(seen.size(), 1u);
        }
        // An empty hook lets writes run to their end again.
        s.setFailureHook({});
        fs::remove_all(dir);
        LogCapture quiet;
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(seen.size(), 1u);
        fs::create_directories(dir);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(seen.size(), 2u);
    }
    seen.clear();
    write("settings.txt", "brindlewick-settings 1\nChapter=int:");
    write("settings.txt.bak", "");
    LogCapture capture;
    Settings s;
    watch(s);
    s.open(dir.string());
    // Both files are damaged here, and the hook must have run at least once for the change open
    // made; how often is left free.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(fs::exists(dir / "settings.corrupt-1"));
}

// What stands in the store's place at start, and what open makes of it. "Chapter" is 2 in the store
// and 1 in the backup; a refused store is kept aside and the backup loaded and written back; a store
// that cannot be read is no damage: nothing is moved or written, the run goes on from the backup.
TEST_F(SettingsTest, OpeningTheStoreRefusesWhatIsNoSaneFileAndNeverWritesOverWhatItCannotRead) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& store)> place; // replaces the store; none: left as it is
        std::vector<int> readErrors;                      // the errno of each read of settings.txt
        int chapter;                                      // "Chapter" after open
        const char* logged;                               // when kept aside: what is wrong
        bool keptAside;
        bool readOnly;
    };
    // The messages quote the system's error text, so it is asked for here rather than spelled out.
    const std::string eio = std::strerror(EIO), eacces = std::strerror(EACCES);
    // A read error is tried again within open: one or two leave the store usable, and a third in a
    // row gives up on it. A FIFO without a writer would block a plain open, and /dev/zero has no
    // end, so the kind of file must be settled before its content is read. The oversized file is
    // one byte above the limit, 1048576 + 1.
    const Case cases[] = {
        {"one read error", nullptr, {EIO}, 2, "", false, false},
        {"two read errors", nullptr, {EIO, EIO}, 2, "", false, false},
        {"a read error that stays", nullptr, {EIO, EIO, EIO}, 1, "", false, true},
        {"no permission", nullptr, {EACCES, EACCES, EACCES}, 1, "", false, true},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, {}, 1,
         "is a FIFO, not a file", true, false},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, {}, 1,
         "is a character device, not a file", true, false},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "x"); }, {}, 1,
         "is a folder, not a file", true, false},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("gone", p); }, {}, 1,
         "is a link to nothing, not a file", true, false},
        {"oversized",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(Settings::kMaxFileBytes + 1, 'x'); },
         {}, 1, "is too large (1048577 bytes; a store holds at most 1048576)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        storeTwoGenerations();
        const fs::path store = dir / "settings.txt";
        const std::string before = read("settings.txt");
        if (c.place) {
            // mkfifo and the symlink and folder calls need the name to be free, so the good store
            // goes first.
            fs::remove(store);
            c.place(store);
        }
        // symlink_status looks at the link itself. A link to nothing would otherwise count as not
        // found, and the link to the device as a device, so neither could be recognised after the
        // move.
        const fs::file_type placed = fs::symlink_status(store).type();
        LogCapture capture;
        Settings s;
        std::size_t reads = 0;
        s.setReadHook([&](const std::string& p) {
            // Errors are dealt out to the store alone, one for each read until the list is used
            // up. 0 lets a read go ahead, so the backup stays readable.
            if (p != store.string() || reads >= c.readErrors.size())
                return 0;
            return c.readErrors[reads++];
        });
        ASSERT_TRUE(s.open(dir.string()));
        EXPECT_EQ(s.getInt("Chapter"), c.chapter);
        EXPECT_EQ(s.isReadOnly(), c.readOnly);
        EXPECT_EQ(fs::symlink_status(dir / "settings.corrupt-1").type() != fs::file_type::not_found, c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(capture.lines(), (std::vector<std::string>{"settings: \"" + path("settings.txt") + "\" " + c.logged + "; kept it as \"" +
                                                                 path("settings.corrupt-1") + "\"; loaded the backup \"" +
                                                                 path("settings.txt.bak") + "\""}));
            EXPECT_EQ(fs::symlink_status(dir / "settings.corrupt-1").type(), placed) << "kept as it was";
            // The line break belongs to the search, so that a longer number starting with 1 would
            // not match.
            EXPECT_NE(read("settings.txt").find("Chapter=int:1\n"), std::string::npos)
                << "the backup is written back as the store";
        } else if (c.readOnly) {
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_EQ(capture.lines()[0], "settings: cannot read \"" + path("settings.txt") + "\" (" +
                                              (c.readErrors[0] == EIO ? eio : eacces) +
                                              ", 3 tries); playing from the backup \"" + path("settings.txt.bak") +
                                              "\" without saving: the store is left as it is");
            // In read-only mode a new value is still taken, but neither kind of flush may save it;
            // the store might be fine and merely unreadable for now.
            s.setInt("Chapter", 9);
            EXPECT_FALSE(s.flush());
            EXPECT_FALSE(s.flushIfDirty());
            EXPECT_EQ(read("settings.txt"), before) << "the store is never written over";
        } else {
            // An error that goes away on a later try leaves no trace: no log line, and the store's
            // text unchanged.
            EXPECT_TRUE(capture.lines().empty());
            EXPECT_EQ(read("settings.txt"), before);
        }
    }
}

TEST_F(SettingsTest, ADamagedStoreThatCannotBeKeptAsideIsNotWrittenOver) {
    storeTwoGenerations();
    // Creates empty files for the numbers 1 to 9999, which uses up the names a damaged store could
    // be moved to. Saving would then destroy the only copy of it, so the store turns read-only
    // instead.
    for (int n = 1; n < 10000; ++n)
        std::ofstream(dir / ("settings.corrupt-" + std::to_string(n)));
    write("settings.txt", "brindlewick-settings 1\nChapter=int:");
    LogCapture capture;
    Settings s;
    s.open(dir.string());
    EXPECT_EQ(s.getInt("Chapter"), 1) << "played from the backup";
    EXPECT_TRUE(s.isReadOnly());
    EXPECT_EQ(capture.count("could not keep it aside (no free name); playing from the backup"), 1);
    s.setInt("Chapter", 3);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(read("settings.txt"), "brindlewick-settings 1\nChapter=int:");
}

// A store that cannot be written is tried again after 1 s, then 2, 4, ... up to a minute, not at
// every frame; the game's own flush (a chapter start, the background, the exit) always tries.
TEST_F(SettingsTest, FailedWritesBackOff) {
    double now = 100;
    Settings s;
    // The clock reads now by reference, so assigning to now moves the time without any real
    // waiting.
    s.setClock([&] { return now; });
    ASSERT_TRUE(s.open(dir.string()));
    const std::string hidden = dir.string() + "-hidden";
    // The hidden folder lies outside the one the fixture clears, and a leftover there would make
    // the rename below fail.
    fs::remove_all(hidden);
    fs::rename(dir, hidden); // the folder gone: every write fails
    s.setInt("Chapter", 4);
    LogCapture capture;
    // Tells waiting from trying. With the folder back in place a try would succeed, so false means
    // that no try was made, and the folder is hidden again for the next step.
    auto tried = [&] {
        // a try re-creates nothing, so whether it happened shows in the folder coming back in time
        fs::rename(hidden, dir);
        const bool ok = s.flushIfDirty();
        if (!ok)
            fs::rename(dir, hidden);
        return ok;
    };
    EXPECT_FALSE(s.flushIfDirty()); // fails: waits 1 s
    now = 100.9;
    EXPECT_FALSE(tried()) << "waits";
    // The failure at 100 set the next try to 101. Failing there doubles the wait to 2 s, until
    // 103, so 102.9 is still too early.
    now = 101;
    EXPECT_FALSE(s.flushIfDirty()); // fails: waits 2 s
    now = 102.9;
    EXPECT_FALSE(tried()) << "waits twice as long";
    now = 103;
    EXPECT_FALSE(s.flushIfDirty()); // fails: waits 4 s
    double last = 0;
    for (int i = 0; i < 6; ++i) { // waits 8, 16, 32, 60, 60, 60 s
        // A step of 1000 s is longer than any wait, so each pass really tries, fails and lengthens
        // the wait up to its limit of 60 s.
        now += 1000;
        EXPECT_FALSE(s.flushIfDirty());
        last = now;
    }
    now = last + 59.9;
    EXPECT_FALSE(tried()) << "a minute, and no less";
    now = last + 60;
    EXPECT_FALSE(s.flushIfDirty()) << "tried again after a minute at most (and failed)";
    // The failure just above began a new wait of 60 s that has 0.1 s left, so the flush below
    // succeeds while flushIfDirty would still be holding back.
    now = last + 60 + 59.9;
    EXPECT_EQ(capture.lines().size(), 1u) << "one line for the run of failures";
    fs::rename(hidden, dir);
    EXPECT_TRUE(s.flush()) << "the game's flush tries at once";
    EXPECT_EQ(read("settings.txt").find("Chapter=int:4\n") != std::string::npos, true);
    s.setInt("Chapter", 5);
    // The clock has not moved since the flush, so this write would be refused if the old wait
    // still applied.
    EXPECT_TRUE(s.flushIfDirty()) << "a good write ends the waiting";
    fs::remove_all(hidden);
}
