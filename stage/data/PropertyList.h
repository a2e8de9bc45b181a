#pragma once

#include "stage/data/Assets.h"
#include "stage/data/PlistList.h"
#include "stage/data/PlistRow.h"
#include "stage/data/PlistSource.h"
#include "stage/data/PlistValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

/// A property-list XML file read into a value tree: `<plist>` holding one `<array>` (content files:
/// a list of rows, each a dict) or one `<dict>` (sprite sheets, particle files). Elements: dict/key,
/// array, integer, real, string, true, false; date and data are kept as strings.
///
/// `load` reads through `Assets` (so paths cannot leave the asset root) and never fails loudly
/// twice: a missing or malformed file reports one line naming the file and gives an empty list
/// whose reads stay quiet. `tryLoad` and `parse` report nothing and hand back the message instead.
///
///     PropertyList list = PropertyList::load("levelsGame/levels/level01.xml");
///     for (size_t i = 0; i < list.size(); ++i) {
///         PlistRow row = list.row(i);
///         if (row.getInt("level") == chapter) type = row.getInt("type");
///     }
///
/// Messages (of the load and of every row read later) go to the reporter given, else the debug log.
/// Copies share the tree.
class PropertyList {
  public:
    /// An empty list that came from nowhere.
    PropertyList();

    /// Reads `path` through `Assets::shared()`.
    static PropertyList load(std::string_view path);
    static PropertyList load(std::string_view path, const Assets& assets, PlistReporter reporter = {});
    /// Reads `path`; on failure nothing is reported and `error` holds the line `load` would report.
    static std::optional<PropertyList> tryLoad(std::string_view path, const Assets& assets,
                                               std::string& error, PlistReporter reporter = {});
    /// Parses XML text; `name` starts every message.
    static std::optional<PropertyList> parse(std::string_view xml, std::string name, std::string& error,
                                             PlistReporter reporter = {});
    /// Wraps a value tree built in code (tools and tests).
    static PropertyList fromValue(PlistValue root, std::string name, PlistReporter reporter = {});

    /// The path the list was read from (the start of every message).
    const std::string& name() const { return source_->name; }
    /// Whether the file was read and parsed.
    bool ok() const { return !source_->failed; }
    const PlistValue& root() const { return source_->root; }
    bool isArray() const { return root().array() != nullptr; }
    bool isDict() const { return root().dict() != nullptr; }

    /// The root array. Reports once when the root is a dict; empty after a failed load.
    PlistList rows() const;
    /// Number of rows of the root array (0 for a dict root or a failed load).
    size_t size() const { return isArray() ? root().array()->size() : 0; }
    /// Row `i` of the root array (see `PlistList::row`).
    PlistRow row(size_t i) const;
    /// The root dict. Reports once when the root is an array; invalid after a failed load.
    PlistRow dict() const;

  private:
    explicit PropertyList(std::shared_ptr<PlistSource> source) : source_(std::move(source)) {}

    std::shared_ptr<PlistSource> source_;
};

} // namespace stage
