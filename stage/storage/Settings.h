#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stage {

struct StoreRead;

/// The persisted key-value store: booleans, 32-bit integers and floats by name.
///
/// A key never written reads false, 0 or 0.0. A key has the type of its latest write: reading it as
/// another type logs one line naming the key and both types and gives the zero value; writing it as
/// another type logs one line naming the key and both types and stores the new type and value.
///
/// On disk the store is one text file, "settings.txt", in the folder given to `open`: a header line,
/// one "KEY=bool:true" / "KEY=int:5" / "KEY=float:0.5" line per key in key order, and an end line
/// with the count and a CRC-32 of everything before it, so a damaged or cut-off file is recognised.
/// Writes are atomic (a temporary file in the same folder, synced, renamed over the store, the folder
/// synced) and keep the previous store as "settings.txt.bak". A damaged store found by `open` is
/// never deleted: it is kept aside as "settings.corrupt-N", logged, and the backup is loaded instead
/// (or, when that is damaged too and kept aside as well, the store starts empty). Something that is
/// not a regular file (a folder, a FIFO, a device, a link to nothing) or larger than `kMaxFileBytes`
/// in the store's place is refused and kept aside the same way; nothing in the store's place can
/// block `open`. A store that cannot be read (an I/O error, no permission) is not damage: after
/// `kReadTries` tries the backup, when it reads, is played from in memory and nothing is written,
/// so the store is found as it was once the fault is gone; the same holds for a damaged store that
/// cannot be moved aside (no free name, a read-only folder): it is never written over.
///
/// Changes stay in memory until `flush` / `flushIfDirty`; the runner calls `flushIfDirty` at the end
/// of every frame and `flush` on going to the background and at exit. After a failed write
/// `flushIfDirty` waits before it tries again, 1 s and then twice as long each time up to a minute;
/// `flush` always tries. A store that was never opened keeps its values in memory only. Not
/// thread-safe.
class Settings {
  public:
    enum class Type { Bool, Int, Float };

    /// One key as `keys` lists it; `value` is the text the file holds after the type ("true", "5").
    struct Entry {
        std::string key;
        Type type = Type::Bool;
        std::string value;
    };

    /// The steps of a write at which a test can stop it, as if the process died there.
    enum class WriteStep { TempWritten, BackupKept };
    /// Returns true to stop the write at that step (the store is left exactly as a crash would).
    using FailureHook = std::function<bool(WriteStep)>;

    /// An errno that the read of `path` fails with at this try (0: none), for tests of read errors.
    using ReadHook = std::function<int(const std::string& path)>;
    /// Seconds of a steady clock, for tests of the back-off of failed writes.
    using Clock = std::function<double()>;

    static constexpr const char* kFileName = "settings.txt";
    /// The largest store read: some 40,000 keys; the game writes a few hundred.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    /// How often a store that cannot be read is tried before the run goes on without saving.
    static constexpr int kReadTries = 3;
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kMaxRetrySeconds = 60;

    Settings() = default;
    /// Flushes pending changes of an opened store.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// The store the game reads and writes. Flushed when the process exits normally.
    static Settings& shared();

    /// Flushes the store open so far, then loads the store in `dir` (created when missing), replacing
    /// the keys in memory. Recovers from a damaged store as described above. False, with a log line,
    /// when the folder cannot be created; the keys then stay in memory only.
    bool open(const std::string& dir);
    bool isOpen() const { return !dir_.empty(); }
    /// Whether the run goes on without saving (the store could not be read or moved aside).
    bool isReadOnly() const { return readOnly_; }
    /// The path of the store file ("" before `open`).
    std::string storePath() const;

    bool getBool(std::string_view key) const;
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    bool hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::optional<Type> typeOf(std::string_view key) const;
    /// Removes a key, so it may be written again with another type. False when it was not there.
    bool erase(std::string_view key);
    /// Removes every key (tests; the file changes at the next flush).
    void clear();
    /// Every key, sorted by name, with its type and value (the runner's `--dump-settings`).
    std::vector<Entry> keys() const;

    /// Whether a change waits to be written.
    bool isDirty() const { return dirty_; }
    /// Writes the store when a key changed since the last write, unless a failed write was tried
    /// too recently (see above). True when the file holds every change; false (with one log line for
    /// a run of failures) when the write failed or waits, when no store is open or when the store is
    /// not saved to. A failed write leaves the previous file in place and the changes pending.
    bool flushIfDirty();
    /// The game's "flush to storage": as `flushIfDirty`, but tries at once.
    bool flush();

    /// Called after every change to the store's folder: each write, and the end of `open` (which
    /// may have kept a damaged store aside). The browser copies the folder to its persistent
    /// storage then (IndexedDB), in one transaction, so what it keeps is always a whole write.
    void setStoredHook(std::function<void()> hook) { storedHook_ = std::move(hook); }

    /// Installs a hook that may stop writes part-way (tests of the atomic write). Empty removes it.
    void setFailureHook(FailureHook hook) { failureHook_ = std::move(hook); }
    /// Installs a hook that fails reads of the store files (tests). Empty removes it.
    void setReadHook(ReadHook hook) { readHook_ = std::move(hook); }
    /// Replaces the steady clock the back-off reads (tests). Empty restores it.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    static const char* typeName(Type type);
    /// "KEY=int:5", as the file and `--dump-settings` write it.
    static std::string formatEntry(const Entry& entry);

  private:
    using Value = std::variant<bool, std::int32_t, float>;

    template <typename T> T get(std::string_view key, Type type) const;
    template <typename T> void set(std::string_view key, Type type, T value);

    std::string serialize() const;
    bool write();
    void keepBackup();
    void recover(const std::string& damage);
    void holdStore(const std::string& problem);
    StoreRead readStore(const std::string& path) const;
    double now() const;

    std::map<std::string, Value, std::less<>> values_;
    std::string dir_;
    std::string storeText_; // the store file's content while it is known good, else empty
    bool storeGood_ = false;
    bool dirty_ = false;
    bool failureLogged_ = false;
    bool readOnly_ = false;
    double retryAt_ = 0; // after a failed write, flushIfDirty waits until then
    double backoff_ = 0; // the latest wait; 0 after a good write
    FailureHook failureHook_;
    std::function<void()> storedHook_;
    ReadHook readHook_;
    Clock clock_;
};

} // namespace stage
