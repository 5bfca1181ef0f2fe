// The app descriptor shipped with the assets (app.xml): the runtime version
// the game was built for and its notification environment, as the core reads
// them from the platform.
#pragma once

#include <string>

namespace kelvorn {

// The text of app.xml in the assets folder `assets`; empty when it cannot be read.
std::string readAppDescriptor(const std::string& assets);

}  // namespace kelvorn
