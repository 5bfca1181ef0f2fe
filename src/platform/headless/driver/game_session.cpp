#include "platform/headless/driver/game_session.hpp"

#include "common/my_util.hpp"
#include "save/my_file_object.hpp"
#include "save/record_json.hpp"

namespace kelvorn::headless {

GameSession::GameSession(HeadlessPlatform& platform, std::uint32_t seed, Hosts hosts)
    : platform_(platform) {
    game::MyUtil::seed(seed);
    main_ = std::make_shared<game::Main>(game::GameContext{
        platform.stage(), platform.library(), platform.services(), platform.assets().assets,
        hosts.domain, hosts.pushDomain, platform.assets().generated});
    platform.stage().addChild(main_);
}

GameSession::~GameSession() {
    platform_.stage().removeChild(*main_);
    main_.reset();
    // The store belongs to this run of the game.
    save::MyFileObject::resetRun();
}

nlohmann::json GameSession::record() const {
    return save::toJson(main_->so->data);
}

}  // namespace kelvorn::headless
