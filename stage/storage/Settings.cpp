/*
 * Holds typed key values in memory and keeps them in one text file with a checksum and a backup.
 * open reads and checks the store, falls back on the backup when the store is missing or damaged,
 * and sets damaged files aside. Setters change the map and raise dirty_; flush, or flushIfDirty
 * with its waiting time after failures, goes through write, which stages a new file, keeps the old
 * one as the backup and renames the new one into place. readOnly_ blocks saving when a file on
 * disk could not be read or moved, and storeGood_ tells whether the store may become the backup.
 */
#include "stage/storage/Settings.h"

#include "stage/util/Log.h"
#include "stage/util/NumberText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stage {

namespace {

// First line of each store, compared whole when reading. A store with a different first line
// counts as damaged, so a change here makes open set existing stores aside.
constexpr const char* kHeader = "brindlewick-settings 1";

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// Standard CRC-32: the register starts with all bits set and is inverted at the end. The text
// 123456789 gives cbf43926 and empty input gives 0.
std::uint32_t crc32(std::string_view data) {
    static constexpr auto table = makeCrcTable();
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data)
        c = table[(c ^ b) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::string join(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

std::string formatFloat(float f) {
    char buf[64];
#if defined(__cpp_lib_to_chars)
    // Shortest text that reads back to the same bits, independent of the C locale.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec == std::errc())
        return std::string(buf, end);
#endif
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

// A line break in a key would split its line in the store and spoil the file for parseStore. An
// equals sign or a colon is allowed, as the parser splits at the last equals sign.
bool validKey(std::string_view key) {
    if (key.empty())
        return false;
    for (char c : key)
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
    return true;
}

std::string errnoText() {
    return std::strerror(errno);
}

// Writes `data` to `path` and waits until it is on the disk.
bool writeSynced(const std::string& path, std::string_view data, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + inQuotes(path) + ": " + errnoText();
        return false;
    }
    size_t done = 0;
    // write may take part of the data, so the loop goes on from done; a signal before any byte was
    // written just repeats the call.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = "cannot write " + inQuotes(path) + ": " + errnoText();
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The sync must come before the caller's rename, or a power cut could leave the new name on a
    // file whose contents never reached the disk.
    if (::fsync(fd) != 0) {
        error = "cannot sync " + inQuotes(path) + ": " + errnoText();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + inQuotes(path) + ": " + errnoText();
        return false;
    }
    return true;
}

// Makes the renames in `dir` durable.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// lstat looks at the name itself, so a link that points to nothing counts as existing. readOnce
// needs that to tell such a link from a missing store, and keepAside to avoid taking its name.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// What reading a store file found.
struct StoreRead {
    // Kept apart because open reacts differently: Missing may be a first run, ReadError leaves the
    // store untouched, and NotAFile and TooLarge are set aside like damaged text.
    enum class Kind { Text, Missing, NotAFile, TooLarge, ReadError };
    Kind kind = Kind::Missing;
    std::string text;   // Text: the whole file
    std::string detail; // NotAFile: what is there; TooLarge: the size; ReadError: the error
};

namespace {

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// One try at reading a store: only a regular file of at most `Settings::kMaxFileBytes` is read, and
// nothing here can block (a FIFO is opened without waiting for a writer, then refused).
StoreRead readOnce(const std::string& path, int injectedErrno) {
    StoreRead r;
    auto failed = [&r](int error) {
        r.kind = StoreRead::Kind::ReadError;
        r.detail = std::strerror(error);
        return r;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT)
            return failed(error);
        if (fileExists(path)) {
            r.kind = StoreRead::Kind::NotAFile;
            r.detail = "a link to nothing";
        }
        return r; // Missing
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.kind = StoreRead::Kind::NotAFile;
        r.detail = fileKind(st.st_mode);
        return r;
    }
    auto tooLarge = [&](long long size) {
        ::close(fd);
        r.kind = StoreRead::Kind::TooLarge;
        r.detail = std::to_string(size) + " bytes";
        r.text.clear();
        return r;
    };
    if (st.st_size > static_cast<off_t>(Settings::kMaxFileBytes))
        return tooLarge(st.st_size);
    // An injected error takes effect after the open and the type and size checks, so a missing or
    // oversized file is still reported as such.
    if (injectedErrno) {
        ::close(fd);
        return failed(injectedErrno);
    }
    r.text.reserve(static_cast<size_t>(st.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            r.text.clear();
            return failed(error);
        }
        if (n == 0)
            break;
        r.text.append(chunk, static_cast<size_t>(n));
        if (r.text.size() > Settings::kMaxFileBytes) // grew while read
            return tooLarge(static_cast<long long>(r.text.size()));
    }
    ::close(fd);
    r.kind = StoreRead::Kind::Text;
    return r;
}

// Turns the text of a store into a map, or returns nothing with reason set. The layout is the
// header, one key=type:value line per key, and an end line with the key count and the checksum in
// hex. A single fault rejects the whole file, so the caller never gets part of the settings.
template <typename Map> std::optional<Map> parseStore(std::string_view text, std::string& reason) {
    // The end line is the last line; everything before it is covered by its checksum.
    std::string_view body = text;
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    size_t lastBreak = body.rfind('\n');
    if (lastBreak == std::string_view::npos) {
        reason = text.empty() ? "empty file" : "no end line (cut off)";
        return std::nullopt;
    }
    std::string_view endLine = body.substr(lastBreak + 1);
    // Includes the line break before the end line, since serialize computes its checksum over the
    // same bytes.
    std::string_view covered = text.substr(0, lastBreak + 1);
    unsigned long count = 0, crc = 0;
    char tail = 0;
    std::string endText(endLine);
    // The %c catches leftover text: "end 3 1a2b3c4d" fills two fields and passes, while "end 3
    // 1a2b3c4dz" fills three and is refused.
    if (std::sscanf(endText.c_str(), "end %lu %lx%c", &count, &crc, &tail) != 2) {
        reason = "no end line (cut off)";
        return std::nullopt;
    }
    if (crc32(covered) != crc) {
        reason = "checksum mismatch";
        return std::nullopt;
    }
    Map values;
    size_t pos = 0;
    bool header = true;
    while (pos < covered.size()) {
        size_t eol = covered.find('\n', pos);
        std::string_view line = covered.substr(pos, eol - pos);
        pos = eol + 1;
        if (header) {
            if (line != kHeader) {
                reason = "unknown header";
                return std::nullopt;
            }
            header = false;
            continue;
        }
        // Split at the last equals sign, since a key may contain one but a written type and value
        // do not: a=b=int:5 gives key a=b, type int and value 5. The colon is searched from there
        // on, so colons in keys do no harm. An empty key (eq of 0) is refused.
        size_t eq = line.rfind('=');
        size_t colon = eq == std::string_view::npos ? eq : line.find(':', eq);
        if (eq == 0 || eq == std::string_view::npos || colon == std::string_view::npos) {
            reason = "bad line \"" + std::string(line) + "\"";
            return std::nullopt;
        }
        std::string key(line.substr(0, eq));
        std::string_view type = line.substr(eq + 1, colon - eq - 1);
        std::string_view value = line.substr(colon + 1);
        typename Map::mapped_type v;
        bool ok = false;
        if (type == "bool") {
            ok = value == "true" || value == "false";
            v = value == "true";
        } else if (type == "int") {
            std::int32_t i = 0;
            ok = parseWholeNumber(value, i);
            v = i;
        } else if (type == "float") {
            float f = 0;
            ok = parseWholeNumber(value, f);
            v = f;
        }
        // ok is still false for an unknown type name. A repeated key is refused too, since nothing
        // tells which of the two values is right.
        if (!ok || values.count(key)) {
            reason = "bad line \"" + std::string(line) + "\"";
            return std::nullopt;
        }
        values.emplace(std::move(key), v);
    }
    if (header) {
        reason = "no header";
        return std::nullopt;
    }
    if (values.size() != count) {
        reason = "key count mismatch";
        return std::nullopt;
    }
    return values;
}

// Moves a damaged file to the first free "settings.corrupt-N"; the name it got, or "" on failure.
std::string keepAside(const std::string& dir, const std::string& path, std::string& error) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = join(dir, "settings.corrupt-" + std::to_string(n));
        if (fileExists(target))
            continue;
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = errnoText();
            return {};
        }
        return target;
    }
    error = "no free name";
    return {};
}

} // namespace

