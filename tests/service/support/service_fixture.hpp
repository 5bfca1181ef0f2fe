// A service under test: a fresh store of the back-end under test, written
// through batches as the program does, and the service on free loopback
// ports in this process, asked over real HTTP.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "backend.hpp"
#include "service/batching_store.hpp"
#include "service/service.hpp"

namespace kelvorn::service::test {

// Queries as the game sends them.
inline const std::string kToken =
    "3f2a9c04be1d77a05e6b8f13c2d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6";
inline const std::string kPageQuery = "app_id=24&v_no=2.0.0&airVer=3&xram=7";
inline const std::string kPromotionQuery =
    "app_id=24&v_no=2.0.0&width=620&height=1016&airVer=3&xram=7";
inline const std::string kInstallQuery = "ram=4242&os=2";
inline const std::string kRegistQuery =
    "registration_id=" + kToken + "&app_id=jp.kelvorn.kelvorn&client_id=1&apn_div=production";

inline const std::string kFooterPath = "/ad/kelvorn/kelvorn_fotter.php";
inline const std::string kInterstitialPath = "/ad/kelvorn/kelvorn_600_500.php";
inline const std::string kFullScreenPath = "/app_cm/300x250_disp_ver2.php";
inline const std::string kPromotionPath = "/prof/index_ver3.php";
inline const std::string kInstallPath = "/install/kelvorn_install.php";
inline const std::string kRegistPath = "/APN/regist.php";

class ServiceTest : public BackendTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service with these settings (tests that need none call it
    // with the defaults).
    void startService(ResponderSettings settings = {});
    // Starts the service with these options, on ports it picks itself.
    void startServiceWith(ServiceOptions options);

    httplib::Result get(const std::string& target);      // the service listener
    httplib::Result getPush(const std::string& target);  // the push listener

    Recorded recorded() { return store_->recorded(100000); }
    bool nothingRecorded() {
        const Recorded now = recorded();
        return now.installCount == 0 && now.registrationCount == 0;
    }

    Service& service() { return *service_; }
    Store& store() { return *store_; }

  private:
    std::unique_ptr<Store> store_;
    std::unique_ptr<BatchingStore> writes_;
    std::unique_ptr<Service> service_;
};

// The page's <title> text, or empty when it has none.
std::string titleOf(const std::string& html);

// How the game judges a page by its title: an empty title, or one holding
// "404", "Not" or "ページが", is an empty slot.
bool gameTakesAsAd(const std::string& title);

}  // namespace kelvorn::service::test
