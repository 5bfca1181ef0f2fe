// A dish's name as the book's text box lays it out: the catalogue's name
// with phrase marks between its rarity prefix, its category tag and its own
// name, and inside the own name after a middle dot and before a bracket, so
// that a line never breaks inside a word.
#pragma once

#include <string>

namespace kelvorn::game {

// "" for a number outside 1..108, as the catalogue.
std::string phrasedItemName(int itemNo);

}  // namespace kelvorn::game
