/*
 * Decides the answer to a request in a fixed order: endpoint, method, configured fault, and only
 * then the query. Installs and registrations go to methods that write to the store, everything
 * else to page, which picks the HTML. A request stopped at an early step is therefore neither
 * checked nor recorded. The store is held by reference and must outlive the responder.
 */
#include "service/responder.hpp"

#include <spdlog/spdlog.h>
#include <chrono>

#include "service/pages.hpp"
#include "service/promotions.hpp"
#include "service/query_rules.hpp"

namespace kelvorn::service {

namespace {

Answer htmlAnswer(int status, std::string body) {
    return {status, "text/html; charset=utf-8", std::move(body), false};
}

Answer refused(const std::string& reason) {
    return htmlAnswer(400, errorPage(400, reason));
}

// What the game's ping and registration get; the game reads neither body.
Answer accepted() {
    return {200, "text/plain; charset=utf-8", "ok\n", false};
}

// Database messages may carry a failing row on their later lines, and a row
// of push_registration holds a device token: only the first line is logged.
Answer storeFailed(const StoreError& error) {
    const std::string_view message = error.what();
    // With no newline, find gives npos and the whole message is logged. The client is told only
    // that nothing was recorded.
    spdlog::error("not recorded: {}", message.substr(0, message.find('\n')));
    return htmlAnswer(500, errorPage(500, "not recorded"));
}

}  // namespace

Responder::Responder(Store& store, ResponderSettings settings, Clock clock)
    : store_(store), settings_(std::move(settings)), clock_(std::move(clock)) {}

std::int64_t Responder::systemClockMs() {
    using namespace std::chrono;
    // The system clock, not a steady one, because the value is stored and must keep its meaning
    // across restarts.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Answer Responder::answer(Method method, Listener listener, std::string_view path,
                         std::string_view rawQuery) const {
    const auto endpoint = endpointAt(listener, path);
    if (!endpoint) return htmlAnswer(404, errorPage(404, {}));
    // A HEAD request is a look at the answer, never a ping or a registration:
    // link checkers and proxies send them on their own.
    if (method != Method::Get && records(*endpoint)) return htmlAnswer(405, errorPage(405, {}));
    // Comes after the 404 and 405 above, so a fault set for a path that is not served changes
    // nothing.
    if (const auto fault = settings_.faults.answerFault(path)) {
        switch (*fault) {
            case FaultMode::Drop:
                // The status and type still matter: the caller sends them as headers before it
                // cuts the connection.
                return {200, "text/html; charset=utf-8", {}, true};
            case FaultMode::NotFound:
                return htmlAnswer(404, errorPage(404, {}));
            case FaultMode::ServerError:
                return htmlAnswer(500, errorPage(500, {}));
            // NoAd is looked up again in page; the install and registration endpoints ignore it
            // and record as usual.
            case FaultMode::NoAd:
            case FaultMode::Slow:
                break;  // applied below, and by the caller
        }
    }
    switch (*endpoint) {
        case Endpoint::Install:
            return install(rawQuery);
        case Endpoint::PushRegist:
            return regist(rawQuery);
        default:
            return page(*endpoint, path, rawQuery);
    }
}

Answer Responder::page(Endpoint endpoint, std::string_view path, std::string_view rawQuery) const {
    const bool noAdFault = settings_.faults.answerFault(path) == FaultMode::NoAd;
    if (endpoint == Endpoint::Promotion) {
        const auto query = checkPromotionQuery(rawQuery);
        if (!query.value) return refused(query.refusal);
        // Tested after the query, so a bad query gets its 400 even while the fault is set. The
        // noAdVersions list is not consulted for promotions.
        if (noAdFault) return htmlAnswer(200, noAdPage());
        return htmlAnswer(200, promotionPage(query.value->width, query.value->height));
    }
    const auto query = checkPageQuery(rawQuery);
    if (!query.value) return refused(query.refusal);
    // Versions are compared as text, so "2.0" in the list does not cover "2.0.0".
    if (noAdFault || settings_.noAdVersions.contains(query.value->v_no)) {
        return htmlAnswer(200, noAdPage());
    }
    const Promotion& promotion = promotionFor(query.value->xram);
    switch (endpoint) {
        case Endpoint::Footer:
            return htmlAnswer(200, footerPage(promotion));
        case Endpoint::Interstitial:
            return htmlAnswer(200, interstitialPage(promotion));
        // Only FullScreen arrives here: Promotion returned above, and answer sends the recording
        // endpoints elsewhere.
        default:
            return htmlAnswer(200, fullScreenPage(promotion));
    }
}

Answer Responder::install(std::string_view rawQuery) const {
    const auto query = checkInstallQuery(rawQuery);
    if (!query.value) return refused(query.refusal);
    try {
        // The clock is read only for a query that passed. Exceptions other than StoreError go on
        // to the caller.
        store_.recordInstall({clock_(), query.value->ram, query.value->os});
    } catch (const StoreError& error) {
        return storeFailed(error);
    }
    return accepted();
}

Answer Responder::regist(std::string_view rawQuery) const {
    const auto query = checkRegistQuery(rawQuery);
    if (!query.value) return refused(query.refusal);
    try {
        store_.recordRegistration({clock_(), query.value->registration_id, query.value->app_id,
                                   query.value->client_id, query.value->apn_div});
    } catch (const StoreError& error) {
        return storeFailed(error);
    }
    // Reached only when the store call returned, so "ok" is not sent for a registration that
    // failed with a StoreError.
    return accepted();
}

}  // namespace kelvorn::service
