/*
 * Shows an ad page in a frame with a close button and a heading, laid out for the current display
 * size. The constructor fits the frame, then gives the page its address and the frame's area, and
 * leaves the clip parked off its place. _start brings it to the front, and call_stop parks it
 * again, stops the page and tells the owner. `stat` records whether the page completed (2) or
 * failed (9).
 */
#include "ads/appjisha.hpp"

#include "common/ad_page.hpp"
#include "common/service_url.hpp"
#include "net/url_encode.hpp"
#include "runtime/debug_log.hpp"
#include "shell/main.hpp"

namespace kelvorn::game {

namespace {

std::string pageAddress(const std::string& domain, int appID, const std::string& vNo, int height,
                        const std::string& descriptor) {
    return ad_page::withRuntimeVersion(
        serviceUrl(domain, "/prof/index_ver3.php?app_id=" + std::to_string(appID) + "&v_no=" +
                               urlEncode(vNo) + "&width=" + std::to_string(Appjisha::PAGE_WIDTH) +
                               "&height=" + std::to_string(height)),
        ad_page::runtimeVersionOf(descriptor));
}

}  // namespace

Appjisha::Appjisha(Main& oya, AdScreen screen, const std::string& domain, int appID,
                   const std::string& vNo, int, DisplayObjectPtr haikeiPicture,
                   DisplayObjectPtr closePicture, DisplayObjectPtr mojiPicture)
    : MovieClip(oya.library(), "Appjisha"),
      displayWidth(oya.fit.displayWidth),
      displaynHeight(oya.fit.displaynHeight),
      oya_(oya),
      closeBtn_(require<Container>("close_btn")),
      moji_(require<Container>("moji")),
      in_(require("_in")),
      loading_(require("loading")) {
    setName("ad_appJisha");
    require<Container>("haikei").addChild(std::move(haikeiPicture));
    closeBtn_.addChild(std::move(closePicture));
    moji_.addChild(std::move(mojiPicture));
    // Has to precede the measuring of `_in` below, since it moves and scales that frame. The page
    // address asks for the same height, the display's less 120.
    fitToScreen();
    adZengamen = std::make_unique<AdAppJisha>(
        *this, screen, pageAddress(domain, appID, vNo, displaynHeight - 120, screen.appDescriptor));
    closeBtn_.onTouchDown().attach(this, &Appjisha::_close_btn);
    park();
    // The local bounds leave out the frame's own position and scale; its matrix brings them into
    // this clip's coordinates.
    const Rect area = in_.localMatrix().mapRect(in_.localBounds());
    adZengamen->_set(area.x, area.y, area.width, area.height, oya.y);
    debugLog("ad_appJisha.created " + adZengamen->adUrl);
}

// The close button keeps to the visible area's top right corner, the heading
// to its top left; the page fills what lies below the heading.
void Appjisha::fitToScreen() {
    // The layout is drawn for 640 by 960 and centred, so half the difference goes to each side:
    // 720 by 1280 gives dx 40 and dy 160.
    const double dx = (displayWidth - 640) / 2.0;
    const double dy = (displaynHeight - 960) / 2.0;
    closeBtn_.x += dx;
    closeBtn_.y -= dy;
    moji_.x -= dx;
    moji_.y -= dy;
    in_.x -= dx;
    in_.y -= dy;
    const Rect drawn = in_.localBounds();
    // Sets the scale outright from the unscaled bounds, so the frame ends up 700 by 1160 on that
    // display.
    in_.scaleX = (displayWidth - 20) / drawn.width;
    in_.scaleY = (displaynHeight - 120) / drawn.height;
}

void Appjisha::park() {
    x = PARKED;
    y = PARKED;
}

void Appjisha::_start() {
    debugLog("ad_appJisha._start()");
    if (parent() != nullptr) parent()->bringToTop(*this);
    x = 0;
    y = 0;
    // A page that has already completed is shown again without the loading sign.
    if (stat != 2) loading_.visible = true;
    adZengamen->_start();
}

void Appjisha::_complete() {
    loading_.visible = false;
    stat = 2;
    x = 0;
    y = 0;
}

void Appjisha::_error() {
    stat = 9;
}

void Appjisha::call_stop(int flg) {
    park();
    adZengamen->_stop();
    oya_.call_appJisha_stop(flg);
}

void Appjisha::_close_btn(const TouchEvent&) {
    call_stop(0);
}

}  // namespace kelvorn::game
