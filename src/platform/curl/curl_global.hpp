// libcurl's process-wide set-up, for main() to hold for the whole run.
//
// curl_global_init is not safe once other threads run (it sets up the TLS
// library), so construct this before GTK, GLib's worker threads or SDL start
// any: as the first statement of main().
#pragma once

namespace kelvorn::platform {

class CurlGlobal {
  public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

    // False when libcurl could not start; requests then fail with an error notice.
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

}  // namespace kelvorn::platform
