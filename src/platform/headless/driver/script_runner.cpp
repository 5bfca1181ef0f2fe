/*
 * Reads a script line by line, carries out each command on the platform and writes its answer as
 * JSON. The run loop splits a line into words and hands them to execute, which picks the command
 * and uses the helpers to find the object or web view it names. Helpers report trouble by
 * throwing, and the loop turns the two kinds of error into exit codes. Frames are stepped in one
 * place, which also runs the optional check, so the commands that count frames or seconds are both
 * covered by it.
 */
#include "platform/headless/driver/script_runner.hpp"

#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/control/command_args.hpp"
#include "platform/control/object_json.hpp"
#include "platform/control/object_path.hpp"
#include "platform/headless/driver/web_view_json.hpp"
#include "runtime/container.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

namespace {

using BadCommand = control::BadArgument;
// A type of its own, so that the run loop can tell a target that is not there (code 3) from a
// badly worded command (code 2). BadCommand is an alias of the control code's error, so that type
// thrown by an argument parser is caught as code 2 too.
struct UnknownPath : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// End means that nothing at all was left to read; a last line without a newline still comes back
// as Line.
enum class LineRead { Line, End, TooLong };

// `get webViews` lists the web views, `get webViews.VIEW` shows one.
constexpr std::string_view kWebViews = "webViews";
// The dot is part of the prefix, so a path such as webViewsX is looked up among the display
// objects instead.
constexpr std::string_view kWebViewsPrefix = "webViews.";
constexpr double kDefaultNetworkWaitSeconds = 20;

// Reads up to the next newline, but never more than kMaxLineBytes: a script
// without line breaks must not fill the memory.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    // The character stays an int until it is stored; as a char, the byte 0xFF could be mistaken
    // for the end of the stream.
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return LineRead::Line;
        // Tested after the newline and before the append, so a line of exactly 4096 bytes passes
        // when a newline or the end follows, and one more byte makes it too long.
        if (line.size() == kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    // A script ending in "tree" without a newline gives Line here, and the next call finds nothing
    // and gives End.
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Uses the JSON writer as the test: with its default strict handling, dump throws a type_error on
// a string that is not valid UTF-8.
bool isUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

void expectArgs(const std::vector<std::string>& words, std::size_t least, std::size_t most,
                const char* usage) {
    // The first word is the command itself, so the words must not be empty; "wait-network 5"
    // counts as one argument.
    const std::size_t n = words.size() - 1;
    if (n < least || n > most) throw BadCommand(std::string("usage: ") + usage);
}

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Down:
            return "down";
        case TouchPhase::Move:
            return "move";
        case TouchPhase::Up:
            break;
    }
    return "up";
}

}  // namespace

ScriptRunner::ScriptRunner(HeadlessPlatform& platform, std::function<nlohmann::json()> record)
    : platform_(platform), record_(std::move(record)) {}

// Stops at the first command that fails; the answers before it have already been written. The exit
// command sets exited_, so its own answer is still printed and the lines after it are not read.
int ScriptRunner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    for (int lineNo = 1; !exited_; ++lineNo) {
        const LineRead read = readLine(script, line);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong) {
            // The answers are flushed before the message, so that they come first when both
            // streams go to the same place.
            out.flush();
            err << "line " << lineNo << ": longer than " << kMaxLineBytes << " bytes\n";
            return kExitBadCommand;
        }
        const std::vector<std::string> words = control::splitWords(line);
        // Blank lines and comments get no answer, but they still count towards the line number in
        // messages.
        if (words.empty() || words[0][0] == '#') continue;
        try {
            // A save record may hold text that is not UTF-8; it is shown, not fatal.
            out << execute(words).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
        } catch (const BadCommand& e) {
            out.flush();
            err << "line " << lineNo << ": " << e.what() << '\n';
            return kExitBadCommand;
        } catch (const UnknownPath& e) {
            out.flush();
            err << "line " << lineNo << ": " << e.what() << '\n';
            return kExitUnknownPath;
        }
    }
    out.flush();
    return 0;
}

// Stops early once the lifecycle has ended, so fewer frames than asked may be stepped.
void ScriptRunner::frames(long count) {
    for (long i = 0; i < count && !platform_.lifecycle().ended(); ++i) {
        platform_.step();
        // The check gets the clock's running frame number, not the loop's index, so its reports
        // keep counting across commands.
        if (check_ != nullptr) check_->afterFrame(platform_.clock().frames());
    }
}

