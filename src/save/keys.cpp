/*
 * Builds the texts of the save record's keys and pairs each key with the default and the
 * acceptance test its readers use. Plain keys copy their spelling from the header's constants,
 * while indexed keys get theirs from prefixes written here, so changing either kind cuts off data
 * already stored. No state is kept: each call returns a new value.
 */
#include "save/keys.hpp"

namespace kelvorn::save::keys {

namespace {

// The index is appended as given, zero-based: dish 108 is passed as 107 and gives "item107".
std::string indexed(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

std::string named(std::string_view key) {
    return std::string(key);
}

}  // namespace

std::string item(int dishIndex) {
    return indexed("item", dishIndex);
}
std::string check(int dishIndex) {
    return indexed("check", dishIndex);
}
std::string kaihouKelvornFlg(int charaIndex) {
    return indexed("kaihouKelvornFlg", charaIndex);
}
std::string checkKelvornFlg(int charaIndex) {
    return indexed("checkKelvornFlg", charaIndex);
}
std::string talkNum(int charaIndex) {
    return indexed("talkNum", charaIndex);
}

IntKey game1StartUpFlgKey() {
    return {named(game1StartUpFlg), 0, Accept::any()};
}
RealKey konaRyouForGrinding() {
    return {named(konaRyou), 0.0, Accept::atLeast(0.0)};
}
// Reads the same stored key as grinding does, but a stored 0.0 passes there and fails here. The
// default 0.0 is itself outside this range, so it can't be mistaken for an accepted amount.
RealKey konaRyouForKneading() {
    return {named(konaRyou), 0.0, Accept::above(0.0)};
}
RealKey sozaiNokoriForGrinding() {
    return {named(sozaiNokori), 0.0, Accept::atLeast(0.0)};
}
RealKey sozaiNokoriForStock() {
    return {named(sozaiNokori), 0.0, Accept::above(0.0)};
}
IntKey itemKey(int dishIndex) {
    return {item(dishIndex), 0, Accept::above(0)};
}
IntKey checkKey(int dishIndex) {
    return {check(dishIndex), 0, Accept::above(0)};
}
RealKey compKey() {
    return {named(comp), 0.0, Accept::between(0.0, 100.0)};
}
IntKey kaihouKelvornFlgKey(int charaIndex) {
    return {kaihouKelvornFlg(charaIndex), 0};
}
IntKey checkKelvornFlgKey(int charaIndex) {
    return {checkKelvornFlg(charaIndex), 0};
}
// Accepts 1 to 11, not the 0 to 10 of the character indexes, and the default 1 lies within that
// range.
IntKey charaNumKey() {
    return {named(charaNum), 1, Accept::between(1, kCharaCount)};
}
IntKey talkPointKey() {
    return {named(talkPoint), 0, Accept::atLeast(0)};
}
// A stored 0 is accepted and differs from an absent key, which reads as 1.
IntKey talkNumKey(int charaIndex) {
    return {talkNum(charaIndex), 1, Accept::atLeast(0)};
}
IntKey closeChPopKaisuuKey() {
    return {named(closeChPopKaisuu), 0};
}
IntKey reviewFlgKey() {
    return {named(reviewFlg), 0};
}
RealKey kirokuKey() {
    return {named(kiroku), 0.0, Accept::above(0.0)};
}
IntKey readHelpFlgKey() {
    return {named(readHelpFlg), 0};
}
IntKey soundNgKey() {
    return {named(soundNg), 0};
}
IntKey pushFlgKey() {
    return {named(pushFlg), 0};
}
IntKey installKey() {
    return {named(install), 0};
}
IntKey lastAppDataKey() {
    return {named(lastAppData), 0};
}

}  // namespace kelvorn::save::keys
