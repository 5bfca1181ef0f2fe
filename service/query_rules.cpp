/*
 * Turns a raw query string into a typed struct or a short reason for refusing it. Each path has a
 * table of key rules, built on first use and only read afterwards. check parses the query, has
 * refusalOf compare it with the table, and calls the maker that fills the struct only when nothing
 * was wrong. The makers look keys up without testing the result, so each key they name must stand
 * in the table passed with them.
 */
#include "service/query_rules.hpp"

#include <functional>
#include <initializer_list>
#include <vector>

#include "service/query.hpp"
#include "service/text_checks.hpp"

namespace kelvorn::service {

namespace {

// A rule answers with what is wrong with a value, or with nothing.
using Rule = std::function<std::string(std::string_view)>;

struct KeyRule {
    // A view that owns nothing: the tables below fill it from string literals, which live as long
    // as the program.
    std::string_view key;
    Rule rule;
};

// Both bounds are included: numberIn(1, 2) takes 1 and 2 and finds 3 out of range. Keep the bounds
// within int, since numberOf narrows the accepted number to one.
Rule numberIn(long min, long max) {
    return [min, max](std::string_view value) -> std::string {
        const auto number = wholeNumber(value);
        if (!number) return "not a whole number";
        if (*number < min || *number > max) return "out of range";
        return {};
    };
}

// Text of a limited length made only of characters `allowed` accepts.
Rule textMadeOf(std::size_t minLength, std::size_t maxLength, bool (*allowed)(char)) {
    // The limits and the function pointer are captured by copy because the rule outlives this
    // call. Lengths count bytes and are tested first, so an overlong value is refused without
    // being scanned.
    return [=](std::string_view value) -> std::string {
        if (value.size() > maxLength) return "too long";
        if (value.size() < minLength) return value.empty() ? "empty" : "too short";
        for (const char c : value) {
            if (!allowed(c)) return "bad character";
        }
        return {};
    };
}

Rule oneOf(std::initializer_list<std::string_view> choices) {
    // The array behind an initializer_list ends with the calling expression, so the choices are
    // copied into a vector the rule owns.
    return [list = std::vector<std::string_view>(choices)](std::string_view value) -> std::string {
        for (const auto choice : list) {
            if (value == choice) return {};
        }
        return "not an accepted value";
    };
}

Rule version() {
    return [](std::string_view value) -> std::string {
        if (value.empty()) return "empty";
        // This limit is tighter than the form itself: four groups of four digits with three dots
        // make 19 characters, which isVersionText alone would accept.
        if (value.size() > 16) return "too long";
        return isVersionText(value) ? std::string{} : "not a version";
    };
}

// Compared directly because std::isdigit is undefined for a negative char, which a byte above 0x7F
// can be.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// A reverse-domain push application identifier such as "jp.example.game".
bool isIdentifierChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '-';
}

// Checks the whole query against the rules of one path.
std::string refusalOf(const ParsedQuery& query, const std::vector<KeyRule>& rules) {
    if (!query.ok()) return query.refusal;
    // Extra keys are looked for before any value is judged. The reason leaves the key out because
    // it is the client's text; the names given further down come from our own table.
    for (const auto& [key, value] : query.values) {
        bool known = false;
        for (const auto& rule : rules) known = known || rule.key == key;
        if (!known) return "unknown key";
    }
    // Goes in table order and stops at the first problem: a page query without airVer and with
    // xram=0 is refused as "airVer: missing", and xram is not reached.
    for (const auto& rule : rules) {
        const auto found = query.values.find(rule.key);
        if (found == query.values.end()) return std::string(rule.key) + ": missing";
        if (!isValidUtf8(found->second)) return std::string(rule.key) + ": not UTF-8";
        const std::string problem = rule.rule(found->second);
        if (!problem.empty()) return std::string(rule.key) + ": " + problem;
    }
    return {};
}

// Values that passed their rule; numbers are known to convert.
int numberOf(const ParsedQuery& query, std::string_view key) {
    // Neither lookup is tested here, so call this only after refusalOf passed and only for keys
    // under a numberIn rule. The largest bound in use is 99999, so the cast loses nothing.
    return static_cast<int>(*wholeNumber(query.values.find(key)->second));
}

// The reference points into the query and ends with it; the makers copy the text into their
// structs.
const std::string& textOf(const ParsedQuery& query, std::string_view key) {
    return query.values.find(key)->second;
}

const std::vector<KeyRule>& pageRules() {
    static const std::vector<KeyRule> rules = {
        {"app_id", numberIn(1, 99999)},
        {"v_no", version()},
        // The game sends 0 when it cannot read its runtime version.
        {"airVer", numberIn(0, 999)},
        {"xram", numberIn(1, 1000)},
    };
    return rules;
}

const std::vector<KeyRule>& promotionRules() {
    static const std::vector<KeyRule> rules = [] {
        // auto makes a copy here, so the keys added below do not end up in the page table as well.
        auto list = pageRules();
        // The game always sends width 620; the height follows the screen, and
        // even the widest tablets leave a few hundred units.
        list.push_back({"width", numberIn(200, 2000)});
        list.push_back({"height", numberIn(200, 4000)});
        return list;
    }();
    return rules;
}

// These ranges match the CHECK constraints on install_ping in the schema. Change both together, or
// the database will turn down values that passed here.
const std::vector<KeyRule>& installRules() {
    static const std::vector<KeyRule> rules = {
        {"ram", numberIn(1, 99999)},
        {"os", numberIn(1, 2)},
    };
    return rules;
}

// app_id is an identifier in text form here, unlike the number pageRules expects under the same
// key. A 32-byte token is 64 hex digits, well inside the limits of 16 and 200.
const std::vector<KeyRule>& registRules() {
    static const std::vector<KeyRule> rules = {
        // Device tokens are bytes written as hex: 32 bytes today, longer
        // ones are allowed for.
        {"registration_id", textMadeOf(16, 200, isHexDigit)},
        {"app_id", textMadeOf(1, 100, isIdentifierChar)},
        {"client_id", textMadeOf(1, 9, isDigit)},
        {"apn_div", oneOf({"production", "development"})},
    };
    return rules;
}

PageQuery pageOf(const ParsedQuery& query) {
    // Filled by position, so the order must follow the fields of PageQuery; three of them are int,
    // and swapping two would still compile.
    return {numberOf(query, "app_id"), textOf(query, "v_no"), numberOf(query, "airVer"),
            numberOf(query, "xram")};
}

template <class T, class Make>
Checked<T> check(std::string_view rawQuery, const std::vector<KeyRule>& rules, Make make) {
    const ParsedQuery query = parseQuery(rawQuery);
    std::string refusal = refusalOf(query, rules);
    // From here on exactly one of value and refusal is set, which is what callers rely on when
    // they test value alone.
    if (!refusal.empty()) return {std::nullopt, std::move(refusal)};
    return {make(query), {}};
}

}  // namespace

