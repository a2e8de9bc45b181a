/*
 * Turns command-line arguments into a RunOptions value and tests the paths in it against the disk.
 * Parsing walks the arguments once, left to right, handing the value of --set to its own parser;
 * the path check is a separate step that takes the finished options, since it asks the file system
 * and parsing does not. Failures come back as a false or empty result with a one-line message in
 * `error`. On success `error` keeps whatever it held, so callers must go by the result and not by
 * the text. No state is kept between calls.
 */
#include "stage/app/RunOptions.h"

#include "stage/util/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace stage {

namespace {

// Reads an integer through a 64-bit local, so `out` changes only on success. Callers apply their
// own range before narrowing the result.
bool parseInt(const std::string& s, long long& out) {
    std::int64_t v = 0;
    if (!parseWholeNumber(s, v))
        return false;
    out = v;
    return true;
}

// Finite numbers only: "nan" or "inf" seconds would never end a run.
bool parseDouble(const std::string& s, double& out) {
    // A non-finite number has already been written to `out` when this returns false, so callers
    // must not use `out` after a failure.
    return parseWholeNumber(s, out) && std::isfinite(out);
}

// A path option's value: "" would quietly mean "none" (or the user's own store, for --data-dir).
bool pathValue(const std::string& option, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = option + " \"\": an empty path";
        return false;
    }
    return true;
}

} // namespace

// Splits KEY=TYPE:VALUE at the first '=' and at the first ':' after it. In "volume=float:0.5"
// these are at 6 and 12, so the type is the 5 characters from 7 and the value is "0.5". Searching
// for the colon from the '=' onwards lets a key contain colons: "a:b=int:5" has the key "a:b".
std::optional<SettingOverride> parseSettingOverride(const std::string& text, std::string& error) {
    auto eq = text.find('=');
    auto colon = eq == std::string::npos ? std::string::npos : text.find(':', eq);
    // A '=' at position 0 means an empty key, which is turned down like a missing separator.
    if (eq == 0 || eq == std::string::npos || colon == std::string::npos) {
        error = "--set " + text + ": expected KEY=bool:VALUE, KEY=int:VALUE or KEY=float:VALUE";
        return std::nullopt;
    }
    SettingOverride o;
    o.key = text.substr(0, eq);
    std::string type = text.substr(eq + 1, colon - eq - 1);
    std::string value = text.substr(colon + 1);
    if (type == "bool") {
        o.type = SettingOverride::Type::Bool;
        // The match is exact, so "True", "yes" and an empty value all end in the error below.
        if (value == "true" || value == "1")
            o.boolValue = true;
        else if (value == "false" || value == "0")
            o.boolValue = false;
        else {
            error = "--set " + text + ": a bool is true or false";
            return std::nullopt;
        }
    } else if (type == "int") {
        long long v = 0;
        // The range is tested on the wide value, before the cast: 2147483648 is reported here
        // instead of turning into some other int.
        if (!parseInt(value, v) || v < INT32_MIN || v > INT32_MAX) {
            error = "--set " + text + ": not a 32-bit integer";
            return std::nullopt;
        }
        o.type = SettingOverride::Type::Int;
        o.intValue = static_cast<int>(v);
    } else if (type == "float") {
        double v = 0;
        if (!parseDouble(value, v)) {
            error = "--set " + text + ": not a number";
            return std::nullopt;
        }
        // Must come before the casts to float below: converting a double outside a float's range
        // is undefined behaviour. 1e39 is a fine double but stops here.
        if (std::fabs(v) > FLT_MAX) {
            error = "--set " + text + ": out of a float's range";
            return std::nullopt;
        }
        // 1e-50 is not zero as a double but becomes 0 as a float. The test on `v` itself lets a
        // plainly typed 0 through.
        if (v != 0 && static_cast<float>(v) == 0) {
            error = "--set " + text + ": too small for a float (it would be stored as 0)";
            return std::nullopt;
        }
        o.type = SettingOverride::Type::Float;
        o.floatValue = static_cast<float>(v);
    } else {
        error = "--set " + text + ": unknown type \"" + type + "\" (bool, int or float)";
        return std::nullopt;
    }
    return o;
}