Settings::~Settings() {
    if (isOpen())
        flushIfDirty();
}

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::string Settings::storePath() const {
    return dir_.empty() ? std::string() : join(dir_, kFileName);
}

const char* Settings::typeName(Type type) {
    switch (type) {
    case Type::Bool:
        return "bool";
    case Type::Int:
        return "int";
    case Type::Float:
        return "float";
    }
    return "?";
}

std::string Settings::formatEntry(const Entry& entry) {
    return entry.key + "=" + typeName(entry.type) + ":" + entry.value;
}

template <typename T> T Settings::get(std::string_view key, Type type) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return T{};
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    // The variant's index is cast straight to Type, so the order of its alternatives must match
    // the order of the enum. typeOf and keys rely on this too.
    logWarning("settings: key \"%.*s\" holds %s; a %s read gave %s", static_cast<int>(key.size()), key.data(),
        typeName(static_cast<Type>(it->second.index())), typeName(type), type == Type::Bool ? "false" : "0");
    return T{};
}

// dirty_ is raised when a key is added or its stored bits or type change; a rejected key or an
// equal value leaves it alone, so it causes no save.
template <typename T> void Settings::set(std::string_view key, Type type, T value) {
    if (!validKey(key)) {
        logWarning("settings: key \"%.*s\" is not a valid name (empty, or a line break inside); a %s write "
                   "was ignored",
            static_cast<int>(key.size()), key.data(), typeName(type));
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        dirty_ = true;
        return;
    }
    T* held = std::get_if<T>(&it->second);
    if (!held) {
        // the latest write wins: a key once stored with a wrong type (by hand, an old build, --set)
        // must not refuse the game's own writes for good
        logWarning("settings: key \"%.*s\" held %s; a %s write replaces it", static_cast<int>(key.size()),
            key.data(), typeName(static_cast<Type>(it->second.index())), typeName(type));
        it->second = value;
        dirty_ = true;
        return;
    }
    // Compared bit for bit: writing the same value every frame must not cost a disk write, and
    // -0.0 or a NaN must still be stored as given.
    if (std::memcmp(held, &value, sizeof(T)) == 0)
        return;
    *held = value;
    dirty_ = true;
}

