// What the web views read of a page: its title, as a browser shows it, and
// its links, as a tap on each would follow it. The page is parsed by a real
// HTML parser, so comments, scripts, character references and broken markup
// read as a browser reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::platform {

struct HtmlPage {
    // The first <title>, with whitespace collapsed and trimmed.
    std::string title;
    // Every <a href> in document order, resolved against the page's address
    // (or its <base href>); see resolveAddress for links that are not web
    // addresses.
    std::vector<std::string> links;
};

// `bytes` as the server sent them, `contentType` its Content-Type (for the
// charset; a <meta> charset counts when that has none), `address` where the
// page was fetched from.
HtmlPage readHtmlPage(std::string_view bytes, std::string_view contentType,
                      std::string_view address);

}  // namespace kelvorn::platform
