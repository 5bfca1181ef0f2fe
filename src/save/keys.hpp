// Every key of the save record, in one place.
//
// The keys are the record's stored format: old save data relies on these
// exact spellings. Per-item keys append a decimal index, without leading
// zeros, to a prefix; dish n (1..108) uses index n - 1, character c (1..11)
// uses index c - 1. Scenes use the helpers below instead of building key
// texts themselves.
#pragma once

#include <string>
#include <string_view>

#include "save/record_read.hpp"

namespace kelvorn::save::keys {

inline constexpr int kDishCount = 108;
inline constexpr int kCharaCount = 11;

// Game keys.
inline constexpr std::string_view game1StartUpFlg = "game1StartUpFlg";
inline constexpr std::string_view konaRyou = "konaRyou";
inline constexpr std::string_view sozaiNokori = "sozaiNokori";
inline constexpr std::string_view comp = "comp";
inline constexpr std::string_view charaNum = "charaNum";
inline constexpr std::string_view talkPoint = "talkPoint";
inline constexpr std::string_view closeChPopKaisuu = "closeChPopKaisuu";
inline constexpr std::string_view reviewFlg = "reviewFlg";
inline constexpr std::string_view kiroku = "kiroku";
inline constexpr std::string_view readHelpFlg = "readHelpFlg";
inline constexpr std::string_view soundNg = "soundNg";
inline constexpr std::string_view pushFlg = "pushFlg";
inline constexpr std::string_view install = "install";
inline constexpr std::string_view lastAppData = "lastAppData";

// Keys the save store adds.
inline constexpr std::string_view savelastIterator = "savelastIterator";
inline constexpr std::string_view used_mfo_version_no_logx = "used_mfo_version_no_logx";
inline constexpr std::string_view oldLocalStoreConvertedFlg = "oldLocalStoreConvertedFlg";
inline constexpr std::string_view create_num = "create_num";

// Indexed keys: dish index 0..107, character index 0..10.
std::string item(int dishIndex);
std::string check(int dishIndex);
std::string kaihouKelvornFlg(int charaIndex);
std::string checkKelvornFlg(int charaIndex);
std::string talkNum(int charaIndex);

// Keys as their readers take them: default and test.
IntKey game1StartUpFlgKey();
// Grinding takes any stock >= 0; harvest and kneading take only stock > 0.
RealKey konaRyouForGrinding();
RealKey konaRyouForKneading();
RealKey sozaiNokoriForGrinding();
RealKey sozaiNokoriForStock();
IntKey itemKey(int dishIndex);
IntKey checkKey(int dishIndex);
RealKey compKey();
IntKey kaihouKelvornFlgKey(int charaIndex);
IntKey checkKelvornFlgKey(int charaIndex);
IntKey charaNumKey();
IntKey talkPointKey();
IntKey talkNumKey(int charaIndex);
IntKey closeChPopKaisuuKey();
IntKey reviewFlgKey();
RealKey kirokuKey();
IntKey readHelpFlgKey();
IntKey soundNgKey();
IntKey pushFlgKey();
IntKey installKey();
IntKey lastAppDataKey();

}  // namespace kelvorn::save::keys