bool Settings::getBool(std::string_view key) const {
    return get<bool>(key, Type::Bool);
}
int Settings::getInt(std::string_view key) const {
    return get<std::int32_t>(key, Type::Int);
}
float Settings::getFloat(std::string_view key) const {
    return get<float>(key, Type::Float);
}
void Settings::setBool(std::string_view key, bool value) {
    set<bool>(key, Type::Bool, value);
}
void Settings::setInt(std::string_view key, int value) {
    set<std::int32_t>(key, Type::Int, value);
}
void Settings::setFloat(std::string_view key, float value) {
    set<float>(key, Type::Float, value);
}

std::optional<Settings::Type> Settings::typeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return static_cast<Type>(it->second.index());
}

bool Settings::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    values_.erase(it);
    dirty_ = true;
    return true;
}

void Settings::clear() {
    if (values_.empty())
        return;
    values_.clear();
    dirty_ = true;
}

std::vector<Settings::Entry> Settings::keys() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        Entry e;
        e.key = key;
        e.type = static_cast<Type>(value.index());
        if (const bool* b = std::get_if<bool>(&value))
            e.value = *b ? "true" : "false";
        else if (const std::int32_t* i = std::get_if<std::int32_t>(&value))
            e.value = std::to_string(*i);
        else
            e.value = formatFloat(std::get<float>(value));
        out.push_back(std::move(e));
    }
    return out;
}

std::string Settings::serialize() const {
    std::string text = std::string(kHeader) + "\n";
    std::vector<Entry> entries = keys();
    for (const Entry& e : entries)
        text += formatEntry(e) + "\n";
    char end[64];
    // The checksum is taken over the header and key lines before the end line is added. It is
    // padded to eight hex digits; a store without keys still has a header and an end line with a
    // count of 0.
    std::snprintf(end, sizeof end, "end %zu %08x\n", entries.size(), static_cast<unsigned>(crc32(text)));
    return text + end;
}

