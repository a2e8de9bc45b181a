/*
 * Finds and reads asset files by relative path across an ordered list of root folders. A requested
 * path is first normalised into a clean relative form, then joined to each root in turn until a
 * regular file turns up, and the read calls load that file whole. Path resolution and reading run
 * through the overloads that take an `error` argument; the shorter overloads wrap them and log.
 * Roots are read afresh on each lookup, so a change to them affects the next call, and nothing is
 * cached.
 */
#include "stage/data/Assets.h"

#include "stage/util/Log.h"

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace stage {

namespace {

// An empty root gives the relative path unchanged, which means the working directory. "data" and
// "data/" both turn "a.png" into "data/a.png".
std::string join(const std::string& root, const std::string& relative) {
    if (root.empty())
        return relative;
    if (root.back() == '/')
        return root + relative;
    return root + "/" + relative;
}

bool isFile(const std::string& full) {
#if defined(__ANDROID__)
    // Packaged assets live inside the application archive, where only SDL can see them.
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw)
        return false;
    SDL_RWclose(rw);
    return true;
#else
    // The error_code overload keeps a bad path or an unreadable folder from throwing; such a root
    // counts as not holding the file and the search goes on.
    std::error_code ec;
    return std::filesystem::is_regular_file(full, ec);
#endif
}

// Fills a string or a byte vector through SDL, so it also works for files packed in an Android
// archive. On false, `reason` says why and `out` may hold part of the file, so callers must drop
// it.
template <typename Buffer> bool readWhole(const std::string& full, Buffer& out, std::string& reason) {
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) {
        reason = SDL_GetError();
        return false;
    }
    out.clear();
    // Negative when SDL cannot tell the size. It serves as a reservation hint and for the check at
    // the end; the loop itself reads until nothing more comes.
    Sint64 size = SDL_RWsize(rw);
    if (size > 0)
        out.reserve(static_cast<size_t>(size));
    char chunk[16384];
    for (;;) {
        // A zero return means end of file or a read error, and the two look alike here. A
        // 20000-byte file arrives as 16384, then 3616, then 0.
        size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0)
            break;
        out.insert(out.end(), chunk, chunk + n);
    }
    SDL_RWclose(rw);
    // Tells a read that broke off early from a true end of file. With an unknown size there is
    // nothing to compare, so the data is accepted as read.
    if (size >= 0 && static_cast<Sint64>(out.size()) != size) {
        reason = "read " + std::to_string(out.size()) + " of " + std::to_string(size) + " bytes";
        return false;
    }
    return true;
}

std::string describe(std::string_view path) {
    return path.empty() ? std::string("(empty path)") : std::string(path);
}

} // namespace

Assets::Assets(std::vector<std::string> roots) : overrides_(std::move(roots)) {}

// Created on first use and never destroyed, so the reference stays valid even in destructors that
// run at program exit.
Assets& Assets::shared() {
    static Assets* assets = new Assets;
    return *assets;
}

void Assets::setBaseRoot(std::string root) {
    base_ = std::move(root);
}

// Later calls win: adding "A" and then "B" searches "B", "A", then the base root.
void Assets::addOverrideRoot(std::string dir) {
    overrides_.insert(overrides_.begin(), std::move(dir));
}

void Assets::clear() {
    overrides_.clear();
    base_.clear();
}

// Returns a copy, with the base root last and left out when empty, so callers can loop over it
// without depending on later changes to the members.
std::vector<std::string> Assets::roots() const {
    std::vector<std::string> all = overrides_;
    if (!base_.empty())
        all.push_back(base_);
    return all;
}

// Works on the text alone and never touches the disk. The result has "/" between parts, no "." or
// ".." parts and no leading or trailing separator; `fullPath` relies on this when it joins the
// result to a root.
std::optional<std::string> Assets::normalize(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return std::nullopt;
    // A drive prefix such as "C:" makes a path absolute, or relative to that drive, on Windows, so
    // it is refused on every platform.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::nullopt;
    // The path later reaches SDL as a C string, which would end at the first NUL and name another
    // file than the one checked here.
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // `<=` lets the loop handle the empty part after a trailing separator; `start` then becomes
    // size + 1 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        // Each ".." removes the part before it. "a/../b" gives "b", while "a/../../b" is refused
        // at the second ".." because no part is left to remove.
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Paths such as "." or "a/.." name the root folder itself, which is no file.
    if (parts.empty())
        return std::nullopt;
    std::string out;
    for (std::string_view p : parts) {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

// Normalises once, then tries the roots in search order. `error` is written only on failure and
// quotes the path as the caller gave it, not its normalised form.
std::optional<std::string> Assets::fullPath(std::string_view path, std::string& error) const {
    auto relative = normalize(path);
    if (!relative) {
        error = describe(path) + ": refused, the path leaves the asset root";
        return std::nullopt;
    }
    for (const std::string& root : roots()) {
        std::string full = join(root, *relative);
        if (isFile(full))
            return full;
    }
    error = describe(path) + ": not found in the asset roots";
    return std::nullopt;
}

std::optional<std::string> Assets::fullPath(std::string_view path) const {
    std::string error;
    auto full = fullPath(path, error);
    // Both failures come back as nothing, so normalising again tells them apart: a refused path is
    // logged, a file that is merely absent is not.
    if (!full && !normalize(path))
        logError(error);
    return full;
}

bool Assets::exists(std::string_view path) const {
    return fullPath(path).has_value();
}

// Resolves and reads in two steps. A file that is found but cannot be read is a failure; the
// search does not go on to a later root.
std::optional<std::string> Assets::readText(std::string_view path, std::string& error) const {
    auto full = fullPath(path, error);
    if (!full)
        return std::nullopt;
    std::string text, reason;
    if (!readWhole(*full, text, reason)) {
        error = describe(path) + ": cannot be read (" + reason + ")";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> Assets::readText(std::string_view path) const {
    std::string error;
    // Goes through the overload with `error`, which logs nothing itself, so a failure gives one
    // log line.
    auto text = readText(path, error);
    if (!text)
        logError(error);
    return text;
}

// Same steps and same failure messages as `readText`, with a byte vector as the buffer.
std::optional<std::vector<unsigned char>> Assets::readBytes(std::string_view path, std::string& error) const {
    auto full = fullPath(path, error);
    if (!full)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!readWhole(*full, bytes, reason)) {
        error = describe(path) + ": cannot be read (" + reason + ")";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<unsigned char>> Assets::readBytes(std::string_view path) const {
    std::string error;
    auto bytes = readBytes(path, error);
    if (!bytes)
        logError(error);
    return bytes;
}

std::vector<std::string> Assets::listFiles() const {
    namespace fs = std::filesystem;
    // A set both sorts the names and drops duplicates when several roots hold the same relative
    // path.
    std::set<std::string> found;
    for (const std::string& root : roots()) {
        std::error_code ec;
        // An empty root means the working directory, as in `join`; an empty path could not be
        // walked.
        fs::path base = root.empty() ? fs::path(".") : fs::path(root);
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
        // `ec` is set either by opening the root or by stepping on. An error ends the walk of this
        // root only; names found so far are kept and the next root starts with a fresh `ec`.
        for (; !ec && it != end; it.increment(ec)) {
            // Kept apart from `ec` so that one entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc))
                continue;
            // Relative to the root and with forward slashes on every platform, the same form that
            // the lookup calls take.
            found.insert(it->path().lexically_relative(base).generic_string());
        }
    }
    return {found.begin(), found.end()};
}

} // namespace stage
