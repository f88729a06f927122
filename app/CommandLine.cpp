/*
 * Turns the program's arguments into an AppOptions and a decision whether to start the game.
 * HandleCommandLine drops the program name and hands the rest to ParseCommandLine, which deals
 * with the flags that take no value itself and looks the others up in a table of readers. Each
 * reader checks its text before it writes to the options, but the options fill up as the parse
 * goes, so after an error the flags read earlier stay set. The data directory is resolved last,
 * and only when the game is going to run.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/core/ParseNumber.h"
#include "platform/store/DataDir.h"

namespace tv {

namespace {

constexpr int kMaxFrames = 100000000;
constexpr float kMaxDt = 10.0f;
constexpr int kMaxWindowSide = 16384;

// Splits at the first lowercase "x": "1280x720" gives 1280 and 720. w and h may already be written
// when this returns false, so the caller passes locals and copies them only on success.
bool ParseWindow(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return tv::ParseNumber(text.substr(0, x), w) && tv::ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kMaxWindowSide && h <= kMaxWindowSide;
}

// A flag that takes a value: reads it into the options, or gives a reason it is bad.
using ValueReader = std::function<bool(const std::string& value, AppOptions& o, std::string& why)>;

// The map is built on the first call and lives until the program ends, so the iterator
// ParseCommandLine holds stays valid. A reader's `why` finishes the sentence "... is not", so it
// has to be a noun phrase.
const std::map<std::string, ValueReader>& ValueFlags() {
    static const std::map<std::string, ValueReader> flags = {
        {"--frames",
         [](const std::string& v, AppOptions& o, std::string& why) {
             int n = 0;
             // Zero is accepted here. The number is read into a local, so a refused value leaves
             // o.frames as it was.
             if (!tv::ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
                 why = "a whole number from 0 to " + std::to_string(kMaxFrames);
                 return false;
             }
             o.frames = n;
             // Tells an explicit "--frames 60" from the default, which is also 60.
             o.framesGiven = true;
             return true;
         }},
        {"--dt",
         [](const std::string& v, AppOptions& o, std::string& why) {
             float s = 0.0f;
             // NaN compares false with everything and would slip past both range tests, so the
             // finite test is what stops it.
             if (!tv::ParseNumber(v, s) || !std::isfinite(s) || s <= 0.0f || s > kMaxDt) {
                 // The 10 is written out by hand and has to change together with kMaxDt.
                 why = "seconds above 0 and at most 10";
                 return false;
             }
             o.dt = s;
             return true;
         }},
        {"--seed",
         [](const std::string& v, AppOptions& o, std::string& why) {
             uint64_t n = 0;
             if (!tv::ParseNumber(v, n)) {
                 why = "a whole number from 0 to 18446744073709551615";
                 return false;
             }
             // Assigning engages the optional, so "--seed 0" is a given seed and differs from no
             // seed at all.
             o.seed = n;
             return true;
         }},
        {"--data-dir",
         [](const std::string& v, AppOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a directory";
                 return false;
             }
             o.dataDirFlag = v;
             return true;
         }},
        {"--scene",
         [](const std::string& v, AppOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a scene name";
                 return false;
             }
             o.scene = v;
             return true;
         }},
        {"--window",
         [](const std::string& v, AppOptions& o, std::string& why) {
             int w = 0;
             int h = 0;
             if (!ParseWindow(v, w, h)) {
                 why = "WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxWindowSide);
                 return false;
             }
             o.windowWidth = w;
             o.windowHeight = h;
             o.windowGiven = true;
             return true;
         }},
        {"--screenshot",
         [](const std::string& v, AppOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name";
                 return false;
             }
             o.screenshot = v;
             return true;
         }},
        {"--script",
         [](const std::string& v, AppOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name, or - for standard input";
                 return false;
             }
             o.script = v;
             return true;
         }},
        {"--record",
         [](const std::string& v, AppOptions& o, std::string& why) {
             // "-" is refused here although --script accepts it: a recording needs a real file
             // name, which is also the stem of its FILE.end.json.
             if (v.empty() || v == "-") {
                 why = "a file name";
                 return false;
             }
             o.record = v;
             return true;
         }},
    };
    return flags;
}

}  // namespace

std::string UsageText() {
    // The defaults in this text are typed in, not read from AppOptions, so a changed default has
    // to be changed in both places.
    return "usage: thornvale [options]\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          no window and no sound: run the frames, then exit\n"
           "  --frames N          frames to run headless (default 60)\n"
           "  --dt S              seconds per frame (default 0.016667)\n"
           "  --seed N            seed the random generator, for a repeatable run\n"
           "  --data-dir DIR      where saves and preferences live (default: $THORNVALE_DATA_DIR,\n"
           "                      else $XDG_DATA_HOME/thornvale, else ~/.local/share/thornvale)\n"
           "  --scene NAME        the scene to start in (default menu)\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --screenshot FILE   write a PNG after the frames\n"
           "  --script FILE|-     run commands from a file, or - for standard input\n"
           "  --record FILE       record the windowed session as a script that replays it, and\n"
           "                      its final state as FILE.end.json\n";
}

std::string VersionText() {
#ifdef TV_VERSION
    // TV_VERSION has to expand to something that can be appended to a std::string, such as a
    // quoted literal.
    return std::string("thornvale ") + TV_VERSION + "\n";
#else
    return "thornvale\n";
#endif
}

// --help and --version are only noted during the loop and answered after it, so a bad flag
// anywhere still wins: "--help --bogus" is an Error. When both are given without an error, help
// comes before version.
CommandLineAction ParseCommandLine(const std::vector<std::string>& args, AppOptions& options, std::string& error) {
    bool help = false;
    bool version = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Both "--flag value" and "--flag=value".
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Cuts at the first "=", so "--script=a=b" gives the value "a=b". "--scene=" gives a
            // value that is present but empty, which the reader refuses; the next argument is not
            // taken instead. The value has to be copied out before the flag is shortened.
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        if (flag == "--help" || flag == "-h" || flag == "--version" || flag == "--headless") {
            if (value) {
                error = flag + " takes no value";
                return CommandLineAction::Error;
            }
            if (flag == "--headless") {
                options.headless = true;
            } else if (flag == "--version") {
                version = true;
            } else {
                help = true;
            }
            continue;
        }
        auto it = ValueFlags().find(flag);
        if (it == ValueFlags().end()) {
            error = flag.rfind("-", 0) == 0 ? "unknown option " + flag : "unexpected argument " + flag;
            return CommandLineAction::Error;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return CommandLineAction::Error;
            }
            // The next argument is taken whatever it looks like, which is what lets "--script -"
            // work. Moving i on keeps the loop from reading it again as a flag.
            value = args[++i];
        }
        std::string why;
        // A flag given twice is read twice, and the later value replaces the earlier one.
        if (!it->second(*value, options, why)) {
            error = flag + ": \"" + *value + "\" is not " + why;
            return CommandLineAction::Error;
        }
    }
    // Tested after the loop so that the order of the two flags does not matter, and skipped for
    // help and version so that they still get their answer.
    if (!options.record.empty() && options.headless && !help && !version) {
        error = "--record records a windowed session; it cannot be used with --headless";
        return CommandLineAction::Error;
    }
    if (help) return CommandLineAction::Help;
    if (version) return CommandLineAction::Version;
    // Help, Version and Error return before this, so they leave options.dataDir untouched.
    options.dataDir = ResolveDataDir(options.dataDirFlag);
    return CommandLineAction::Run;
}

std::optional<int> HandleCommandLine(int argc, char** argv, AppOptions& options) {
    // With an argc of 0 there is no program name to skip; both ends are then argv and the list is
    // empty, instead of starting past the end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::string error;
    switch (ParseCommandLine(args, options, error)) {
        case CommandLineAction::Run: return std::nullopt;
        case CommandLineAction::Help: std::fputs(UsageText().c_str(), stdout); return 0;
        case CommandLineAction::Version: std::fputs(VersionText().c_str(), stdout); return 0;
        case CommandLineAction::Error:
            std::fprintf(stderr, "thornvale: %s\n%s", error.c_str(), UsageText().c_str());
            // A bad command line exits with 2, which keeps it apart from the 3 that Console::Run
            // returns for a failed command.
            return 2;
    }
    return 2;
}

}  // namespace tv
