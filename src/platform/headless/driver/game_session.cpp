/*
 * Starts and ends one run of the game on the headless platform, and can put a starting record into
 * the platform's storage beforehand. A session holds the shell on the stage from its constructor
 * to its destructor. The store is reached through static calls, so it is shared state: the
 * starting save has to be written before a session is built, and both paths reset the store when
 * they finish with it.
 */
#include "platform/headless/driver/game_session.hpp"

#include <fstream>
#include <iterator>

#include "common/my_util.hpp"
#include "save/my_file_object.hpp"
#include "save/record_json.hpp"

namespace kelvorn::headless {

GameSession::GameSession(HeadlessPlatform& platform, std::uint32_t seed, Hosts hosts)
    : platform_(platform) {
    // Comes before the shell is built, so that a random number drawn during its construction
    // already follows the seed.
    game::MyUtil::seed(seed);
    main_ = std::make_shared<game::Main>(game::GameContext{
        platform.stage(), platform.library(), platform.services(), platform.assets().assets,
        hosts.domain, hosts.pushDomain, platform.assets().generated});
    platform.stage().addChild(main_);
}

GameSession::~GameSession() {
    // Needs the live object, so it has to come before the handle is reset.
    platform_.stage().removeChild(*main_);
    main_.reset();
    // The store belongs to this run of the game.
    save::MyFileObject::resetRun();
}

nlohmann::json GameSession::record() const {
    return save::toJson(main_->so->data);
}

std::string writeStartingSave(HeadlessPlatform& platform, const std::string& jsonFile) {
    std::ifstream in(jsonFile, std::ios::binary);
    if (!in) return "cannot read " + jsonFile;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto record = save::recordFromJsonText(text);
    if (!record.record) return jsonFile + ": " + record.error;
    save::MyFileObject::resetRun();
    save::MyFileObject::useStorage(platform.storage(), platform.clock());
    const bool written = save::MyFileObject::getLocal(game::settings::appName)
                             ->replaceRecord(std::move(*record.record));
    // The game opens its store afresh, from what was written.
    save::MyFileObject::resetRun();
    return written ? "" : "the record could not be written to the storage";
}

}  // namespace kelvorn::headless
