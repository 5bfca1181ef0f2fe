// Web addresses as a browser reads them from a page: which scheme an
// address has, whether a web view may load it, and where a page's link leads.
//
// Like a browser, these ignore spaces and control characters around an
// address and tabs and line breaks inside it, so "java\tscript:" is a
// javascript: address, not a relative one.
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::platform {

// `address` without what a browser ignores in it.
std::string trimAddress(std::string_view address);

// The scheme of an absolute address in lower case ("https", "javascript"),
// or empty for a relative reference.
std::string schemeOf(std::string_view address);

// An absolute http: or https: address with a host, one libcurl can fetch.
bool isWebAddress(std::string_view address);

// `reference`, an href as a page writes it, made absolute against `base`. A
// reference with a scheme other than http: and https: comes back trimmed but
// otherwise as written; one that cannot be resolved comes back empty.
std::string resolveAddress(std::string_view base, std::string_view reference);

}  // namespace kelvorn::platform
