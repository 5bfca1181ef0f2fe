/*
 * Builds the name by peeling the rarity prefix and the category tag off its front, each followed
 * by a phrase mark, and then scanning what is left for dots and brackets.
 */
#include "book/dish_name.hpp"

#include <string_view>

#include "knead/item_pro.hpp"
#include "runtime/phrase_breaks.hpp"

namespace kelvorn::game {

namespace {

constexpr std::string_view kMiddleDot = "・";
constexpr std::string_view kOpeningBracket = "（";

// Takes `part` off the front of `rest` and marks its end, when `rest` starts with it.
void takeMarked(std::string_view& rest, std::string_view part, std::string& out) {
    if (part.empty() || !rest.starts_with(part)) return;
    out.append(part).append(kPhraseMark);
    rest.remove_prefix(part.size());
}

std::string markedOwnName(std::string_view own) {
    std::string out;
    for (std::size_t at = 0; at < own.size();) {
        const std::string_view rest = own.substr(at);
        if (rest.starts_with(kOpeningBracket) && at > 0) out.append(kPhraseMark);
        // A dot that ends the name gets no mark. "A・B（C）" is cut after the dot and before the
        // bracket, into three phrases.
        if (rest.starts_with(kMiddleDot) && rest.size() > kMiddleDot.size()) {
            out.append(kMiddleDot).append(kPhraseMark);
            at += kMiddleDot.size();
            continue;
        }
        out.push_back(own[at]);
        ++at;
    }
    return out;
}

}  // namespace

std::string phrasedItemName(int itemNo) {
    std::string_view rest = ItemPro::getItemName(itemNo);
    if (rest.empty()) return {};
    std::string out;
    // The prefix has to go first, since each part is matched only at the front of what remains.
    // getRareLevel() counts dishes from 0, hence itemNo - 1.
    takeMarked(rest, ItemPro::rarePrefix(ItemPro::getRareLevel(itemNo - 1)), out);
    takeMarked(rest, ItemPro::categoryTag(itemNo), out);
    return out + markedOwnName(rest);
}

}  // namespace kelvorn::game
