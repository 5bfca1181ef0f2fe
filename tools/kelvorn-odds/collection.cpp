#include "collection.hpp"

#include "inspection.hpp"
#include "save/keys.hpp"

namespace kelvorn::odds {

int Collection::owned() const {
    int count = 0;
    for (const int m : made) count += m;
    return count;
}

int Collection::owned(int rareLevel) const {
    int count = 0;
    for (int no = game::ItemPro::getMinItemNo(rareLevel);
         no > 0 && no <= game::ItemPro::getMaxItemNo(rareLevel); ++no) {
        count += made[static_cast<std::size_t>(no - 1)];
    }
    return count;
}

Collection freshCollection() {
    return {};
}

Collection savedCollection(const std::filesystem::path& directory, const std::string& storeName) {
    const auto found = savetool::inspect(directory, storeName);
    Collection collection;
    for (int i = 0; i < game::ItemPro::ITEM_NUM_MAX; ++i) {
        // The scene's own reading: a count that is missing, empty or not
        // positive is a dish never made.
        const bool made = save::read(found.record, save::keys::itemKey(i)) > 0;
        collection.made[static_cast<std::size_t>(i)] = made ? 1 : 0;
    }
    return collection;
}

}  // namespace kelvorn::odds