// Finds a view by number when the argument parses as one, else by name. No match is an unknown
// path (code 3), while a name shared by several views is a bad command (code 2) whose message
// lists their numbers.
HeadlessWebView& ScriptRunner::webView(const std::string& text) {
    const control::WebViewName which = control::webViewArgument(text);
    if (which.number >= 0) {
        HeadlessWebView* view = platform_.webViews().withNumber(static_cast<int>(which.number));
        if (view == nullptr) throw UnknownPath("no web view " + text);
        return *view;
    }
    const std::vector<HeadlessWebView*> named = platform_.webViews().withName(which.name);
    if (named.empty()) throw UnknownPath("no web view named \"" + text + "\"");
    if (named.size() > 1) {
        std::string numbers;
        for (const HeadlessWebView* v : named)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(v->number());
        throw BadCommand("web views " + numbers + " are all named \"" + text +
                         "\"; name one by its number");
    }
    return *named.front();
}

// Throws rather than returning null, so callers can use the result directly.
DisplayObject& ScriptRunner::resolve(const std::string& path) {
    DisplayObject* found = control::findObject(platform_.stage(), path);
    if (found == nullptr) throw UnknownPath("no object at \"" + path + "\"");
    return *found;
}

// Taken before the touch is dispatched: its handlers may remove the target
// (a menu button that leaves the scene) and free it.
std::string ScriptRunner::targetPath(double x, double y) {
    return control::objectPath(*platform_.stage().touchTarget({x, y}));
}

nlohmann::json ScriptRunner::touch(TouchPhase phase, const std::vector<std::string>& words) {
    expectArgs(words, 2, 3, "down|move|up X Y [ID]");
    using control::kMaxCoordinate;
    // All arguments are read before the touch is sent, so one that is refused leaves the game as
    // it was.
    const double x = control::realArgument(words[1], "x", -kMaxCoordinate, kMaxCoordinate);
    const double y = control::realArgument(words[2], "y", -kMaxCoordinate, kMaxCoordinate);
    // Without an ID the pointer is 0, the same one tap uses.
    const int id = words.size() > 3 ? static_cast<int>(control::wholeArgument(
                                          words[3], "pointer id", 0, control::kMaxPointerId))
                                    : 0;
    const std::string target = targetPath(x, y);
    platform_.stage().touch(phase, id, x, y);
    return {{"touch", phaseName(phase)}, {"x", x}, {"y", y}, {"id", id}, {"target", target}};
}

