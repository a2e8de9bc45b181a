#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stage {

/// A value given with `--set KEY=TYPE:VALUE`, written to the store before the first scene.
struct SettingOverride {
    enum class Type { Bool, Int, Float };
    std::string key;
    Type type = Type::Bool;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
};

/// What the command line asks the runner to do. Defaults give a normal windowed run.
struct RunOptions {
    bool headless = false;
    std::optional<int> frames;     // --frames N: run N fixed steps, then exit 0
    std::optional<double> seconds; // --seconds S: run S seconds of game time, then exit 0
    std::string dataDir;           // --data-dir DIR (empty: the platform's preference folder)
    std::vector<std::string> assetDirs; // --assets DIR, in the order given; each goes in front
    std::vector<SettingOverride> settings;
    std::optional<unsigned> seed;
    std::string lang;      // --lang CODE
    std::string logFile;   // --log FILE
    std::string scene;     // --scene NAME
    std::string inputFile; // --input FILE
    bool traceScenes = false;
    bool dumpSettings = false;
    bool dumpTexts = false; // --dump-texts: where every shown label's text lies, at the screenshot or at exit
    bool listAssets = false;
    bool autoplay = false;
    bool verbose = false; // --verbose: a window prints the whole log on the terminal too
    bool bundledFonts = false; // --bundled-fonts: the fonts shipped in the assets, not the system's
    bool stats = false;   // --stats: print what drawing costs, each second
    std::string screenshot;   // --screenshot FILE
    double screenshotAt = 0;  // --at SECONDS
    int width = 0, height = 0; // --size WxH (0: the default for the mode)
    double screenshotEvery = 0; // --screenshot-every SECONDS (offscreen play without a display)
    std::string screenshotDir;  // --screenshot-dir DIR
    bool help = false;
};

/// The longest run `--seconds`, `--at` and `--screenshot-every` take (about 31 years of game time);
/// more would overflow the frame count.
inline constexpr double kMaxRunSeconds = 1e9;

/// The largest `--size` side: a 4K screen on its side; an offscreen frame of 16384 x 16384 took 4 GB.
inline constexpr int kMaxViewSide = 4096;

/// Parses the command line. On a bad argument returns nothing and sets `error` to one line that
/// names the argument; a value option followed by another option ("--data-dir --headless") lacks
/// its value. Reads no file: see `checkRunPaths`.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error);

/// Whether the paths the options name can be used: every --assets folder and the --input file
/// exist, and the --data-dir and --screenshot-dir, made when missing, are not files. Otherwise
/// false with one line naming the option and the path in `error`.
bool checkRunPaths(const RunOptions& options, std::string& error);

/// Parses "KEY=bool:true", "KEY=int:5", "KEY=float:0.5" (a float within a float's finite range).
std::optional<SettingOverride> parseSettingOverride(const std::string& text, std::string& error);

/// The text `--help` prints.
const char* runOptionsHelp();

} // namespace stage
