/*
 * Sends one GET that carries the app name, a random number and the platform code, and leaves the
 * rest to the two reply handlers.
 */
#include "net/my_db.hpp"

#include "common/my_util.hpp"
#include "common/service_url.hpp"
#include "net/url_encode.hpp"
#include "runtime/debug_log.hpp"
#include "save/keys.hpp"

namespace kelvorn::game {

void MyDB::_install(platform::WebRequests& requests, const std::string& domain,
                    const std::string& appName, std::shared_ptr<save::MyFileObject> so, int os) {
    const int ram = MyUtil::xGetRandom(1, 99999);
    const std::string url =
        serviceUrl(domain, "/install/" + urlEncode(appName) +
                               "_install.php?ram=" + urlEncode(std::to_string(ram)) +
                               "&os=" + urlEncode(std::to_string(os)));
    debugLog("install ping: " + url);
    requests.get(url,
                 {[so](const platform::WebResponse&) {
                      so->data[std::string(save::keys::install)] = 1;
                      so->flush();
                  },
                  [](const std::string& reason) { debugLog("install ping failed: " + reason); }});
}

}  // namespace kelvorn::game
