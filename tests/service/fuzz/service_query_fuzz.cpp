// Feeds request targets to the service's query reading: the split at "?",
// the strict query parser, percent-decoding, the text checks and the rules
// of every path. A query that parses must read back the same once encoded
// again; the UTF-8 check must agree with an independent decoder; a value a
// rule lets through must lie within the rule; and a refusal must name keys
// only, never echo a value.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/query.hpp"
#include "service/query_rules.hpp"
#include "service/text_checks.hpp"
#include "support/fuzz_check.hpp"

namespace {

using namespace kelvorn::service;
using kelvorn::fuzz::require;

// Checks the service's query functions against properties that must hold for whatever bytes come
// in. The entry point cuts the query out of the target and hands the same bytes to four checks:
// parse and encode round trip, decode round trip, text checks, and path rules. A broken property
// is reported through require(), while a refused input is a normal result and mostly ends its
// check early. This encoder is the inverse that both round trips rely on.
std::string percentEncode(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be negative, and shifting it would give a negative index into kHex. As
        // an unsigned byte, 0xE3 gives 14 and 3, hence "%E3".
        const auto byte = static_cast<unsigned char>(c);
        // Only these characters stay as they are. A "+" has to be escaped as "%2B", because the
        // decoder reads a bare "+" as a space.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// nlohmann's own decoder refuses what strict UTF-8 refuses.
bool utf8ByJson(std::string_view text) {
    // The verdict comes from dump(), whose default error handling throws type_error on ill-formed
    // UTF-8. Building the json value alone would not test the text.
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

void readsBackTheSame(std::string_view raw) {
    const ParsedQuery parsed = parseQuery(raw);
    if (!parsed.ok()) {
        require(!raw.empty(), "an empty query is no refusal");
        return;
    }
    require(raw.size() <= kMaxQueryLength, "a query within its length");
    std::string again;
    // Keys are written back unescaped and values escaped, so a "&" or "=" inside a value cannot
    // split the query anew.
    for (const auto& [key, value] : parsed.values) {
        require(!key.empty() && key.size() <= kMaxKeyLength, "keys of a bounded length");
        again += (again.empty() ? "" : "&") + key + "=" + percentEncode(value);
    }
    // Encoding can turn one byte into three, so a query that fitted may now be over the limit. The
    // parser would refuse it for its length, which says nothing about the round trip.
    if (again.size() > kMaxQueryLength) return;
    const ParsedQuery reread = parseQuery(again);
    require(reread.ok() && reread.values == parsed.values, "a query reads back once encoded");
}

void decodesBackTheSame(std::string_view text) {
    const auto decoded = percentDecode(text);
    if (!decoded) return;
    // An escape shrinks from three bytes to one and any other character stays one byte, so "%41b"
    // goes from four bytes to two.
    require(decoded->size() <= text.size(), "decoding never lengthens");
    require(percentDecode(percentEncode(*decoded)) == decoded, "decoding undoes encoding");
}

void checksTextAsDocumented(std::string_view text) {
    require(isValidUtf8(text) == utf8ByJson(text), "the UTF-8 check agrees with another decoder");
    const auto number = wholeNumber(text);
    // Empty text has to be ruled out separately, since find_first_not_of() also returns npos for
    // it. Nine digits reach at most 999,999,999, which fits even a 32-bit long, so the stol()
    // below cannot overflow.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        text.find_first_not_of("0123456789") == std::string_view::npos;
    require(number.has_value() == digits, "whole numbers are one to nine digits");
    if (number) require(*number == std::stol(std::string(text)), "and read as such");
}

// A refusal is made of our keys and our words.
bool namesKeysOnly(const std::string& refusal) {
    // "a: given twice" passes, while a "%", "=", "&" or quote carried over from the query fails
    // the character test below.
    if (refusal.empty() || refusal.size() > 80) return false;
    for (const char c : refusal) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == ' ' || c == ':' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Returns a pointer into `checked`, or null on a refusal. The argument must outlive the pointer,
// which is why followsThePathRules() keeps each result in a named local.
template <class T>
const T* accepted(const Checked<T>& checked) {
    require(checked.value.has_value() == checked.refusal.empty(), "a value or a refusal");
    if (!checked.value) require(namesKeysOnly(checked.refusal), "a refusal echoes no value");
    return checked.value ? &*checked.value : nullptr;
}

void checksPage(const PageQuery& page) {
    require(page.app_id >= 1 && page.app_id <= 99999, "app_id in range");
    require(isVersionText(page.v_no) && page.v_no.size() <= 16, "v_no a version");
    require(page.airVer >= 0 && page.airVer <= 999 && page.xram >= 1 && page.xram <= 1000,
            "airVer and xram in range");
}

// Each input goes through all four rule sets whatever its path was, so both the values and the
// refusals of every rule get exercised.
void followsThePathRules(std::string_view raw) {
    const auto page = checkPageQuery(raw);
    const auto promotionQuery = checkPromotionQuery(raw);
    const auto installQuery = checkInstallQuery(raw);
    const auto registQuery = checkRegistQuery(raw);
    if (accepted(page)) checksPage(*page.value);
    if (const PromotionQuery* promotion = accepted(promotionQuery)) {
        checksPage(promotion->page);
        require(promotion->width >= 200 && promotion->width <= 2000 && promotion->height >= 200 &&
                    promotion->height <= 4000,
                "the promotion's view in range");
    }
    if (const InstallQuery* install = accepted(installQuery)) {
        require(
            install->ram >= 1 && install->ram <= 99999 && (install->os == 1 || install->os == 2),
            "an install ping in range");
    }
    if (const RegistQuery* regist = accepted(registQuery)) {
        require(regist->registration_id.size() >= 16 && regist->registration_id.size() <= 200 &&
                    regist->registration_id.find_first_not_of("0123456789abcdefABCDEF") ==
                        std::string::npos,
                "a device token in hex");
        require(regist->apn_div == "production" || regist->apn_div == "development",
                "a known push environment");
        require(isValidUtf8(regist->app_id) && isValidUtf8(regist->client_id), "texts in UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const std::string_view raw = queryOf(target);
    const std::size_t mark = target.find('?');
    // Only the first "?" splits: "/a?b?c" must give "b?c". With "?" as the last character, mark +
    // 1 equals the size, which substr() accepts and answers with an empty view.
    require(mark == std::string_view::npos ? raw.empty() : raw == target.substr(mark + 1),
            "the query is what follows the first ?");
    readsBackTheSame(raw);
    decodesBackTheSame(raw);
    checksTextAsDocumented(raw);
    followsThePathRules(raw);
    return 0;
}