nlohmann::json ScriptRunner::execute(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "frames") {
        expectArgs(words, 1, 1, "frames N");
        const long n = control::frameCount(words[1]);
        frames(n);
        // Dividing by 1000.0 keeps the fraction of a millisecond: 16667 microseconds become
        // 16.667.
        return {{"frames", n}, {"timeMs", platform_.clock().micros() / 1000.0}};
    }
    if (command == "seconds") {
        expectArgs(words, 1, 1, "seconds S");
        const double s = control::secondsArgument(words[1]);
        // Time moves in whole frames, so the seconds are turned into a frame count first, and the
        // answer gives both.
        const long n = control::framesInSeconds(s, VirtualClock::kFramesPerSecond);
        frames(n);
        return {{"seconds", s}, {"frames", n}, {"timeMs", platform_.clock().micros() / 1000.0}};
    }
    if (command == "down") return touch(TouchPhase::Down, words);
    if (command == "move") return touch(TouchPhase::Move, words);
    if (command == "up") return touch(TouchPhase::Up, words);
    if (command == "tap") {
        expectArgs(words, 1, 1, "tap PATH");
        // The tap goes to the centre of the object's bounds on the stage. With x 10 and width
        // 25.25 the centre is 22.625, which is rounded to 22.63.
        const Rect b = resolve(words[1]).stageBounds();
        // Whole hundredths keep the answer short and the point well inside the object.
        const double x = std::round((b.x + b.width / 2) * 100) / 100,
                     y = std::round((b.y + b.height / 2) * 100) / 100;
        // This is what the touch hits at that point, which can differ from the path asked for, for
        // instance when another object lies on top; the answer shows both.
        const std::string target = targetPath(x, y);
        // Down and up follow each other with no frame between them, so whatever the game does per
        // frame in response needs a later frames or seconds command.
        platform_.stage().touch(TouchPhase::Down, 0, x, y);
        platform_.stage().touch(TouchPhase::Up, 0, x, y);
        return {{"tap", words[1]}, {"x", x}, {"y", y}, {"target", target}};
    }
    if (command == "deactivate" || command == "activate" || command == "exit") {
        expectArgs(words, 0, 0, "deactivate | activate | exit");
        if (command == "deactivate") platform_.lifecycle().deactivate();
        if (command == "activate") platform_.lifecycle().activate();
        if (command == "exit") {
            platform_.lifecycle().exit();
            exited_ = true;
        }
        return {{"lifecycle", command}};
    }
    if (command == "get") {
        expectArgs(words, 1, 1, "get PATH");
        if (words[1] == kWebViews) {
            return {{"webViews", webViewsJson(platform_.webViews(), platform_.visibleArea())}};
        }
        if (words[1].starts_with(kWebViewsPrefix)) {
            // Cuts off the prefix and leaves the view's number or name: webViews.0 looks up "0".
            nlohmann::json state = webViewJson(webView(words[1].substr(kWebViewsPrefix.size())),
                                               platform_.visibleArea());
            state["path"] = words[1];
            return state;
        }
        nlohmann::json state = control::objectState(resolve(words[1]));
        state["path"] = words[1];
        return state;
    }
    if (command == "tree") {
        expectArgs(words, 0, 0, "tree");
        nlohmann::json tree = control::objectTree(platform_.stage());
        // The object tree is built from the stage alone, so the web views are added to its root
        // under a key of their own.
        tree["webViews"] = webViewsJson(platform_.webViews(), platform_.visibleArea());
        return tree;
    }
    if (command == "click-link") {
        expectArgs(words, 2, 2, "click-link VIEW N");
        const long n = control::linkNumber(words[2]);
        HeadlessWebView& view = webView(words[1]);
        // Links count from 0: on a page with 3 links, 2 is the last, and 3 stops the run with code
        // 3.
        if (static_cast<std::size_t>(n) >= view.links().size()) {
            throw UnknownPath("web view " + std::to_string(view.number()) + " has " +
                              std::to_string(view.links().size()) + " links, no link " +
                              std::to_string(n));
        }
        // Taken first: the game's handler may replace the page, or drop the view.
        const int number = view.number();
        const std::string target = view.links()[static_cast<std::size_t>(n)];
        const LinkClick click = view.clickLink(static_cast<std::size_t>(n));
        return {{"clickLink", number},
                {"link", n},
                {"address", target},
                {"result", linkClickName(click)}};
    }
    if (command == "browser") {
        expectArgs(words, 0, 0, "browser");
        nlohmann::json list = nlohmann::json::array();
        for (const RecordingBrowser::Request& r : platform_.browser().takeNewRequests())
            list.push_back({{"address", r.address}, {"opened", r.opened}});
        return {{"browser", list}};
    }
    if (command == "wait-network") {
        expectArgs(words, 0, 1, "wait-network [S]");
        const double s =
            words.size() > 1 ? control::networkWaitSeconds(words[1]) : kDefaultNetworkWaitSeconds;
        // Seconds become whole milliseconds, so 0.25 waits at most 250. A network still busy after
        // that is an answer, not an error, and the script goes on.
        const bool quiet =
            platform_.settleNetwork(std::chrono::milliseconds(std::llround(s * 1000)));
        return {{"network", quiet ? "quiet" : "busy"},
                {"timeMs", platform_.clock().micros() / 1000.0}};
    }
    if (command == "record") {
        expectArgs(words, 0, 0, "record");
        // Answers null when the runner was built with an empty callback.
        return {{"record", record_ ? record_() : nlohmann::json()}};
    }
    if (command == "sounds") {
        expectArgs(words, 0, 0, "sounds");
        nlohmann::json list = nlohmann::json::array();
        for (const SoundLogEntry& e : platform_.audio().takeLog()) {
            list.push_back({{"event", e.event},
                            {"sound", e.sound},
                            {"level", e.level},
                            {"factor", e.factor},
                            {"repeats", e.repeats},
                            {"timeMs", e.atMicros / 1000.0}});
        }
        return {{"sounds", list}};
    }
    if (command == "check") {
        expectArgs(words, 0, 0, "check");
        if (check_ == nullptr) throw BadCommand("check needs the driver started with --invariants");
        return {{"check", check_->report()}};
    }
    if (command == "log") {
        expectArgs(words, 0, 0, "log");
        return {{"log", takeDebugLog()}};
    }
    if (command == "shot") {
        expectArgs(words, 1, 1, "shot FILE.png");
        // The length test comes first because the subtraction would wrap around on a shorter name.
        // It also refuses a bare ".png"; the shortest name accepted is like "a.png".
        if (words[1].size() < 5 || words[1].substr(words[1].size() - 4) != ".png") {
            throw BadCommand("shot needs a .png file name");
        }
        // The answer quotes the name, and JSON holds UTF-8 only.
        if (!isUtf8(words[1])) throw BadCommand("shot needs a file name in UTF-8");
        // A file that cannot be written counts as a bad command, so the run stops with code 2.
        if (!platform_.screenshot(words[1])) throw BadCommand("cannot write " + words[1]);
        return {{"shot", words[1]},
                {"width", platform_.services().device.screenResolutionX},
                {"height", platform_.services().device.screenResolutionY}};
    }
    throw BadCommand("unknown command \"" + command + "\"");
}

}  // namespace kelvorn::headless