bool isVersionText(std::string_view text) {
    // One to four dot-separated groups of one to four digits: "2.0.0".
    int groups = 0;
    std::size_t start = 0;
    while (true) {
        // Without a further dot, find gives npos, and min turns that into the end of the text so
        // that the last group is cut like the others.
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view group = text.substr(start, dot - start);
        // An empty group covers empty text, a leading dot, a doubled dot and a trailing one: "1."
        // leaves start at the end of the text and an empty second group.
        if (group.empty() || group.size() > 4) return false;
        for (const char c : group) {
            if (!isDigit(c)) return false;
        }
        if (++groups > 4) return false;
        if (dot == text.size()) return true;
        start = dot + 1;
    }
}

Checked<PageQuery> checkPageQuery(std::string_view rawQuery) {
    return check<PageQuery>(rawQuery, pageRules(), pageOf);
}

Checked<PromotionQuery> checkPromotionQuery(std::string_view rawQuery) {
    return check<PromotionQuery>(rawQuery, promotionRules(), [](const ParsedQuery& query) {
        // The page keys were checked by the copied page rules, so pageOf can be used on this query
        // too.
        return PromotionQuery{pageOf(query), numberOf(query, "width"), numberOf(query, "height")};
    });
}

Checked<InstallQuery> checkInstallQuery(std::string_view rawQuery) {
    return check<InstallQuery>(rawQuery, installRules(), [](const ParsedQuery& query) {
        return InstallQuery{numberOf(query, "ram"), numberOf(query, "os")};
    });
}

Checked<RegistQuery> checkRegistQuery(std::string_view rawQuery) {
    return check<RegistQuery>(rawQuery, registRules(), [](const ParsedQuery& query) {
        return RegistQuery{textOf(query, "registration_id"), textOf(query, "app_id"),
                           textOf(query, "client_id"), textOf(query, "apn_div")};
    });
}

}  // namespace kelvorn::service
