/*
 * Turns a parsed symbol into text the clip parser can read again, and compares two symbols field
 * by field. The clip file fuzzer joins clipText() of every symbol, parses the result and passes
 * each old and new pair to sameDeclaration(). The two halves must therefore cover the same fields:
 * one that is compared but not written would fail the round trip, and one that is written but not
 * compared would go unchecked.
 */
#include "clip_text.hpp"

#include <charconv>
#include <cstdio>

namespace kelvorn::fuzz {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            // A backslash needs its own escape, or a\n typed as two characters would read back as
            // a line break: it is written a\\n, while a real line break becomes \n.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same double.
std::string number(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer is always large
    // enough and ec needs no check.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

std::string transformText(const PlacementTransform& t) {
    return " x=" + number(t.x) + " y=" + number(t.y) + " scaleX=" + number(t.scaleX) +
           " scaleY=" + number(t.scaleY) + " rotation=" + number(t.rotation) +
           " alpha=" + number(t.alpha) + " visible=" + (t.visible ? "1" : "0");
}

std::string styleText(const Placement& p) {
    const TextStyle& s = p.textStyle;
    char color[8];
    // The hash, six digits and the closing null fill the eight bytes exactly, which holds for
    // colours up to 0xffffff.
    std::snprintf(color, sizeof color, "#%06x", s.color);
    const char* const align = s.align == TextAlign::Left     ? "left"
                              : s.align == TextAlign::Center ? "center"
                                                             : "right";
    return " text=" + quoted(p.text) + " font=" + quoted(s.font) + " size=" + number(s.size) +
           " color=" + color + " align=" + align + " width=" + number(s.width) +
           " bold=" + (s.bold ? "1" : "0") + " spacing=" + number(s.lineSpacing);
}

const char* verbOf(ContentKind kind) {
    switch (kind) {
        case ContentKind::Art:
            return "art";
        case ContentKind::Clip:
            return "clip";
        case ContentKind::Text:
            break;
    }
    return "text";
}

bool samePlacement(const Placement& a, const Placement& b) {
    if (a.name != b.name || a.kind != b.kind || a.source != b.source ||
        a.textStyle != b.textStyle || a.text != b.text || a.mouseEnabled != b.mouseEnabled ||
        a.firstFrame != b.firstFrame || a.lastFrame != b.lastFrame ||
        a.keys.size() != b.keys.size()) {
        return false;
    }
    // The sizes were found equal above, so one index serves both lists.
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        if (a.keys[i].frame != b.keys[i].frame || a.keys[i].transform != b.keys[i].transform)
            return false;
    }
    return true;
}

}  // namespace

std::string clipText(const Symbol& s) {
    std::string out = "symbol " + quoted(s.name) + " frames=" + std::to_string(s.frameCount) + "\n";
    for (const auto& [name, frame] : s.labels)
        out += "label " + quoted(name) + " " + std::to_string(frame) + "\n";
    if (!s.stopFrames.empty()) {
        out += "stop";
        for (const int frame : s.stopFrames) out += " " + std::to_string(frame);
        out += "\n";
    }
    for (const Placement& p : s.placements) {
        out += std::string(verbOf(p.kind)) + " " + quoted(p.name);
        if (p.kind != ContentKind::Text) out += " " + quoted(p.source);
        out += " frames=" + std::to_string(p.firstFrame) + "-" + std::to_string(p.lastFrame);
        out += std::string(" mouse=") + (p.mouseEnabled ? "1" : "0");
        // Needs at least one key. The first key's transform goes on the placement's own line
        // without its frame number, which samePlacement() still compares; the later keys follow as
        // lines of their own, tied to the placement by its name.
        out += transformText(p.keys.front().transform);
        if (p.kind == ContentKind::Text) out += styleText(p);
        out += "\n";
        for (std::size_t i = 1; i < p.keys.size(); ++i) {
            out += "key " + quoted(p.name) + " " + std::to_string(p.keys[i].frame) +
                   transformText(p.keys[i].transform) + "\n";
        }
    }
    return out + "end\n";
}

bool sameDeclaration(const Symbol& a, const Symbol& b) {
    if (a.name != b.name || a.frameCount != b.frameCount || a.labels != b.labels ||
        a.stopFrames != b.stopFrames || a.placements.size() != b.placements.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.placements.size(); ++i) {
        if (!samePlacement(a.placements[i], b.placements[i])) return false;
    }
    return true;
}

}  // namespace kelvorn::fuzz
