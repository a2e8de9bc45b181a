// A character rig: parts drawn as SVG fragments, each turning about its own pivot and riding on
// its parent, and a pose table that names frames. One rig file yields every frame of a character,
// so dozens of animation frames share one drawing and stay consistent.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rig {

/// A 2-D affine matrix in SVG's order (a b c d e f): x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Degrees, clockwise on screen (SVG's y axis points down).
    static Affine rotate(double degrees);
    /// this applied after rhs: (this * rhs)(p) = this(rhs(p)).
    Affine operator*(const Affine& rhs) const;
    std::array<double, 2> apply(double x, double y) const;
};

/// What a pose says about one part. Unset channels keep the rest value (or the base pose's).
struct PartPose {
    std::optional<double> rotate, dx, dy, sx, sy, opacity;
    std::optional<bool> visible;
};

/// A fully resolved value set for one part in one frame.
struct PartState {
    double rotate = 0, dx = 0, dy = 0, sx = 1, sy = 1, opacity = 1;
    bool visible = true;
};

/// One drawable piece of the character. `svg` is the fragment as written in the rig file, drawn
/// in the frame's rest coordinates; the pivot is where it turns and scales.
struct Part {
    std::string id;
    std::string parent; // empty: rides on the frame itself
    double pivotX = 0, pivotY = 0;
    int z = 0;
    bool visible = true; // rest visibility
    std::string svg;
};

struct Pose {
    std::string name;
    std::map<std::string, PartPose> parts;
};

enum class Ease { Linear, In, Out, InOut };

/// A key of an animation: pose reached at frame index `at`, eased towards the next key.
struct Key {
    std::string pose;
    int at = 0;
    Ease ease = Ease::Linear;
};

/// A run of frames named by a printf pattern with one integer: frame i of the run is named
/// pattern(start + i + set offset). With `loop`, the last key only closes the cycle and is not
/// written, so the loop has no doubled frame.
struct Anim {
    std::string pattern;
    int start = 1;
    bool loop = false;
    std::vector<Key> keys;
};

/// An output variant of the whole character: its sheet, a number added to every frame number,
/// and parts forced shown or hidden (the masked hero shows "mask" and hides "eyes").
struct FrameSet {
    std::string sheet;
    int offset = 0;
    std::vector<std::string> show, hide;
};

/// One frame to write: its name, its sheet and the resolved state of every part.
struct Frame {
    std::string sheet;
    std::string name;
    std::map<std::string, PartState> states;
};

/// Where a problem was found, for the one log line that names file and key.
using Report = std::function<void(const std::string& message)>;

class Rig {
  public:
    /// Reads a rig file. Problems in parts, poses or frames are reported and the item skipped or
    /// defaulted; returns nothing only when the file cannot be read as a rig at all.
    static std::optional<Rig> load(const std::string& path, const Report& report);
    /// Same from text, `label` names it in reports.
    static std::optional<Rig> parse(const std::string& xml, const std::string& label, const Report& report);

    const std::string& name() const { return name_; }
    /// The size the rig is drawn in: parts, pivots and poses use these coordinates.
    int width() const { return width_; }
    int height() const { return height_; }
    /// The width of the written frames (`frame-width`, at least `width`; `width` when not given).
    /// The drawing sits in the middle of a wider frame: it is moved right by `frameShift()`.
    int frameWidth() const { return frameWidth_; }
    double frameShift() const { return (frameWidth_ - width_) / 2.0; }
    const std::vector<Part>& parts() const { return parts_; }

    /// Every frame of every set, in file order, key poses tweened.
    std::vector<Frame> frames(const Report& report) const;
    /// State of each part for a pose, channels the pose leaves unset taken from rest.
    std::map<std::string, PartState> resolve(const std::string& pose, const Report& report) const;
    /// Frame-to-part matrix of a part in a resolved state: parent chain first, then its own turn.
    Affine worldTransform(const std::string& part, const std::map<std::string, PartState>& states) const;
    /// A part is drawn when it and every ancestor are visible.
    bool drawn(const std::string& part, const std::map<std::string, PartState>& states) const;
    /// The SVG document of one frame: `frameWidth()` x `height()`, the drawing centred across it.
    std::string svg(const Frame& frame) const;

  private:
    const Part* find(const std::string& id) const;

    std::string label_;
    std::string name_;
    int width_ = 0, height_ = 0;
    int frameWidth_ = 0;
    std::string defs_;
    std::vector<Part> parts_;
    std::map<std::string, Pose> poses_;
    std::vector<FrameSet> sets_;
    std::vector<Anim> anims_;
};

/// Value between a and b at t in [0, 1] after easing.
double tween(double a, double b, double t, Ease ease);

/// A printf-style frame name with exactly one integer conversion (%d, %i, with flags and width,
/// e.g. "stand%02d.png"), formatted with `number`. Any other pattern is refused rather than handed
/// to printf, since rig files are user text.
std::optional<std::string> formatName(const std::string& pattern, int number);

} // namespace rig
