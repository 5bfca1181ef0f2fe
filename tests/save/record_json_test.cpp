/*
 * Dumps a record to JSON text and parses it back expecting an equal one, then feeds in JSON that
 * must yield no record but an error message.
 */
#include "save/record_json.hpp"

#include <gtest/gtest.h>

namespace kelvorn::save {
namespace {

TEST(RecordJson, IntsAndRealsSurviveTheTripThroughText) {
    const Record record{{"int", 3},
                        {"real", 3.0},
                        {"text", "粉"},
                        {"null", nullptr},
                        {"array", Array{1, 2.0, Array{"a"}}}};
    const auto text = toJson(record).dump();
    const auto back = recordFromJsonText(text);
    // Stops the test when parsing failed, since dereferencing the empty optional below would be
    // undefined.
    ASSERT_TRUE(back.record.has_value()) << back.error;
    EXPECT_EQ(*back.record, record);
}

TEST(RecordJson, RefusesWhatTheRecordCannotHoldAndNamesTheKey) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // 2147483648 is 2^31, one above the highest 32-bit int; -2147483649 is one below the lowest.
    // Elements count from zero, so element 1 is the false.
    for (const auto& [json, mentions] :
         {Case{R"([1, 2])", "must be a JSON object"}, Case{R"({"soundNg": true})", "soundNg"},
          Case{R"({"nested": {"a": 1}})", "nested object"},
          Case{R"({"big": 2147483648})", "32 bits"}, Case{R"({"low": -2147483649})", "32 bits"},
          Case{R"({"list": [1, false]})", "element 1"}}) {
        const auto result = recordFromJsonText(json);
        EXPECT_FALSE(result.record.has_value()) << json;
        // Matches a fragment only, so the wording around it may change.
        EXPECT_NE(result.error.find(mentions), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace kelvorn::save