// `args` must not contain the program name, because an entry that is not a known option is an
// error. A repeated option overwrites its earlier value, except --set and --assets, which add to
// their lists in order. --help does not end the parsing, so a bad option after it still fails.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves `i` past it, so the loop does not read it
        // as an option. `a` is bound to the element and not to the index, so it still names the
        // option afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + ": missing value";
                return false;
            }
            // "--data-dir --headless" forgot the folder: the next option is no value
            if (args[i + 1].rfind("--", 0) == 0 || args[i + 1] == "-h") {
                // Only a leading "--" or exactly "-h" counts as an option. "-1" is therefore
                // handed over as a value and left to the range checks, while a folder named "--x"
                // has to be given as "./--x".
                error = a + ": missing value (" + args[i + 1] + " is an option)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--trace-scenes")
            o.traceScenes = true;
        else if (a == "--dump-settings")
            o.dumpSettings = true;
        else if (a == "--dump-texts")
            o.dumpTexts = true;
        else if (a == "--list-assets")
            o.listAssets = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--bundled-fonts")
            o.bundledFonts = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            long long n = 0;
            if (!value(v))
                return std::nullopt;
            if (!parseInt(v, n) || n < 0 || n > INT32_MAX) {
                error = "--frames " + v + ": not a frame count";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--seconds" || a == "--at" || a == "--screenshot-every") {
            double d = 0;
            if (!value(v))
                return std::nullopt;
            if (!parseDouble(v, d) || d < 0) {
                error = a + " " + v + ": not a number of seconds";
                return std::nullopt;
            }
            // NaN and infinity were turned down by parseDouble, so this comparison is enough to
            // bound the value.
            if (d > kMaxRunSeconds) {
                error = a + " " + v + ": more than " + std::to_string(static_cast<long long>(kMaxRunSeconds)) +
                        " seconds";
                return std::nullopt;
            }
            if (a == "--seconds")
                o.seconds = d;
            else if (a == "--at")
                o.screenshotAt = d;
            else
                o.screenshotEvery = d;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v))
                return std::nullopt;
            // Seeds run from 0 to 4294967295, more than an int holds, hence the long long.
            if (!parseInt(v, n) || n < 0 || n > UINT32_MAX) {
                error = "--seed " + v + ": not a seed";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--size") {
            if (!value(v))
                return std::nullopt;
            auto x = v.find('x');
            long long w = 0, h = 0;
            // The test for a missing 'x' has to come first: npos + 1 wraps to 0, and the second
            // substr would then return the whole text. "1280x720" splits at 4 into 1280 and 720; a
            // capital X is not recognised.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                w <= 0 || h <= 0) {
                error = "--size " + v + ": expected WIDTHxHEIGHT";
                return std::nullopt;
            }
            // Checked before the casts to int. The help text spells this limit out as a number, so
            // a change of the constant has to be repeated there.
            if (w > kMaxViewSide || h > kMaxViewSide) {
                error = "--size " + v + ": at most " + std::to_string(kMaxViewSide) + " pixels a side";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--set") {
            if (!value(v))
                return std::nullopt;
            // The message is already complete when this fails, so it is passed on unchanged.
            auto s = parseSettingOverride(v, error);
            if (!s)
                return std::nullopt;
            o.settings.push_back(*s);
        } else if (a == "--assets") {
            // The order matters: when no value follows, pathValue is skipped and the "missing
            // value" message stays.
            if (!value(v) || !pathValue(a, v, error))
                return std::nullopt;
            o.assetDirs.push_back(v);
        } else if (a == "--data-dir") {
            // Written straight into the options; a failure discards the whole object, so no
            // half-set field gets out.
            if (!value(o.dataDir) || !pathValue(a, o.dataDir, error))
                return std::nullopt;
        } else if (a == "--lang") {
            // Not a path, so an empty text is accepted, and the code itself is not checked here.
            // --scene is treated the same way.
            if (!value(o.lang))
                return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logFile) || !pathValue(a, o.logFile, error))
                return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene))
                return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputFile) || !pathValue(a, o.inputFile, error))
                return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || !pathValue(a, o.screenshot, error))
                return std::nullopt;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir) || !pathValue(a, o.screenshotDir, error))
                return std::nullopt;
        } else {
            // Stray words land here too, and so does "--seconds=5": a value has to be an argument
            // of its own.
            error = a + ": unknown option (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

// Stops at the first problem and creates nothing. An empty string stands for an option that was
// not given.
bool checkRunPaths(const RunOptions& o, std::string& error) {
    namespace fs = std::filesystem;
    // Passing an error_code keeps the file system calls from throwing on an OS error. It is never
    // read: a query that fails simply counts as false.
    std::error_code ec;
    for (const std::string& dir : o.assetDirs) {
        if (!fs::is_directory(dir, ec)) {
            error = "--assets " + dir + (fs::exists(dir, ec) ? ": not a folder" : ": no such folder");
            return false;
        }
    }
    // Asks for a regular file, so a folder or a named pipe is reported as "not a file".
    if (!o.inputFile.empty() && !fs::is_regular_file(o.inputFile, ec)) {
        error = "--input " + o.inputFile + (fs::exists(o.inputFile, ec) ? ": not a file" : ": no such file");
        return false;
    }
    // folders the run writes into are made when missing, so only something else in their place is wrong
    for (auto [option, dir] : {std::pair{"--data-dir", &o.dataDir}, std::pair{"--screenshot-dir", &o.screenshotDir}}) {
        if (!dir->empty() && fs::exists(*dir, ec) && !fs::is_directory(*dir, ec)) {
            error = std::string(option) + " " + *dir + ": not a folder";
            return false;
        }
    }
    // Both a missing file and an existing one pass; the parent folder is not looked at.
    if (!o.screenshot.empty() && fs::is_directory(o.screenshot, ec)) {
        error = "--screenshot " + o.screenshot + ": a folder, not a file";
        return false;
    }
    return true;
}

// Returns a string literal, which lives as long as the program and must not be freed. The list is
// kept by hand: a new option needs a branch in parseRunOptions and a line here.
const char* runOptionsHelp() {
    return "Usage: brindlewick [options]\n"
           "\n"
           "In the window the mouse is the finger, Escape the back key, the left and right arrows tilt,\n"
           "M mutes the music and the sounds (remembered), F11 switches to full screen.\n"
           "\n"
           "Options:\n"
           "  --headless            no window, no drawing, no audio device; fixed 1/60 s steps as fast as "
           "possible\n"
           "  --frames N            run N frames, then exit\n"
           "  --stats               print each second: frames, draw calls, screens filled and frame CPU\n"
           "                        (with --frames or --seconds it draws offscreen as fast as it can)\n"
           "  --seconds S           run S seconds of game time, then exit\n"
           "  --data-dir DIR        keep the stored settings in DIR\n"
           "  --assets DIR          look for assets in DIR first (repeatable)\n"
           "  --set KEY=TYPE:VALUE  store a value before the first scene (bool:true, int:5, float:0.5; "
           "repeatable)\n"
           "  --seed N              seed the random numbers\n"
           "  --lang CODE           use this device language (en, fr, zh, ...)\n"
           "  --log FILE            also write the log to FILE (a window otherwise keeps it in brindlewick.log\n"
           "                        in the state folder and prints only warnings and errors)\n"
           "  --verbose             a window prints the whole log on the terminal as well\n"
           "  --bundled-fonts       draw text with the fonts in the assets (fonts/), as the browser\n"
           "                        does, instead of the system's\n"
           "  --scene NAME          start in the named scene\n"
           "  --input FILE          play a timed input script (t=SECONDS touch-began X Y, touch-moved X Y,\n"
           "                        touch-ended X Y, tilt X, back, mute)\n"
           "  --trace-scenes        print [scene] NAME t=SECONDS at every scene change\n"
           "  --dump-settings       print every stored key at exit\n"
           "  --dump-texts          print where every shown text lies, and its panel, at the screenshot or at exit\n"
           "  --list-assets         print every file, frame and image name the game uses, then exit\n"
           "  --autoplay            let the built-in player climb the chapter\n"
           "  --screenshot FILE     draw offscreen and write the frame at --at SECONDS as a PNG, then exit\n"
           "  --at SECONDS          the time of the screenshot\n"
           "  --size WxH            the offscreen or window size in pixels (up to 4096 a side)\n"
           "  --screenshot-every S  write a screenshot every S seconds (with --screenshot-dir)\n"
           "  --screenshot-dir DIR  where those screenshots go\n"
           "  --help                this text\n";
}

} // namespace stage
