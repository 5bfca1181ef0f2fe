/*
 * Starts libcurl for the process and cleans up only after a successful start, since the two calls
 * must pair.
 */
#include "platform/curl/curl_global.hpp"

#include <curl/curl.h>

#include "runtime/debug_log.hpp"

namespace kelvorn::platform {

CurlGlobal::CurlGlobal() : ok_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
    if (!ok_) debugLog("net: libcurl did not start; web requests will fail");
}

CurlGlobal::~CurlGlobal() {
    if (ok_) curl_global_cleanup();
}

}  // namespace kelvorn::platform
