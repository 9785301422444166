#include <tests/Testing.h>

#include <zorvan/platform/foundation/URL.h>
#include <zorvan/platform/textservices/NSDataDetector.h>

#include <sstream>

using Texts = std::vector<std::string>;

namespace {

std::vector<std::string> linksIn(std::string_view text) {
    std::vector<std::string> links;
    for (const auto& match : NSDataDetector::make(NSTextCheckingType::link)->matches(text)) {
        EXPECT_EQ(match.resultType, NSTextCheckingType::link);
        EXPECT_TRUE(URL::make({.string = match.url})) << match.url;
        links.emplace_back(text.substr(match.offset, match.length));
    }
    return links;
}

} // namespace

TEST(NSDataDetector, TakesTheWholeOfALink) {
    std::istringstream links(
        "http://example.com HTTPS://EXAMPLE.COM/Path http://localhost:3000/x myapp://open?item=5 "
        "https://user:pass@example.com:8080/a/b.html?q=1&r=%20#top https://example.com/?q=[a] "
        "https://en.example.org/wiki/Graph_(discrete_mathematics) http://192.168.1.1/admin "
        "http://[2001:db8::1]:8080/ https://例え.テスト/ページ https://xn--mnchen-3ya.de "
        "ftp://ftp.example.net/pub/ file:///home/user/a.txt www.example.internal/x example.com?x "
        "example.co.uk/path?x=y sub.domain.example.com.np example.com:8080 почта.рф "
        "mailto:joe@example.com?subject=Hello first.last+tag@sub.example.co.uk _x_@example.org "
        "jörg@example.de");
    for (std::string link; links >> link;)
        EXPECT_EQ(linksIn(link), Texts{link});
}

TEST(NSDataDetector, LeavesAloneWhatIsNoLink) {
    EXPECT_TRUE(
        linksIn("hello http:// http:///path http://-example.com http://exa_mple.com http://.com "
                "https://example.c0m http://[::1 www. www.example /usr/share/example.com "
                "mailto:joe tel:5551234 C:\\example.com \xFF\xFE e.g. this i.e. version 1.2.3 "
                "192.168.1.1 end.Start object.method() @example.com joe@ joe@example "
                "joe@@example.com joe.@example.com jo..e@example.com joe@-example.com "
                "joe@example.c a@b@example.com http://[:::]/ x://[y]/ file://host/x")
            .empty());
}

TEST(NSDataDetector, EscapesWhatURLsDoNotHold) {
    const std::pair<std::string, std::string> table[] = {
        {"http://example.com/a[1].html?[2]", "http://example.com/a%5B1%5D.html?[2]"},
        {"http://example.com/100%/%25", "http://example.com/100%25/%25"},
        {"www.example.com/#a#b", "http://www.example.com/#a%23b"},
        {"ssh://a[@b@[::1]:22/", "ssh://a%5B%40b@[::1]:22/"},
        {"100%@example.com", "mailto:100%25@example.com"},
    };
    for (const auto& [text, url] : table) {
        EXPECT_EQ(linksIn(text), Texts{text});
        EXPECT_EQ(NSDataDetector::make(NSTextCheckingType::link)->firstMatch(text)->url, url);
    }
}

TEST(NSDataDetector, FindsLinksInRunningText) {
    EXPECT_EQ(linksIn("See https://example.com/a. Or (https://example.com/b)?"),
              (Texts{"https://example.com/a", "https://example.com/b"}));
    EXPECT_EQ(linksIn("Mail joe@example.com, or visit example.com!"),
              (Texts{"joe@example.com", "example.com"}));
    EXPECT_EQ(linksIn("<a href=\"https://example.com/x\">"), Texts{"https://example.com/x"});
    EXPECT_EQ(linksIn("[text](https://example.com/a_(b))"), Texts{"https://example.com/a_(b)"});
    EXPECT_EQ(linksIn("a.com,b.com\nc.com"), (Texts{"a.com", "b.com", "c.com"}));
    EXPECT_EQ(linksIn("http://a.com:65535/b http://a.com:65536/b"),
              (Texts{"http://a.com:65535/b", "http://a.com"}));
    EXPECT_TRUE(linksIn("詳細はhttps://example.com/x。").empty());
    EXPECT_EQ(linksIn("詳細は https://example.com/x。"), Texts{"https://example.com/x"});
    EXPECT_EQ(linksIn("https://example.com/\xFFz"), Texts{"https://example.com/"});
    const auto detector = NSDataDetector::make(NSTextCheckingType::link | NSTextCheckingType::date);
    EXPECT_EQ(detector->firstMatch("to www.example.com")->url, "http://www.example.com");
    EXPECT_EQ(detector->firstMatch("joe@example.com")->url, "mailto:joe@example.com");
    EXPECT_FALSE(NSDataDetector::make(NSTextCheckingType::phoneNumber));
}

TEST(NSDataDetector, TakesLinearTimeOverHostileText) {
    const auto detector = NSDataDetector::make(NSTextCheckingType::link);
    for (const std::string_view piece :
         {"a.", "a@", "a-", "http://", "http:", "mailto:", "a!a&", "(", "https://a.b/)", "x@y.z ",
          "www.", "a+", "http://a@", "://", "b.com/(", "x://[", "file:///%00,"}) {
        std::string text;
        while (text.size() < 1'000'000)
            text += piece;
        const auto start = std::chrono::steady_clock::now();
        (void)detector->matches(text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << piece;
    }
}
