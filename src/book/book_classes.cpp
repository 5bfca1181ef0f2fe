/*
 * Registers Zukan as the class behind the library's "Zukan" symbol.
 */
#include "book/book_classes.hpp"

#include "book/zukan.hpp"

namespace kelvorn::game {

void bindBookClasses(Library& library) {
    library.bindClass<Zukan>("Zukan");
}

}  // namespace kelvorn::game
