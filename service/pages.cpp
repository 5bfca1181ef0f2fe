/*
 * Builds complete HTML documents as strings and keeps no state between calls. A page function
 * formats its body from a Promotion and the icon and button fragments, then hands it to document,
 * which adds the shared head, the styles and the sized slot block. Escaping is done at the point
 * of insertion: document escapes the title, while sizes, styles and body go in untouched, so
 * whoever builds a body must escape the texts in it. Colours are inserted unescaped and must be
 * plain CSS values.
 */
#include "service/pages.hpp"

#include <fmt/format.h>

namespace kelvorn::service {

namespace {

constexpr std::string_view kFont =
    "font-family:'Noto Sans CJK JP','Hiragino Sans','Yu Gothic',sans-serif;";

// `width` and `height` are CSS lengths; the slot block has exactly that size
// so nothing spills out of the web view.
std::string document(std::string_view title, std::string_view width, std::string_view height,
                     std::string_view style, std::string_view body) {
    // Doubled braces are fmt's spelling of a literal one, so the body rule opens with one brace,
    // then kFont, then the colour; kFont must therefore end in a semicolon. The title has to
    // arrive as plain text, or it would be escaped twice.
    return fmt::format(
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>{}</title>\n<style>\nhtml,body{{margin:0;padding:0;background:transparent;}}\n"
        "body{{{}color:#3a2e22;}}\n#slot{{box-sizing:border-box;overflow:hidden;}}\n"
        "a{{color:inherit;text-decoration:none;}}\n{}</style>\n</head>\n<body>\n"
        "<div id=\"slot\" style=\"width:{};height:{}\">\n{}</div>\n</body>\n</html>\n",
        escapeHtml(title), kFont, style, width, height, body);
}

// A game name holding one of the title marks listed in pages.hpp would make its ads count as empty
// slots.
std::string adTitle(const Promotion& promotion) {
    return std::string(promotion.name) + "｜" + std::string(kStudioName);
}

// A line height equal to the side centres the glyph vertically. The glyph is 60% of the side,
// multiplied before dividing because 6 / 10 alone is 0 in integers: 76 gives 456 / 10 = 45 px.
std::string icon(const Promotion& promotion, int size) {
    return fmt::format(
        "<span class=\"icon\" style=\"width:{0}px;height:{0}px;line-height:{0}px;"
        "font-size:{1}px;background:{2}\">{3}</span>",
        size, size * 6 / 10, promotion.colour, escapeHtml(promotion.glyph));
}

// A span and not a link, since it sits inside the card's own link and HTML allows no nested links.
// Its em padding follows the font size around it.
std::string button(const Promotion& promotion) {
    return fmt::format("<span class=\"play\" style=\"background:{}\">無料で遊ぶ</span>",
                       promotion.colour);
}

// Reaches document as an argument, not as a format string, so its braces stay single. flex:none
// keeps an icon from being squeezed by the text beside it.
constexpr std::string_view kCardStyle =
    ".icon{display:inline-block;border-radius:22%;color:#fff;text-align:center;"
    "font-weight:bold;flex:none;}\n"
    ".play{display:inline-block;color:#fff;border-radius:999px;font-weight:bold;"
    "padding:0.35em 1.2em;white-space:nowrap;}\n"
    ".name{font-weight:bold;}\n"
    ".head{font-size:18px;color:#7a6450;letter-spacing:0.1em;}\n";

// The larger single-game slots share one layout, scaled to their size.
std::string panel(const Promotion& promotion, int width, int height, int iconSize, int nameSize,
                  int textSize) {
    const std::string body = fmt::format(
        "<a href=\"{url}\" style=\"display:flex;flex-direction:column;align-items:center;"
        "justify-content:space-around;height:100%;padding:16px;box-sizing:border-box;"
        "background:{tint}\">\n"
        "<div class=\"head\">{studio}のおすすめ</div>\n{icon}\n"
        "<div class=\"name\" style=\"font-size:{nameSize}px\">{name}</div>\n"
        "<div style=\"font-size:{textSize}px;line-height:1.5;text-align:center\">{text}</div>\n"
        "<div style=\"font-size:{textSize}px\">{button}</div>\n</a>\n",
        fmt::arg("url", escapeHtml(promotion.url)), fmt::arg("tint", promotion.tint),
        fmt::arg("studio", escapeHtml(kStudioName)), fmt::arg("icon", icon(promotion, iconSize)),
        fmt::arg("nameSize", nameSize), fmt::arg("name", escapeHtml(promotion.name)),
        fmt::arg("textSize", textSize), fmt::arg("text", escapeHtml(promotion.description)),
        fmt::arg("button", button(promotion)));
    return document(adTitle(promotion), fmt::format("{}px", width), fmt::format("{}px", height),
                    kCardStyle, body);
}

}  // namespace

// One pass over the input, so the & of an inserted entity is not escaped again; a second call on
// the result would do that. Bytes of multi-byte UTF-8 characters never equal these five and pass
// through unchanged.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The catchCopy stays on one line and is cut with an ellipsis, which works only because
// min-width:0 lets its column shrink below the text. The 76 px icon must fit in the 97 px left
// under the 3 px border.
std::string footerPage(const Promotion& promotion) {
    // The banner is as wide as the screen, which differs between devices.
    const std::string body = fmt::format(
        "<a href=\"{url}\" style=\"display:flex;align-items:center;gap:14px;height:100px;"
        "padding:0 16px;box-sizing:border-box;background:{tint};"
        "border-top:3px solid {colour}\">\n{icon}\n"
        "<span style=\"flex:1;min-width:0\"><span class=\"name\" style=\"display:block;"
        "font-size:26px\">{name}</span><span style=\"display:block;font-size:18px;"
        "white-space:nowrap;overflow:hidden;text-overflow:ellipsis\">{text}</span></span>\n"
        "<span style=\"font-size:20px\">{button}</span>\n</a>\n",
        fmt::arg("url", escapeHtml(promotion.url)), fmt::arg("tint", promotion.tint),
        fmt::arg("colour", promotion.colour), fmt::arg("icon", icon(promotion, 76)),
        fmt::arg("name", escapeHtml(promotion.name)),
        fmt::arg("text", escapeHtml(promotion.catchCopy)), fmt::arg("button", button(promotion)));
    return document(adTitle(promotion), "100%", "100px", kCardStyle, body);
}

std::string interstitialPage(const Promotion& promotion) {
    return panel(promotion, 600, 500, 150, 34, 20);
}

// The sides are four fifths of the interstitial's, but the other sizes are set by hand: the icon
// is 110, not 120. The panel's padding and heading do not scale.
std::string fullScreenPage(const Promotion& promotion) {
    return panel(promotion, 480, 400, 110, 28, 17);
}

std::string promotionPage(int width, int height) {
    std::string cards;
    for (const auto& promotion : promotions()) {
        cards += fmt::format(
            "<a class=\"card\" href=\"{url}\" style=\"background:{tint}\">{icon}"
            "<span style=\"flex:1;min-width:0\"><span class=\"name\" style=\"display:block;"
            "font-size:28px\">{name}</span><span style=\"display:block;font-size:19px;"
            "line-height:1.5;margin:6px 0 10px\">{text}</span>"
            "<span style=\"font-size:20px\">{button}</span></span></a>\n",
            fmt::arg("url", escapeHtml(promotion.url)), fmt::arg("tint", promotion.tint),
            fmt::arg("icon", icon(promotion, 120)), fmt::arg("name", escapeHtml(promotion.name)),
            fmt::arg("text", escapeHtml(promotion.description)),
            fmt::arg("button", button(promotion)));
    }
    // The slot hides overflow, so this inner block takes its full height and scrolls itself;
    // otherwise cards below the edge could not be reached.
    const std::string body = fmt::format(
        "<div style=\"height:100%;overflow-y:auto;padding:20px;box-sizing:border-box;"
        "background:#fffaf2\">\n<div class=\"head\" style=\"font-size:24px;margin-bottom:16px\">"
        "{}のおすすめゲーム</div>\n{}</div>\n",
        escapeHtml(kStudioName), cards);
    const std::string style = std::string(kCardStyle) +
                              ".card{display:flex;gap:18px;align-items:flex-start;padding:18px;"
                              "margin-bottom:16px;border-radius:16px;}\n";
    return document(std::string(kStudioName) + "のおすすめ", fmt::format("{}px", width),
                    fmt::format("{}px", height), style, body);
}

// The "Not" in the title marks the slot as empty; the visible sentence plays no part in that.
std::string noAdPage() {
    return document("Not served", "100%", "100%", "",
                    "<p style=\"margin:0;font-size:12px;color:#999\">広告はありません</p>\n");
}

std::string errorPage(int status, std::string_view reason) {
    // Titles read as "no ad" by the game: each holds "Not".
    std::string title;
    // A status without its own case falls to the default: 500 becomes "Not available (500)".
    switch (status) {
        case 400:
            title = "Not accepted (400)";
            break;
        case 404:
            title = "404 Not Found";
            break;
        case 405:
            title = "Not allowed (405)";
            break;
        default:
            title = fmt::format("Not available ({})", status);
            break;
    }
    const std::string body =
        reason.empty() ? std::string{} : fmt::format("<p>{}</p>\n", escapeHtml(reason));
    return document(title, "100%", "100%", "", body);
}

}  // namespace kelvorn::service
