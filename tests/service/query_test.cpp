// Reading raw queries and the small text checks under the query rules.
#include <gtest/gtest.h>

#include "service/faults.hpp"
#include "service/query.hpp"
#include "service/query_rules.hpp"
#include "service/text_checks.hpp"

namespace kelvorn::service {
namespace {

// Feeds fixed texts to the parsing and checking functions directly, with no service or store
// running. Most tests are tables of an input and its expected result, where an empty optional or a
// non-empty refusal means the text was turned away. Refusals are compared word for word, so
// rewording one in the parser means changing it here.
TEST(PercentDecode, DecodesEscapesAndPlusAndRefusesBrokenEscapes) {
    const struct {
        const char* text;
        std::optional<std::string> decoded;
    } cases[] = {
        {"plain", "plain"},    {"a%20b", "a b"},      {"a+b", "a b"},       {"%E3%81%82", "あ"},
        {"%2B", "+"},          {"%", std::nullopt},   {"%4", std::nullopt}, {"ab%", std::nullopt},
        {"%zz", std::nullopt}, {"%4g", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecode(c.text), c.decoded) << c.text;
}

TEST(ParseQuery, TakesEachKeyOnceAndRefusesWhatCannotBeReadPlainly) {
    // Empty text is a query without parameters and is read, but a stray "&" leaves an empty
    // parameter and is refused. Faults in a value name the key, while a bad key is not repeated.
    const struct {
        const char* raw;
        const char* refusal;  // empty: read
    } cases[] = {
        {"", ""},
        {"a=1&b=2", ""},
        {"a=", ""},
        {"a", ""},
        {"a=1&a=2", "a: given twice"},
        {"a=1&", "empty parameter"},
        {"&a=1", "empty parameter"},
        {"a=1&&b=2", "empty parameter"},
        {"=1", "bad key"},
        {"a%20b=1", "bad key"},
        {"a-b=1", "bad key"},
        {"a=%G0", "a: bad percent-encoding"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseQuery(c.raw).refusal, c.refusal) << c.raw;

    // "%3D" must not act as a separator: the value of note is everything after the first plain
    // "=", decoded to "a=b".
    const auto parsed = parseQuery("ram=12&os=2&note=a%3Db");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.values.at("ram"), "12");
    EXPECT_EQ(parsed.values.at("note"), "a=b");
    // The text is also far too long for a key, so this answer shows that the total length is
    // judged first.
    EXPECT_EQ(parseQuery(std::string(kMaxQueryLength + 1, 'a')).refusal, "query too long");
    EXPECT_EQ(parseQuery(std::string(kMaxKeyLength + 1, 'k') + "=1").refusal, "bad key");
}

TEST(Utf8, AcceptsWellFormedTextOnly) {
    // Overlong forms spell a character in more bytes than it needs: C0 AF and E0 80 AF both carry
    // 0x2F. ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the last code
    // point.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"石臼", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x8C\xBE", true},
        {"\xFF", false},
        {"\x80", false},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE3\x81", false},          // cut short
        {"\xC3\x28", false},          // not a continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(WholeNumber, TakesPlainDigitsOnly) {
    // An expected value of {} is an empty optional, not zero. The limit is on the number of
    // digits, so "1234567890" is refused for its tenth digit, while "007" is read as 7.
    const struct {
        const char* text;
        std::optional<long> value;
    } cases[] = {
        {"0", 0},           {"99999", 99999}, {"007", 7},  {"123456789", 123456789},
        {"1234567890", {}}, {"", {}},         {"-1", {}},  {"+1", {}},
        {" 1", {}},         {"1 ", {}},       {"1.0", {}}, {"1e3", {}},
        {"0x10", {}},       {"１２", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeNumber(c.text), c.value) << c.text;
}

TEST(VersionText, IsUpToFourDottedGroupsOfDigits) {
    for (const char* good : {"2", "2.0", "2.0.0", "10.20.30.40", "2.0.0"}) {
        EXPECT_TRUE(isVersionText(good)) << good;
    }
    // "2.0.0.0.0" has one group too many and "12345" too many digits in one group.
    for (const char* bad :
         {"", ".", "2.", ".2", "2..0", "2.0.0.0.0", "v2", "2.0-beta", "12345", "2.0.0'--"}) {
        EXPECT_FALSE(isVersionText(bad)) << bad;
    }
}

TEST(FaultText, IsAModeWithAnOptionalPathPrefix) {
    // The part after the colon has to start with "/", so "slow:install" is no fault at all.
    // Without a colon the prefix is empty.
    const struct {
        const char* text;
        std::optional<FaultMode> mode;
        const char* prefix;
    } cases[] = {
        {"slow", FaultMode::Slow, ""},
        {"404", FaultMode::NotFound, ""},
        {"500:/install/", FaultMode::ServerError, "/install/"},
        {"no-ad:/ad/kelvorn/kelvorn_fotter.php", FaultMode::NoAd, "/ad/kelvorn/kelvorn_fotter.php"},
        {"drop", FaultMode::Drop, ""},
        {"slow:install", {}, ""},
        {"fast", {}, ""},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        const auto fault = parseFault(c.text);
        // Stops the test on a mismatch, because the lines below dereference both optionals. Rows
        // expecting a refusal have nothing more to compare.
        ASSERT_EQ(fault.has_value(), c.mode.has_value()) << c.text;
        if (!fault) continue;
        EXPECT_EQ(fault->mode, *c.mode) << c.text;
        EXPECT_EQ(fault->pathPrefix, c.prefix) << c.text;
    }
}

}  // namespace
}  // namespace kelvorn::service
