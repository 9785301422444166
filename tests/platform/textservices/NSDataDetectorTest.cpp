#include <tests/Testing.h>

#include <zorvan/platform/textservices/NSDataDetector.h>

using Texts = std::vector<std::string>;

namespace {

std::vector<std::string> linksIn(std::string_view text) {
    std::vector<std::string> links;
    for (const auto& match : NSDataDetector::make(NSTextCheckingType::link)->matches(text)) {
        EXPECT_EQ(match.resultType, NSTextCheckingType::link);
        EXPECT_TRUE(match.url.ends_with(text.substr(match.offset, match.length)));
        links.emplace_back(text.substr(match.offset, match.length));
    }
    return links;
}

} // namespace

TEST(NSDataDetector, TakesTheWholeOfALink) {
    for (const std::string link :
         {"http://example.com", "https://example.com/", "HTTPS://EXAMPLE.COM/Path",
          "https://user:pass@example.com:8080/a/b.html?q=1&r=%20#top",
          "https://en.example.org/wiki/Graph_(discrete_mathematics)", "https://example.com/a,b;c/d",
          "https://example.com/?q=[a]", "http://localhost:3000/x", "http://intranet/",
          "http://192.168.1.1/admin", "http://[2001:db8::1]:8080/",
          "https://münchen.example/straße", "https://例え.テスト/ページ",
          "https://xn--mnchen-3ya.de", "ftp://ftp.example.net/pub/",
          "ssh://git@host/repository.git", "myapp://open?item=5", "file:///home/user/a.txt"})
        EXPECT_EQ(linksIn(link), Texts{link});
    for (const std::string link :
         {"www.example.com", "www.example.internal/x", "example.com", "example.co.uk/path?x=y",
          "sub.domain.example.com.np", "example.photography", "example.com:8080", "example.com?x",
          "почта.рф"})
        EXPECT_EQ(linksIn(link), Texts{link});
    for (const std::string link : {"mailto:joe@example.com", "mailto:joe@example.com?subject=Hello",
                                   "joe@example.com", "first.last+tag@sub.example.co.uk",
                                   "_x_@example.org", "o'neil@example.ie", "jörg@example.de"})
        EXPECT_EQ(linksIn(link), Texts{link});
}

TEST(NSDataDetector, LeavesAloneWhatIsNoLink) {
    for (const std::string text :
         {"", "hello", "http://", "http:///path", "http://-example.com", "http://exa_mple.com",
          "http://.com", "https://example.c0m", "http://[::1", "www.", "www.example",
          "/usr/share/example.com", "mailto:joe", "tel:5551234", "C:\\example.com", "\xFF\xFE"})
        EXPECT_TRUE(linksIn(text).empty()) << text;
    for (const std::string text : {"e.g. this", "i.e.", "version 1.2.3", "192.168.1.1", "3.14",
                                   "end.Start", "object.method()"})
        EXPECT_TRUE(linksIn(text).empty()) << text;
    for (const std::string text :
         {"@example", "@example.com", "joe@", "joe@example", "joe@@example.com", "joe.@example.com",
          "jo..e@example.com", "joe@-example.com", "joe@example.c", "a@b@example.com"})
        EXPECT_TRUE(linksIn(text).empty()) << text;
}

TEST(NSDataDetector, FindsLinksInRunningText) {
    EXPECT_EQ(linksIn("See https://example.com/a. Or (https://example.com/b)?"),
              (Texts{"https://example.com/a", "https://example.com/b"}));
    EXPECT_EQ(linksIn("Mail joe@example.com, or visit example.com!"),
              (Texts{"joe@example.com", "example.com"}));
    EXPECT_EQ(linksIn("<a href=\"https://example.com/x\">"), Texts{"https://example.com/x"});
    EXPECT_EQ(linksIn("“https://example.com/x”"), Texts{"https://example.com/x"});
    EXPECT_EQ(linksIn("[text](https://example.com/a_(b))"), Texts{"https://example.com/a_(b)"});
    EXPECT_EQ(linksIn("a.com,b.com\nc.com"), (Texts{"a.com", "b.com", "c.com"}));
    EXPECT_TRUE(linksIn("詳細はhttps://example.com/x。").empty());
    EXPECT_EQ(linksIn("詳細は https://example.com/x。"), Texts{"https://example.com/x"});
    EXPECT_EQ(linksIn("https://example.com/\xFFz"), Texts{"https://example.com/"});
}

TEST(NSDataDetector, GivesTheAddressAScheme) {
    const auto detector = NSDataDetector::make(NSTextCheckingType::link);
    EXPECT_EQ(detector->firstMatch("to www.example.com")->url, "http://www.example.com");
    EXPECT_EQ(detector->firstMatch("joe@example.com")->url, "mailto:joe@example.com");
    EXPECT_EQ(detector->firstMatch("at https://example.com")->url, "https://example.com");
    EXPECT_EQ(detector->firstMatch("at https://example.com")->offset, 3u);
    EXPECT_FALSE(detector->firstMatch("none").has_value());
    // There are detectors for links only.
    EXPECT_TRUE(NSDataDetector::make(NSTextCheckingType::link | NSTextCheckingType::date));
    EXPECT_FALSE(NSDataDetector::make(NSTextCheckingType::phoneNumber));
    EXPECT_FALSE(NSDataDetector::make({}));
}

TEST(NSDataDetector, TakesLinearTimeOverHostileText) {
    const auto detector = NSDataDetector::make(NSTextCheckingType::link);
    for (const std::string_view piece :
         {"a.", "a@", "a-", "http://", "http:", "mailto:", "a!a&", "(", "https://a.b/)", "x@y.z ",
          "www.", "a+", "http://a@", "://", "b.com/("}) {
        std::string text;
        while (text.size() < 1'000'000)
            text += piece;
        const auto start = std::chrono::steady_clock::now();
        (void)detector->matches(text);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::seconds(5)) << piece;
    }
}