// Returns false just when the folder cannot be used. A damaged or unreadable store still returns
// true, with values from the backup or none, so the caller must not take true to mean that the
// settings were loaded.
bool Settings::open(const std::string& dir) {
    // Pending changes go to the old folder while dir_ still names it; whatever is not saved by
    // then is dropped by the reset below.
    if (isOpen())
        flushIfDirty();
    values_.clear();
    dir_.clear();
    storeText_.clear();
    storeGood_ = false;
    dirty_ = false;
    failureLogged_ = false;
    readOnly_ = false;
    retryAt_ = 0;
    backoff_ = 0;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        logError("settings: cannot use the folder \"%s\" (%s); settings stay in memory", dir.c_str(),
            ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    dir_ = dir;
    std::string store = storePath();
    // Left-overs of a write that never finished; the store itself is intact.
    ::unlink((store + ".tmp").c_str());
    ::unlink((store + ".bak.tmp").c_str());

    using Kind = StoreRead::Kind;
    StoreRead read = readStore(store);
    std::string what;
    switch (read.kind) {
    case Kind::Missing:
        // No store and no backup is a first start and is not logged. A backup alone means the
        // store was lost, so the backup is loaded.
        if (fileExists(store + ".bak"))
            recover("settings: " + inQuotes(store) + " is missing");
        return true;
    case Kind::ReadError:
        // Not damage: the disk did not answer. Nothing is set aside and nothing is written over it.
        holdStore("settings: cannot read " + inQuotes(store) + " (" + read.detail + ", " +
                  std::to_string(kReadTries) + " tries)");
        return true;
    case Kind::Text: {
        std::string reason;
        if (auto values = parseStore<decltype(values_)>(read.text, reason)) {
            values_ = std::move(*values);
            // The exact text is kept so that keepBackup can copy it where linking fails, and
            // storeGood_ lets the next write turn this store into the backup.
            storeText_ = std::move(read.text);
            storeGood_ = true;
            return true;
        }
        what = "is damaged (" + reason + ")";
        break;
    }
    case Kind::NotAFile:
        what = "is " + read.detail + ", not a file";
        break;
    case Kind::TooLarge:
        what = "is too large (" + read.detail + "; a store holds at most " + std::to_string(kMaxFileBytes) + ")";
        break;
    }
    std::string error;
    // Must come before recover, which may write a new store under the same name and would replace
    // the damaged one.
    std::string aside = keepAside(dir_, store, error);
    std::string damage = "settings: " + inQuotes(store) + " " + what + "; ";
    if (aside.empty()) {
        // the promise is never to lose a store: what cannot be moved aside is not written over
        holdStore(damage + "could not keep it aside (" + error + ")");
        return true;
    }
    recover(damage + "kept it as " + inQuotes(aside));
    if (storedHook_) storedHook_(); // the damaged store was kept aside
    return true;
}

// Blocks the caller for 20 ms between tries, and just for ReadError; other results return at once.
// The hook is asked on each try, so it can fail the first and let a later one pass.
StoreRead Settings::readStore(const std::string& path) const {
    StoreRead read;
    for (int attempt = 1; attempt <= kReadTries; ++attempt) {
        read = readOnce(path, readHook_ ? readHook_(path) : 0);
        if (read.kind != StoreRead::Kind::ReadError)
            break;
        // a brief fault (a busy card, a disk waking up) is given a moment
        if (attempt < kReadTries)
            ::usleep(20 * 1000);
    }
    return read;
}

// Loads the backup after the store was found damaged or missing, and logs what happened in one line.
void Settings::recover(const std::string& damage) {
    std::string backup = storePath() + ".bak";
    StoreRead read = readStore(backup);
    std::string reason;
    switch (read.kind) {
    case StoreRead::Kind::Missing:
        logError("%s; no backup; starting empty", damage.c_str());
        return;
    case StoreRead::Kind::ReadError:
        // the next saves would replace the backup it cannot read
        readOnly_ = true;
        logError("%s; cannot read the backup %s (%s); starting empty and saving nothing", damage.c_str(),
            inQuotes(backup).c_str(), read.detail.c_str());
        return;
    case StoreRead::Kind::Text:
        if (auto values = parseStore<decltype(values_)>(read.text, reason)) {
            values_ = std::move(*values);
            logError("%s; loaded the backup %s", damage.c_str(), inQuotes(backup).c_str());
            // Put a sound store back at once; the backup stays as it is.
            dirty_ = true;
            // storeGood_ is still false here, so write skips keepBackup and the backup just loaded
            // is not replaced.
            flush();
            return;
        }
        break;
    case StoreRead::Kind::NotAFile:
        reason = read.detail + ", not a file";
        break;
    case StoreRead::Kind::TooLarge:
        reason = "too large, " + read.detail;
        break;
    }
    std::string error;
    std::string aside = keepAside(dir_, backup, error);
    // A damaged backup still in its place blocks saving, because a later keepBackup would rename
    // over it.
    if (aside.empty())
        readOnly_ = true;
    logError("%s; the backup %s is damaged too (%s); %s; starting empty%s", damage.c_str(),
             inQuotes(backup).c_str(), reason.c_str(),
             aside.empty() ? ("could not keep it aside (" + error + ")").c_str()
                           : ("kept it as " + inQuotes(aside)).c_str(),
             aside.empty() ? " and saving nothing" : "");
}

// The store cannot be read or moved aside: play on from the backup when it reads (else with no keys),
// and write nothing, so that the store is found as it is once the fault is gone.
void Settings::holdStore(const std::string& problem) {
    // Set before the backup is read, so no outcome below leaves saving on. A damaged backup is
    // left in place here, unlike in recover.
    readOnly_ = true;
    std::string backup = storePath() + ".bak";
    StoreRead read = readStore(backup);
    std::string reason;
    if (read.kind == StoreRead::Kind::Text) {
        if (auto values = parseStore<decltype(values_)>(read.text, reason)) {
            values_ = std::move(*values);
            logError("%s; playing from the backup %s without saving: the store is left as it is", problem.c_str(),
                inQuotes(backup).c_str());
            return;
        }
    }
    logError("%s; playing without the stored settings and without saving: the store is left as it is",
        problem.c_str());
}

// Stages the backup under a temporary name and renames it over the old one, so the old backup
// stays until a full replacement exists. A failure is logged but does not stop the save in write.
void Settings::keepBackup() {
    std::string store = storePath();
    std::string backup = store + ".bak";
    std::string staged = backup + ".tmp";
    ::unlink(staged.c_str());
    // A second name for the current store costs no copy; where links are not allowed, copy it.
    bool staged_ok = ::link(store.c_str(), staged.c_str()) == 0;
    std::string error;
    if (!staged_ok)
        staged_ok = writeSynced(staged, storeText_, error);
    if (!staged_ok || ::rename(staged.c_str(), backup.c_str()) != 0) {
        // A failed copy has filled error already; when it is empty the rename failed, and errno
        // still holds its cause.
        if (error.empty())
            error = errnoText();
        logError("settings: could not keep the backup %s (%s)", inQuotes(backup).c_str(), error.c_str());
        ::unlink(staged.c_str());
    }
}

// Saves in an order that leaves a whole store on disk at each step: the temporary file is synced,
// the old store is kept as the backup, then the new file is renamed over the store. A stop before
// the rename leaves the old store in force, and the next open removes the left-over temporary
// file.
bool Settings::write() {
    if (readOnly_)
        return false;
    std::string store = storePath();
    std::string temp = store + ".tmp";
    std::string text = serialize();
    std::string error;
    if (!writeSynced(temp, text, error)) {
        ::unlink(temp.c_str());
        if (!failureLogged_)
            logError("settings: could not save %s: %s", inQuotes(store).c_str(), error.c_str());
        failureLogged_ = true;
        return false;
    }
    if (failureHook_ && failureHook_(WriteStep::TempWritten))
        return false;
    // A store that did not pass its checks must not replace the backup, which may be the last
    // sound copy.
    if (storeGood_ && fileExists(store))
        keepBackup();
    if (failureHook_ && failureHook_(WriteStep::BackupKept))
        return false;
    if (::rename(temp.c_str(), store.c_str()) != 0) {
        error = errnoText();
        ::unlink(temp.c_str());
        if (!failureLogged_)
            logError("settings: could not save %s: %s", inQuotes(store).c_str(), error.c_str());
        failureLogged_ = true;
        return false;
    }
    syncDirectory(dir_);
    storeText_ = std::move(text);
    storeGood_ = true;
    failureLogged_ = false;
    if (storedHook_) storedHook_();
    return true;
}

bool Settings::flushIfDirty() {
    if (!dirty_)
        return true;
    // after a failed write the next tries wait longer and longer: a store that cannot be written (a
    // full or read-only disk) must not be tried, and its flash worn, at every frame
    if (backoff_ > 0 && now() < retryAt_)
        return false;
    return flush();
}

// Ignores the waiting time, so an explicit save tries at once. A closed or read-only store returns
// false without touching the back-off, and dirty_ stays raised.
bool Settings::flush() {
    if (!dirty_)
        return true;
    if (!isOpen() || readOnly_)
        return false;
    if (!write()) {
        // The wait doubles with each failure in a row: kFirstRetrySeconds, then 2 and 4 times
        // that, up to kMaxRetrySeconds. Success sets it back to 0.
        backoff_ = backoff_ > 0 ? std::min(backoff_ * 2, kMaxRetrySeconds) : kFirstRetrySeconds;
        retryAt_ = now() + backoff_;
        return false;
    }
    backoff_ = 0;
    dirty_ = false;
    return true;
}

// An injected clock replaces the real one. The steady clock does not jump when the system time is
// changed, so a retry is not put off or brought forward.
double Settings::now() const {
    if (clock_)
        return clock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace stage
