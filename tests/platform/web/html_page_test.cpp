/*
 * Feeds small pages to readHtmlPage and checks the title and links that come back. The cases cover
 * which title counts and how its text is tidied, which elements give links and what they resolve
 * against, how the character encoding is chosen, and a page nested very deeply.
 */
#include "platform/web/html_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvorn::platform {
namespace {

constexpr const char* kPage = "http://127.0.0.1:8724/ad/kelvorn/kelvorn_fotter.php?xram=7";

TEST(HtmlPage, TheTitleReadsAsABrowserShowsIt) {
    struct Case {
        std::string html;
        std::string title;
    };
    // Runs of white space become one space and the ends are trimmed, so a blank title is empty.
    // Markup inside a title is plain text, while titles within comments, scripts or SVG do not
    // count. An unclosed title runs to the end of the page.
    const std::vector<Case> cases = {
        {"<title>\n  そば打ち  名人\t｜ こはる堂 </title>", "そば打ち 名人 ｜ こはる堂"},
        {"<title>A &amp; B &lt;3&gt;</title>", "A & B <3>"},
        {"<title><b>not a tag</b></title>", "<b>not a tag</b>"},
        {"<!-- <title>404 Not Found</title> --><title>Ad</title>", "Ad"},
        {"<script>document.write('<title>Not</title>')</script><title>Ad</title>", "Ad"},
        {"<title>first</title><title>second</title>", "first"},
        {"<body><title>late but counts</title></body>", "late but counts"},
        {"<svg><title>a picture</title></svg>", ""},
        {"<title>   </title>", ""},
        {"<p>no title at all", ""},
        {"<title>cut off", "cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(readHtmlPage(c.html, "text/html", kPage).title, c.title);
    }
}

TEST(HtmlPage, LinksAreEveryAnchorWithAnHrefInOrderResolved) {
    // The named anchor, the commented one and the area element must give no link. The last anchor
    // is never closed and still counts.
    const std::string html =
        "<title>t</title><a href='https://store.example/app/1'>store</a>"
        "<a name=top>no href</a><!-- <a href='/commented'></a> -->"
        "<a href=\"/prof/index_ver3.php?width=620\">more</a>"
        "<div><p><a href='javascript:void(0)'>script</a></div>"
        "<area href='/an-area'><a href='other.php'>";
    const HtmlPage page = readHtmlPage(html, "text/html; charset=utf-8", kPage);
    const std::vector<std::string> expected = {
        "https://store.example/app/1", "http://127.0.0.1:8724/prof/index_ver3.php?width=620",
        "javascript:void(0)", "http://127.0.0.1:8724/ad/kelvorn/other.php"};
    EXPECT_EQ(page.links, expected);
}

TEST(HtmlPage, ABaseHrefAnywhereOnThePageMovesWhereLinksLead) {
    // The link comes before the base element and is still moved by it, so links cannot be resolved
    // finally until the whole page has been read. Of two base elements, the first wins.
    const HtmlPage page = readHtmlPage(
        "<a href='x.html'></a><base href='https://cdn.example/ads/'><base href='/ignored/'>", "",
        kPage);
    EXPECT_EQ(page.links, std::vector<std::string>{"https://cdn.example/ads/x.html"});
}

TEST(HtmlPage, TitlesInOtherEncodingsReadAsBrowsersReadThem) {
    // "ページが見つかりません" in Shift_JIS and EUC-JP.
    const std::string sjis =
        "\x83\x79\x81\x5b\x83\x57\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8"
        "\x82\xdc\x82\xb9\x82\xf1";
    const std::string eucjp =
        "\xa5\xda\xa1\xbc\xa5\xb8\xa4\xac\xb8\xab\xa4\xc4\xa4\xab\xa4\xea"
        "\xa4\xde\xa4\xbb\xa4\xf3";
    const std::string expected = "ページが見つかりません";
    EXPECT_EQ(
        readHtmlPage("<title>" + sjis + "</title>", "text/html; charset=Shift_JIS", kPage).title,
        expected);
    // The content type names no charset here, so the page's own meta element decides.
    EXPECT_EQ(
        readHtmlPage("<meta charset=\"euc-jp\"><title>" + eucjp + "</title>", "text/html", kPage)
            .title,
        expected);
    EXPECT_EQ(readHtmlPage("<meta http-equiv=Content-Type content='text/html; charset=Shift_JIS'>"
                           "<title>" +
                               sjis + "</title>",
                           "", kPage)
                  .title,
              expected);
    // The header wins over the page, and a byte-order mark over both.
    EXPECT_EQ(readHtmlPage("<meta charset=euc-jp><title>" + sjis + "</title>",
                           "text/html; charset=\"shift_jis\"", kPage)
                  .title,
              expected);
    // The header claims Shift_JIS, but the text after the byte-order mark is UTF-8 and must be
    // read as such.
    EXPECT_EQ(readHtmlPage("\xEF\xBB\xBF<title>" + expected + "</title>",
                           "text/html; charset=shift_jis", kPage)
                  .title,
              expected);
    // Labels that browsers read as the wider encoding they stand for.
    EXPECT_EQ(readHtmlPage("<title>\x87\x40</title>", "text/html; charset=Shift_JIS", kPage).title,
              "①");
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // "ad" would become part of \x93.
    EXPECT_EQ(readHtmlPage("<title>\x93"
                           "ad\x94</title>",
                           "text/html; charset=iso-8859-1", kPage)
                  .title,
              "“ad”");
}

TEST(HtmlPage, DeeplyNestedUnclosedMarkupIsReadInBoundedMemory) {
    // Each parse error would keep a copy of the open elements: 20 000 of
    // them make 20 000 errors, gigabytes together. The page is within the
    // web views' size limit.
    std::string html = "<title>deep</title>";
    for (int i = 0; i < 20'000; ++i) html += "<div>";
    // This link lies inside all 20 000 open elements, so finding it shows that the page was read
    // to its end and not cut short.
    html += "<a href='/bottom'>";
    const HtmlPage page = readHtmlPage(html, "text/html", kPage);
    EXPECT_EQ(page.title, "deep");
    EXPECT_EQ(page.links, std::vector<std::string>{"http://127.0.0.1:8724/bottom"});
}

}  // namespace
}  // namespace kelvorn::platform
