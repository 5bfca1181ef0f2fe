// The install ping: the game's one call to the maker's web service that is
// not a page load. Fire and forget: a completed request of any kind sets
// "install" to 1; a failed one writes nothing, and the shell sends it again
// at the next start of the title.
#pragma once

#include <memory>
#include <string>

#include "runtime/platform/web_request.hpp"
#include "save/my_file_object.hpp"

namespace kelvorn::game {

class MyDB {
  public:
    // `os` is 1 on iOS, 2 elsewhere.
    static void _install(platform::WebRequests& requests, const std::string& domain,
                         const std::string& appName, std::shared_ptr<save::MyFileObject> so,
                         int os);
};

}  // namespace kelvorn::game
