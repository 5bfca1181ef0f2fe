#include "platform/headless/driver/script_runner.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/control/object_json.hpp"
#include "runtime/container.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::headless {

namespace {

struct BadCommand : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UnknownPath : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

double number(const std::string& text, const char* what) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw BadCommand(std::string("bad ") + what + " \"" + text + "\"");
    }
    return value;
}

long whole(const std::string& text, const char* what) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw BadCommand(std::string("bad ") + what + " \"" + text + "\" (a whole number)");
    }
    return value;
}

void expectArgs(const std::vector<std::string>& words, std::size_t least, std::size_t most,
                const char* usage) {
    const std::size_t n = words.size() - 1;
    if (n < least || n > most) throw BadCommand(std::string("usage: ") + usage);
}

// The dot path of an object from the stage, for answers ("#i" for unnamed ones).
std::string pathOf(const DisplayObject& object) {
    std::string path;
    for (const DisplayObject* o = &object; o->parent() != nullptr; o = o->parent()) {
        std::string part = o->name();
        if (part.empty()) part.append("#").append(std::to_string(o->parent()->indexOf(*o)));
        path = path.empty() ? part : part + "." + path;
    }
    return path;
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

int ScriptRunner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    for (int lineNo = 1; !exited_ && std::getline(script, line); ++lineNo) {
        const std::vector<std::string> words = splitWords(line);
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

void ScriptRunner::frames(long count) {
    for (long i = 0; i < count && !platform_.lifecycle().ended(); ++i) platform_.step();
}

DisplayObject& ScriptRunner::resolve(const std::string& path) {
    DisplayObject* at = &platform_.stage();
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        Container* container = at->asContainer();
        DisplayObject* next = nullptr;
        if (container != nullptr && part.size() > 1 && part[0] == '#') {
            long index = -1;
            std::from_chars(part.data() + 1, part.data() + part.size(), index);
            if (index >= 0) next = container->childAt(static_cast<std::size_t>(index));
        } else if (container != nullptr) {
            next = container->childByName(part);
        }
        if (next == nullptr) throw UnknownPath("no object at \"" + path + "\"");
        at = next;
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return *at;
}

// Taken before the touch is dispatched: its handlers may remove the target
// (a menu button that leaves the scene) and free it.
std::string ScriptRunner::targetPath(double x, double y) {
    return pathOf(*platform_.stage().touchTarget({x, y}));
}

nlohmann::json ScriptRunner::touch(TouchPhase phase, const std::vector<std::string>& words) {
    expectArgs(words, 2, 3, "down|move|up X Y [ID]");
    const double x = number(words[1], "x");
    const double y = number(words[2], "y");
    const int id = words.size() > 3 ? static_cast<int>(whole(words[3], "pointer id")) : 0;
    const std::string target = targetPath(x, y);
    platform_.stage().touch(phase, id, x, y);
    return {{"touch", phaseName(phase)}, {"x", x}, {"y", y}, {"id", id}, {"target", target}};
}

nlohmann::json ScriptRunner::execute(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "frames") {
        expectArgs(words, 1, 1, "frames N");
        const long n = whole(words[1], "frame count");
        if (n < 0) throw BadCommand("frame count must not be negative");
        frames(n);
        return {{"frames", n}, {"timeMs", platform_.clock().micros() / 1000.0}};
    }
    if (command == "seconds") {
        expectArgs(words, 1, 1, "seconds S");
        const double s = number(words[1], "seconds");
        if (s < 0) throw BadCommand("seconds must not be negative");
        const long n = std::lround(s * VirtualClock::kFramesPerSecond);
        frames(n);
        return {{"seconds", s}, {"frames", n}, {"timeMs", platform_.clock().micros() / 1000.0}};
    }
    if (command == "down") return touch(TouchPhase::Down, words);
    if (command == "move") return touch(TouchPhase::Move, words);
    if (command == "up") return touch(TouchPhase::Up, words);
    if (command == "tap") {
        expectArgs(words, 1, 1, "tap PATH");
        const Rect b = resolve(words[1]).stageBounds();
        // Whole hundredths keep the answer short and the point well inside the object.
        const double x = std::round((b.x + b.width / 2) * 100) / 100,
                     y = std::round((b.y + b.height / 2) * 100) / 100;
        const std::string target = targetPath(x, y);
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
        nlohmann::json state = control::objectState(resolve(words[1]));
        state["path"] = words[1];
        return state;
    }
    if (command == "tree") {
        expectArgs(words, 0, 0, "tree");
        return control::objectTree(platform_.stage());
    }
    if (command == "record") {
        expectArgs(words, 0, 0, "record");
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
    if (command == "log") {
        expectArgs(words, 0, 0, "log");
        return {{"log", takeDebugLog()}};
    }
    if (command == "shot") {
        expectArgs(words, 1, 1, "shot FILE.png");
        if (words[1].size() < 5 || words[1].substr(words[1].size() - 4) != ".png") {
            throw BadCommand("shot needs a .png file name");
        }
        if (!platform_.screenshot(words[1])) throw BadCommand("cannot write " + words[1]);
        return {{"shot", words[1]},
                {"width", platform_.services().device.screenResolutionX},
                {"height", platform_.services().device.screenResolutionY}};
    }
    throw BadCommand("unknown command \"" + command + "\"");
}

}  // namespace kelvorn::headless
