// Typed, validated access to the `key = value` entries of one recipe, or to
// the `name=value` options written inside one entry.
//
// A sound kind reads every key it knows; finish() then refuses whatever is
// left, so a misspelt key is an error naming its line instead of a silently
// ignored setting.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "synth/recipe_text.hpp"

namespace kelvorn::synth {

class Params {
  public:
    static Params ofSection(const Section& section, const std::string& file);
    // `words` are "name=value" options found in the value of `where`.
    static Params ofOptions(const std::vector<std::string_view>& words, const Entry& where,
                            const std::string& file, const std::string& context);

    bool has(std::string_view key) const;
    // Optional numbers fall back when absent; any given value must lie in range.
    double number(std::string_view key, double lo, double hi, double fallback);
    double requiredNumber(std::string_view key, double lo, double hi);
    int integer(std::string_view key, int lo, int hi, int fallback);
    // One word out of a fixed set.
    std::string choice(std::string_view key, std::initializer_list<std::string_view> allowed,
                       std::string_view fallback);
    std::string text(std::string_view key, std::string_view fallback);
    std::uint64_t seed(std::string_view fallbackName);
    // Every entry of a key that may be given more than once, in file order.
    std::vector<Entry> all(std::string_view key);

    void finish() const;
    [[noreturn]] void fail(int line, const std::string& what) const;
    [[noreturn]] void failHere(const std::string& what) const { fail(line_, what); }
    const std::string& file() const { return file_; }
    const std::string& context() const { return context_; }
    int line() const { return line_; }

  private:
    Params(std::vector<Entry> entries, std::string file, std::string context, int line);
    // The single entry of `key`, or null; a second one is an error.
    const Entry* single(std::string_view key);

    std::vector<Entry> entries_;
    std::vector<bool> used_;
    std::string file_;
    std::string context_;
    int line_;
};

}  // namespace kelvorn::synth
