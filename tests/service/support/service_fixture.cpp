/*
 * Runs a service inside the test process and asks it over HTTP. The service writes to a batching
 * store built on the opened store, so construction goes from the store up and teardown from the
 * service down. SetUp opens only the store: a test must start the service before calling get or
 * getPush, which dereference it.
 */
#include "service_fixture.hpp"

namespace kelvorn::service::test {

void ServiceTest::SetUp() {
    BackendTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here.
    if (IsSkipped() || HasFatalFailure()) return;
    store_ = openStore(address());
}

void ServiceTest::TearDown() {
    service_.reset();
    writes_.reset();
    store_.reset();
}

void ServiceTest::startService(ResponderSettings settings) {
    ServiceOptions options;
    options.responder = std::move(settings);
    options.threads = 32;
    startServiceWith(std::move(options));
}

void ServiceTest::startServiceWith(ServiceOptions options) {
    options.port = 0;
    options.pushPort = 0;
    // A service started again (a test trying several settings) gets a new
    // writer too, after the old service is gone.
    service_.reset();
    writes_ = std::make_unique<BatchingStore>(*store_);
    service_ = std::make_unique<Service>(*writes_, std::move(options));
    service_->start();
}

namespace {

httplib::Result getFrom(int port, const std::string& target) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    return client.Get(target.c_str());
}

}  // namespace

httplib::Result ServiceTest::get(const std::string& target) {
    return getFrom(service_->port(), target);
}

httplib::Result ServiceTest::getPush(const std::string& target) {
    return getFrom(service_->pushPort(), target);
}

std::string titleOf(const std::string& html) {
    const std::size_t open = html.find("<title>");
    if (open == std::string::npos) return {};
    // 7 is the length of "<title>". A title that is never closed counts as none.
    const std::size_t start = open + 7;
    const std::size_t close = html.find("</title>", start);
    return close == std::string::npos ? std::string{} : html.substr(start, close - start);
}

bool gameTakesAsAd(const std::string& title) {
    // These are substring matches, so "Notice" is refused as well.
    return !title.empty() && title.find("404") == std::string::npos &&
           title.find("Not") == std::string::npos && title.find("ページが") == std::string::npos;
}

}  // namespace kelvorn::service::test
