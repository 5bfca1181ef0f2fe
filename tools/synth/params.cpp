/*
 * Gives typed readers over a list of entries and keeps a used flag beside each one. The
 * single-value readers go through single(), which refuses a repeated key and sets the flag; all()
 * accepts repeats and flags each match. Numeric readers then convert the text, check its range and
 * report errors on the entry's own line. finish() refuses the first entry still unflagged, so it
 * must come after the last read.
 */
#include "synth/params.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "synth/error.hpp"
#include "synth/noise.hpp"
#include "synth/text_util.hpp"

namespace kelvorn::synth {
namespace {

std::string formatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Levenshtein distance, to recognise a misspelt key.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the distance table, overwritten in place. `diagonal` keeps the previous row's
    // value at j - 1, which the update at j - 1 has already replaced. "levl" against "level" gives
    // 1, a single insertion.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// used_ takes its size from the member entries_, not from the moved-from argument. That works
// because the class declares entries_ before used_, and members are initialised in that order.
Params::Params(std::vector<Entry> entries, std::string file, std::string context, int line)
    : entries_(std::move(entries)),
      used_(entries_.size(), false),
      file_(std::move(file)),
      context_(std::move(context)),
      line_(line) {}

Params Params::ofSection(const Section& section, const std::string& file) {
    return Params(section.entries, file, "[" + section.name + "]", section.line);
}

Params Params::ofOptions(const std::vector<std::string_view>& words, const Entry& where,
                         const std::string& file, const std::string& context) {
    std::vector<Entry> options;
    for (const std::string_view w : words) {
        // The first '=' splits the word, so "a=b=c" has key a and value b=c, while "=b" and "a="
        // are refused. Options have no line of their own and report the line of the enclosing
        // entry.
        const auto eq = w.find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == w.size())
            failAt(file, where.line,
                   context + ": expected name=value, got '" + std::string(w) + "'");
        options.push_back(
            Entry{std::string(w.substr(0, eq)), std::string(w.substr(eq + 1)), where.line});
    }
    return Params(std::move(options), file, context, where.line);
}

void Params::fail(int line, const std::string& what) const {
    failAt(file_, line, context_ + " " + what);
}

// Does not set the used flag: a key that is only tested here is still refused by finish().
bool Params::has(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return true;
    return false;
}

// The pointer aims into entries_, which no method resizes, so it holds as long as this object is
// neither moved nor destroyed.
const Entry* Params::single(std::string_view key) {
    const Entry* found = nullptr;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key != key) continue;
        if (found)
            fail(entries_[i].line, std::string(key) + ": given twice (first on line " +
                                       std::to_string(found->line) + ")");
        found = &entries_[i];
        used_[i] = true;
    }
    return found;
}

double Params::number(std::string_view key, double lo, double hi, double fallback) {
    const Entry* e = single(key);
    if (!e) return fallback;
    const auto value = parseNumber(e->value);
    if (!value) fail(e->line, std::string(key) + ": not a number: '" + e->value + "'");
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused too. The fallback above is returned without a range check.
    if (!(*value >= lo && *value <= hi))
        fail(e->line, std::string(key) + ": " + e->value + " is outside " + formatNumber(lo) +
                          " to " + formatNumber(hi));
    return *value;
}

double Params::requiredNumber(std::string_view key, double lo, double hi) {
    // Looks for a likely misspelling before reporting the key as missing. With "level" required
    // and "levl" given, the distance is 1, so the error points at the line of "levl" rather than
    // at the section.
    if (!has(key)) {
        for (const Entry& e : entries_)
            if (editDistance(e.key, key) <= 2)
                fail(e.line, "unknown key '" + e.key + "': is it " + std::string(key) +
                                 ", which is missing?");
        failHere(std::string(key) + ": missing");
    }
    // The key is known to exist here, so the 0.0 fallback is never returned.
    return number(key, lo, hi, 0.0);
}

int Params::integer(std::string_view key, int lo, int hi, int fallback) {
    const Entry* e = single(key);
    if (!e) return fallback;
    const auto value = parseNumber(e->value);
    // A NaN fails this test because it differs from itself; an infinity passes it and is stopped
    // by the range check below.
    if (!value || std::floor(*value) != *value)
        fail(e->line, std::string(key) + ": not a whole number: '" + e->value + "'");
    if (*value < lo || *value > hi)
        fail(e->line, std::string(key) + ": " + e->value + " is outside " + std::to_string(lo) +
                          " to " + std::to_string(hi));
    // The value is whole and between two ints by now, so the cast loses nothing.
    return static_cast<int>(*value);
}

std::string Params::choice(std::string_view key, std::initializer_list<std::string_view> allowed,
                           std::string_view fallback) {
    const Entry* e = single(key);
    // The fallback need not be one of the allowed words, so a caller can pass "" for a key it has
    // already found with has().
    if (!e) return std::string(fallback);
    for (const std::string_view a : allowed)
        if (e->value == a) return e->value;
    std::string list;
    for (const std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    fail(e->line, std::string(key) + ": '" + e->value + "' is not one of " + list);
}

std::string Params::text(std::string_view key, std::string_view fallback) {
    const Entry* e = single(key);
    return e ? e->value : std::string(fallback);
}

std::uint64_t Params::seed(std::string_view fallbackName) {
    const Entry* e = single("seed");
    if (!e) return seedFromName(fallbackName);
    const auto value = parseNumber(e->value);
    // Up to 1e15, which is below 2^53, a double holds each whole number exactly, so two different
    // seeds written in a recipe stay different when converted.
    if (!value || *value < 0 || *value > 1e15 || std::floor(*value) != *value)
        fail(e->line, "seed: must be a whole number from 0 to 1e15, got '" + e->value + "'");
    return mix64(static_cast<std::uint64_t>(*value));
}

// Returns copies, and an empty list when the key is absent; absence is not an error here.
std::vector<Entry> Params::all(std::string_view key) {
    std::vector<Entry> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key != key) continue;
        found.push_back(entries_[i]);
        used_[i] = true;
    }
    return found;
}

void Params::finish() const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!used_[i]) fail(entries_[i].line, "unknown key '" + entries_[i].key + "'");
}

}  // namespace kelvorn::synth
