/*
 * Reads a page's title and links from its raw bytes in two stages. First the bytes become UTF-8
 * text and a gumbo tree, and this is done a second time when neither a byte order mark nor the
 * Content-Type gave a charset and a meta element names one that needs conversion. Then a single
 * walk gathers the title, the base and the raw hrefs. Links are resolved only after that walk,
 * because the base they depend on can turn up anywhere in it.
 */
#include "platform/web/html_page.hpp"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "platform/web/page_charset.hpp"
#include "platform/web/web_address.hpp"

namespace kelvorn::platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

class ParsedHtml {
  public:
    explicit ParsedHtml(const std::string& text)
        : output_(gumbo_parse_with_options(&options(), text.data(), text.size())) {}
    ~ParsedHtml() {
        if (output_ != nullptr) gumbo_destroy_output(&options(), output_);
    }
    ParsedHtml(const ParsedHtml&) = delete;
    ParsedHtml& operator=(const ParsedHtml&) = delete;

    const GumboNode* document() const { return output_ != nullptr ? output_->document : nullptr; }

  private:
    static const GumboOptions& options() {
        static const GumboOptions kOptions = [] {
            GumboOptions o = kGumboDefaultOptions;
            // Every parse error keeps a copy of the open elements: a page of
            // deeply nested unclosed tags would otherwise cost memory that
            // grows with the square of its length.
            o.max_errors = 0;
            return o;
        }();
        return kOptions;
    }
    GumboOutput* output_;
};

const GumboVector* childrenOf(const GumboNode& node) {
    switch (node.type) {
        case GUMBO_NODE_DOCUMENT:
            return &node.v.document.children;
        case GUMBO_NODE_ELEMENT:
            return &node.v.element.children;
        default:
            return nullptr;  // template contents are not part of the page
    }
}

// The namespace counts because SVG inside a page has title and a elements of its own, which are
// neither the page's title nor its links.
bool isHtml(const GumboNode& node, GumboTag tag) {
    return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag == tag &&
           node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Missing and empty stay apart: an empty href is a link to the page itself, a missing one is no
// link. `element` must be an element node.
std::optional<std::string> attribute(const GumboNode& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.v.element.attributes, name);
    if (a == nullptr) return std::nullopt;
    return std::string(a->value);
}

// Calls `visit` for every node below `root` in document order. A loop, not
// recursion: the depth of a page is the page's to choose.
template <typename Visit>
void walk(const GumboNode* root, Visit&& visit) {
    std::vector<const GumboNode*> stack;
    if (root != nullptr) stack.push_back(root);
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        visit(*node);
        if (const GumboVector* children = childrenOf(*node)) {
            // Pushed last to first, so the first child is popped next and its whole subtree comes
            // before its sibling. Reading i - 1 keeps the unsigned index from wrapping when there
            // are no children.
            for (unsigned i = children->length; i > 0; --i)
                stack.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
        }
    }
}

bool isAsciiWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string collapseWhitespace(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (isAsciiWhitespace(c)) {
            // Only noted here and written before the next visible character, so whitespace at
            // either end leaves nothing: "  A \n B " becomes "A B".
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

std::string textOf(const GumboNode& element) {
    std::string text;
    const GumboVector& children = element.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The encoding a <meta> of the page declares, or empty.
std::string declaredCharset(const GumboNode* document) {
    std::string found;
    walk(document, [&](const GumboNode& node) {
        // The walk has no early exit, so a label already found turns the remaining visits into
        // no-ops. A blank label leaves `found` empty, and a later meta can still supply one.
        if (!found.empty() || !isHtml(node, GUMBO_TAG_META)) return;
        if (auto charset = attribute(node, "charset")) {
            found = trimAddress(*charset);
        } else if (auto equiv = attribute(node, "http-equiv");
                   equiv && equalsIgnoringCase(trimAddress(*equiv), "content-type")) {
            found = charsetParameter(attribute(node, "content").value_or(""));
        }
    });
    return found;
}

}  // namespace

HtmlPage readHtmlPage(std::string_view bytes, std::string_view contentType,
                      std::string_view address) {
    std::string charset = charsetParameter(contentType);
    // The byte order mark overrules the header's charset and, by making `charset` non-empty, also
    // keeps a meta from being consulted.
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        charset = "utf-8";
    }
    std::string text = toUtf8(bytes, charset);
    auto parsed = std::make_unique<ParsedHtml>(text);
    if (charset.empty()) {
        // The parser reads bytes as UTF-8, which keeps an ASCII <meta> intact
        // whatever the page's encoding; once it is known, read the page again.
        const std::string declared = declaredCharset(parsed->document());
        if (!isUtf8Charset(declared)) {
            // The first tree still points into the string replaced here, so nothing may read that
            // tree before the next line replaces it too.
            text = toUtf8(bytes, declared);
            parsed = std::make_unique<ParsedHtml>(text);
        }
    }

    HtmlPage page;
    // Kept apart from the title's text, so an empty first title still counts and a later one
    // cannot take its place.
    bool titled = false;
    std::optional<std::string> base;
    std::vector<std::string> hrefs;
    walk(parsed->document(), [&](const GumboNode& node) {
        if (!titled && isHtml(node, GUMBO_TAG_TITLE)) {
            page.title = collapseWhitespace(textOf(node));
            titled = true;
        } else if (!base && isHtml(node, GUMBO_TAG_BASE)) {
            base = attribute(node, "href");
        } else if (isHtml(node, GUMBO_TAG_A)) {
            if (auto href = attribute(node, "href")) hrefs.push_back(std::move(*href));
        }
    });

    std::string against(address);
    // The base may itself be relative, and one that does not lead to a web address is ignored. On
    // a page at /x/y, a base of "/z/" makes the href "q" lead to /z/q instead of /x/q.
    if (base) {
        if (std::string resolved = resolveAddress(address, *base); isWebAddress(resolved))
            against = std::move(resolved);
    }
    page.links.reserve(hrefs.size());
    for (const std::string& href : hrefs) {
        std::string link = resolveAddress(against, href);
        // An href that cannot be resolved keeps its trimmed text, so `links` has one entry for
        // each href found.
        page.links.push_back(link.empty() ? trimAddress(href) : std::move(link));
    }
    return page;
}

}  // namespace kelvorn::platform
