/*
 * Keeps the promoted games in a constant table and hands out views of it, which stay valid for the
 * whole run.
 */
#include "service/promotions.hpp"

namespace kelvorn::service {

namespace {

// Values follow the field order of Promotion; all are string views, so the compiler would not
// notice two swapped. The order of entries also sets the card order and which game an xram value
// picks.
constexpr Promotion kCatalogue[] = {
    {"nabe", "ことこと鍋番長", "具材の順番で味が変わる、ほっこり鍋パズル",
     "白菜、豆腐、つみれ。入れる順番と火加減で、鍋の味はがらりと変わります。"
     "常連さんの好みを覚えて、町いちばんの鍋番長を目指しましょう。",
     "鍋", "#b5472f", "#fbeee6", "https://games.koharudo.example/nabe/"},
    {"hitsuji", "ねむれぬ夜のひつじ数え", "柵を跳ぶひつじを数えて、ぐっすりおやすみ",
     "柵を跳びこえるひつじを、指でそっと数えていくだけ。"
     "数えまちがえずに百匹そろえば、やさしい夢がひとつ届きます。",
     "羊", "#3f6fa8", "#eaf1fa", "https://games.koharudo.example/hitsuji/"},
    {"fusha", "からくり風車の村", "風を読んで風車を組み、小さな村を育てよう",
     "季節ごとに変わる風向きを読んで、からくり風車を組み上げましょう。"
     "粉ひき小屋や水車も建てて、にぎやかな村に育てます。",
     "風", "#3e8a4f", "#eaf6ec", "https://games.koharudo.example/fusha/"},
    {"kingyo", "金魚すくい名人伝", "やぶれやすいポイで、夏祭りの名人を目指せ",
     "水面にそっとポイをくぐらせ、金魚をすくい上げます。"
     "屋台をめぐって珍しい金魚を集め、夏祭りの名人に名を連ねましょう。",
     "魚", "#c23b3b", "#fcecec", "https://games.koharudo.example/kingyo/"},
    {"omusubi", "おむすびころりん坂", "坂をころがるおむすびを、ねずみの穴まで",
     "坂道をころころ転がるおむすびを、板を傾けて導きます。"
     "ねずみたちの穴に届けるたびに、ふしぎなお礼がもらえます。",
     "結", "#8a6a3c", "#f7efe2", "https://games.koharudo.example/omusubi/"},
};

}  // namespace

std::span<const Promotion> promotions() {
    return kCatalogue;
}

const Promotion& promotionFor(int xram) {
    const auto count = static_cast<int>(std::size(kCatalogue));
    // In C++ a remainder keeps the sign of the dividend, so count is added before the second one.
    // With five entries, -7 gives -2, then 3.
    const int index = ((xram % count) + count) % count;
    return kCatalogue[index];
}

}  // namespace kelvorn::service
