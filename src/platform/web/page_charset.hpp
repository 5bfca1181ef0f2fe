// The character encoding of a fetched page, and its text in UTF-8, which is
// all the HTML parser reads. Japanese pages still come in Shift_JIS or
// EUC-JP now and then, and their titles must read as the server wrote them.
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::platform {

// The charset parameter of a Content-Type value, as in
// "text/html; charset=Shift_JIS", in lower case; empty when there is none.
std::string charsetParameter(std::string_view contentType);

// Whether `charset` names UTF-8, or nothing, so that the bytes need no conversion.
bool isUtf8Charset(std::string_view charset);

// `bytes` in `charset` as UTF-8. Bytes that are not valid in that encoding
// become U+FFFD; an encoding this system does not know leaves the bytes as
// they are.
std::string toUtf8(std::string_view bytes, std::string_view charset);

}  // namespace kelvorn::platform
