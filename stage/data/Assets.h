#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

/// The asset search path: an ordered list of root folders in which relative asset paths
/// ("levelsGame/levels/level01.xml") are looked up; the first root holding the file wins. The build's
/// asset root is searched last; each `--assets DIR` goes in front of all roots added before it.
///
/// Paths are relative and stay inside the roots: an absolute path, or one whose ".." components climb
/// above the root after normalisation, is refused. The calls without an `error` argument log one
/// line naming the path on any failure except "not found" of `exists` and `fullPath`; the calls
/// with one stay quiet and describe the failure there (for readers that report on their own).
/// Checks are lexical: a symbolic link inside a root is followed.
class Assets {
  public:
    Assets() = default;
    /// Roots in search order (first wins).
    explicit Assets(std::vector<std::string> roots);

    /// The process-wide search path the game reads through.
    static Assets& shared();

    /// Sets the base root (searched after every override root). Empty removes it.
    void setBaseRoot(std::string root);
    /// Puts `dir` in front of every root so far: its files win.
    void addOverrideRoot(std::string dir);
    /// Removes every root.
    void clear();
    /// The roots in search order.
    std::vector<std::string> roots() const;

    /// "a/./b//c.png" → "a/b/c.png"; backslashes count as separators and "x/../" pairs cancel.
    /// Nothing when the path is empty, absolute, or climbs above the root.
    static std::optional<std::string> normalize(std::string_view path);

    /// The file's path on disk in the first root that holds it.
    std::optional<std::string> fullPath(std::string_view path) const;
    std::optional<std::string> fullPath(std::string_view path, std::string& error) const;
    /// Whether some root holds the file (false, quietly, when it does not).
    bool exists(std::string_view path) const;
    /// The whole file as text (bytes unchanged).
    std::optional<std::string> readText(std::string_view path) const;
    std::optional<std::string> readText(std::string_view path, std::string& error) const;
    /// The whole file as bytes.
    std::optional<std::vector<unsigned char>> readBytes(std::string_view path) const;
    std::optional<std::vector<unsigned char>> readBytes(std::string_view path, std::string& error) const;

    /// Every file under every root as a relative path, sorted, each once (the runner's
    /// `--list-assets`). Folders that cannot be walked are skipped.
    std::vector<std::string> listFiles() const;

  private:
    std::vector<std::string> overrides_; // front first
    std::string base_;
};

} // namespace stage
