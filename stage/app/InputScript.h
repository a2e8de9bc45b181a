#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stage {

/// One timed input of a script. Positions are design units; `tilt` sets the accelerometer's x;
/// `back` is the back key and `mute` the mute key (M in the window); they have no numbers.
struct ScriptedInput {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, Tilt, Back, Mute };
    double time = 0;
    Kind kind = Kind::TouchBegan;
    float x = 0, y = 0;
};

/// A timed input script, one event a line: "t=SECONDS touch-began X Y", "touch-moved X Y",
/// "touch-ended X Y", "tilt X", "back" (the back key, as Escape in the window), "mute" (as M). Blank lines and lines starting with '#' are ignored. Events are
/// kept in time order (stable for equal times).
class InputScript {
public:
    /// Parses script text. On a bad line returns nothing and sets `error` to
    /// "NAME:LINE: what is wrong".
    static std::optional<InputScript> parse(const std::string& text, const std::string& name, std::string& error);
    /// Reads and parses a file (a path on disk, not an asset).
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    /// Hands out, in order, every event whose time is at or before `now`.
    std::vector<ScriptedInput> take(double now);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptedInput>& events() const { return events_; }

private:
    std::vector<ScriptedInput> events_;
    size_t next_ = 0;
};

} // namespace stage
