/*
 * Translates dot paths to display objects and back. findObject walks the path twice with
 * forEachPart, first to check its form and then to descend, so a malformed path throws even if an
 * earlier part names nothing. objectPath climbs the parents instead.
 */
#include "platform/control/object_path.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/control/command_args.hpp"
#include "runtime/container.hpp"

namespace kelvorn::control {

namespace {

// False for empty text, so a lone "#" is refused as an index.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Throws for a part that could never name a child.
void checkPart(std::string_view part, std::string_view path) {
    if (part.empty()) throw BadArgument("bad path \"" + std::string(path) + "\" (an empty part)");
    if (part.front() == '#' && !allDigits(part.substr(1))) {
        throw BadArgument("bad child index \"" + std::string(part) + "\" in \"" +
                          std::string(path) + "\" (# and a whole number)");
    }
}

// Relies on checkPart having run: `part` is not empty, and only digits follow a '#'.
DisplayObject* childFor(const Container& container, std::string_view part) {
    if (part.front() != '#') return container.childByName(part);
    std::size_t index = 0;
    const auto [stop, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
    // An index too large to read is well-formed: it names a child that is not there.
    return ec == std::errc() ? container.childAt(index) : nullptr;
}

// Calls `visit` for each part until it returns false. "a.b." has a third, empty part, and an empty
// path has one empty part, so findObject refuses both.
template <class Visit>
void forEachPart(std::string_view path, Visit visit) {
    for (std::string_view rest = path;;) {
        const std::size_t dot = rest.find('.');
        if (!visit(rest.substr(0, dot)) || dot == std::string_view::npos) return;
        rest.remove_prefix(dot + 1);
    }
}

}  // namespace

DisplayObject* findObject(DisplayObject& root, std::string_view path) {
    forEachPart(path, [path](std::string_view part) {
        checkPart(part, path);
        return true;
    });
    DisplayObject* at = &root;
    forEachPart(path, [&at](std::string_view part) {
        // `at` is not null here, because the walk stops at the first part that finds nothing.
        const Container* container = at->asContainer();
        at = container != nullptr ? childFor(*container, part) : nullptr;
        return at != nullptr;
    });
    return at;
}

std::string objectPath(const DisplayObject& object) {
    std::string path;
    // The topmost object has no parent and adds no part, so its own path is empty.
    for (const DisplayObject* o = &object; o->parent() != nullptr; o = o->parent()) {
        std::string part = o->name();
        if (part.empty()) part.append("#").append(std::to_string(o->parent()->indexOf(*o)));
        // Parts are found from the object upwards, hence put in front: "#2" becomes "menu.#2".
        path = path.empty() ? part : part + "." + path;
    }
    return path;
}

}  // namespace kelvorn::control
