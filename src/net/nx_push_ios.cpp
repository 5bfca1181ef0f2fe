/*
 * The constructor looks for the notification environment in the app descriptor; without one,
 * _regist does nothing. Otherwise _regist subscribes, and from then on the platform's callbacks
 * drive the class: a token is sent to the push host, while notifications and status changes are
 * only logged. The callbacks capture this, so the object must outlive the subscription and its
 * requests.
 */
#include "net/nx_push_ios.hpp"

#include "common/service_url.hpp"
#include "net/url_encode.hpp"
#include "runtime/debug_log.hpp"

namespace kelvorn::game {

namespace {

// Removes blanks and line breaks so that the descriptor's tags can be matched as fixed strings,
// however the file is indented.
std::string withoutWhiteSpace(const std::string& text) {
    static const std::string ideographicSpace = "\u3000";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') continue;
        if (text.compare(i, ideographicSpace.size(), ideographicSpace) == 0) {
            // The ideographic space takes three bytes in UTF-8; the loop's own step covers one of
            // them, so only two are skipped here.
            i += ideographicSpace.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// The token abcdefghijkl becomes abcd...ijkl. Up to 8 characters the two ends would reveal the
// whole, so stars of the same length stand in.
std::string shortened(const std::string& token) {
    return token.size() <= 8 ? std::string(token.size(), '*')
                             : token.substr(0, 4) + "..." + token.substr(token.size() - 4);
}

void eraseFirst(std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
}

}  // namespace

std::string NxPushIOS::environmentOf(const std::string& descriptor) {
    std::string text = withoutWhiteSpace(descriptor);
    // Commented-out entries go first, or the searches below would find the tag inside the comment.
    // If both environments are still named after that, production wins.
    eraseFirst(text, "<!--<string>development</string>-->");
    eraseFirst(text, "<!--<string>production</string>-->");
    if (text.find("<string>production</string>") != std::string::npos) return "production";
    if (text.find("<string>development</string>") != std::string::npos) return "development";
    return {};
}

NxPushIOS::NxPushIOS(platform::RemoteNotifications& notifications, platform::WebRequests& requests,
                     const platform::Clock& clock, std::string pushHost, std::string app_id_,
                     std::string client_id_)
    : app_id(std::move(app_id_)),
      client_id(std::move(client_id_)),
      notifications_(notifications),
      requests_(requests),
      clock_(clock),
      pushHost_(std::move(pushHost)) {
    apn_div = environmentOf(notifications_.appDescriptor());
    if (apn_div.empty()) {
        write("ERROR:app.xml\n");
        return;
    }
    hasNotifier_ = true;
}

void NxPushIOS::write(const std::string& line) {
    // The debug log always gets the line; the optional text field only when attached.
    debugLog("push:" + line);
    if (log != nullptr) log->setText(log->text() + "\n" + line);
}

void NxPushIOS::_regist() {
    if (!hasNotifier_) return;
    const auto t = static_cast<double>(clock_.unixSeconds());
    // regDate starts at 0, so the first call passes. After that a call 59 seconds later is refused
    // and one at 60 goes through; a clock set back gives a negative difference and is refused too.
    if (t - regDate < 60) {
        write(" _reggistZUMI" + std::to_string(static_cast<long long>(t - regDate)));
        return;
    }
    write(" _regist");
    // Set before the styles are checked, so a platform without support also waits out the 60
    // seconds.
    regDate = t;
    const auto styles = notifications_.supportedStyles();
    if (styles.empty()) {
        write(" Remote Notifications not supported on this Platform !");
        return;
    }
    write(" Remote Notifications OK !");
    notifications_.subscribe(
        styles, {[this](const std::string& token) { tokenHandler(token); },
                 [this](const platform::RemoteNotification& n) { notificationHandler(n); },
                 [this](const std::string& level, const std::string& code) {
                     statusHandler(level, code);
                 }});
}

void NxPushIOS::tokenHandler(const std::string& token) {
    // The token is a credential: the log gets its ends only.
    write(" tokenHandler " + shortened(token));
    const std::string url = serviceUrl(
        pushHost_, "/APN/regist.php?registration_id=" + urlEncode(token) +
                       "&app_id=" + urlEncode(app_id) + "&client_id=" + urlEncode(client_id) +
                       "&apn_div=" + urlEncode(apn_div));
    // Both handlers only log: any status counts as complete, and a failed request is not repeated
    // here.
    requests_.get(
        url, {[this](const platform::WebResponse& r) {
                  write(" In Complete handler, status: " + std::to_string(r.status) + " complete");
              },
              [this](const std::string& reason) { write(" In IOError handler " + reason); }});
}

void NxPushIOS::notificationHandler(const platform::RemoteNotification& n) {
    write(" " + n.kind + " " + n.flags);
    for (const auto& [key, value] : n.payload) write(key + ":  " + value);
}

void NxPushIOS::statusHandler(const std::string& level, const std::string& code) {
    write(" statusHandler " + level + " " + code);
}

}  // namespace kelvorn::game
