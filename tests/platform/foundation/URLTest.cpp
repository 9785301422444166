#include <tests/Testing.h>

#include <zorvan/platform/foundation/URL.h>

#include <sstream>

// What a temporary URL gives does not end with it.
static_assert(std::is_same_v<decltype(URL::root().lastPathComponent()), std::string>);
static_assert(std::is_same_v<decltype(URL::root().pathExtension()), std::string>);
static_assert(std::is_same_v<decltype(URL::root().path()), std::string>);

namespace {
URL file(std::string path) { return URL({.fileURLWithPath = std::move(path)}); }
} // namespace

TEST(URL, FoldsPaths) {
    const std::pair<const char*, const char*> table[] = {
        {"/a/b", "/a/b"}, {"/a//b/", "/a/b"}, {"/a/./b/../c", "/a/c"}, {"/", "/"}, {"//a", "/a"},
        {"///", "/"},     {"/..", "/"},
    };
    for (const auto& [given, path] : table)
        EXPECT_EQ(file(given).path(), path) << given;
    EXPECT_TRUE(file("relative").path().starts_with('/'));
}

TEST(URL, NamesItsParts) {
    struct {
        const char *path, *last, *extension, *withoutExtension, *parent;
    } table[] = {
        {"/a/b.tar.gz", "b.tar.gz", "gz", "/a/b.tar", "/a"},
        {"/a/.git", ".git", "", "/a/.git", "/a"},
        {"/a/b.", "b.", "", "/a/b.", "/a"},
        {"/a.d/b", "b", "", "/a.d/b", "/a.d"},
        {"/a", "a", "", "/a", "/"},
        {"/", "/", "", "/", "/"},
    };
    for (const auto& row : table) {
        const URL url = file(row.path);
        EXPECT_EQ(url.lastPathComponent(), row.last) << row.path;
        EXPECT_EQ(url.pathExtension(), row.extension) << row.path;
        EXPECT_EQ(url.deletingPathExtension().path(), row.withoutExtension) << row.path;
        EXPECT_EQ(url.deletingLastPathComponent().path(), row.parent) << row.path;
    }
    EXPECT_EQ(file("/a/b").pathComponents(), (std::vector<std::string>{"/", "a", "b"}));
    EXPECT_EQ(file("/a").appendingPathComponent("b").appendingPathExtension("c").path(), "/a/b.c");
}

TEST(URL, IsHashedByAllOfIt) {
    const std::unordered_set<URL> urls = {
        file("/a"),
        file("/a/../a/"),
        *URL::make({.string = "file:///%61"}),
        *URL::make({.string = "http://a.org/a"}),
        *URL::make({.string = "http://a.org/a?b"}),
        *URL::make({.string = "http://a.org/a#b"}),
        *URL::make({.string = "http://b.org/a"}),
    };
    EXPECT_EQ(urls.size(), 5);
    EXPECT_TRUE(urls.contains(file("//a")));
    const std::hash<URL> hash;
    EXPECT_EQ(std::set<std::size_t>({hash(file("/a")), hash(file("/b")), hash(file("/"))}).size(),
              3);
    static_assert(noexcept(hash(std::declval<const URL&>())));
}

TEST(URL, EscapesAndReadsBack) {
    const URL url = file("/tmp/caf\xC3\xA9 100% #1?.txt");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/caf%C3%A9%20100%25%20%231%3F.txt");
    EXPECT_EQ(URL::make({.string = url.absoluteString()}), url);
    EXPECT_EQ(URL::make({.string = "file://localhost/a"}), file("/a"));
}

TEST(URL, RefusesWhatIsNoURL) {
    std::vector<std::string> refused = {"", "file:///a b", "mailto:joe@a.org?subject=a b"};
    std::istringstream words("nothing /a/b 1http://a file:///a%zz file:///a%2 file:///a%00b "
                             "file://elsewhere/a file:a http://me@you@a.org/ http://[::1/ "
                             "http://[1.2.3.4]/ http://[::g]/ http://[::1]x/");
    for (std::string word; words >> word;)
        refused.push_back(word);
    for (const char* rest : {"[1].org/", "/%4", "/?%zz", "/#%", "/#b#c", ":x/", ":-1/", ":1:2/",
                             ":65536/", "/[1]", "/\xC3"})
        refused.push_back(std::string("http://a.org") + rest);
    for (const char c : std::string_view("\"\\{|^`<> \n\t"))
        refused.push_back(std::string("http://a.org/") + c);
    for (const std::string& text : refused)
        EXPECT_FALSE(URL::make({.string = text})) << text;
}

TEST(URL, TakesWhatIsOne) {
    std::istringstream words(
        "https://me:secret@a.org:8080/x/y.html?q=1&r[]=2#top http://[::1]:80/ http://a.org:/ "
        "http://[fe80::1%25eth0]/ mailto:joe@a.org data:text/plain;base64,QQ== x: http:///a "
        "http://a.org/%C3%A9 http://\xC3\xA9.org/\xC3\xA9 http://a.org/a;b=c,d!$&'()*+");
    for (std::string text; words >> text;) {
        const auto url = URL::make({.string = text});
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
    }
}

TEST(URL, KeepsTheRestOfOtherSchemes) {
    const auto url = URL::make({.string = "https://a.org/x/y.html?q=1#top"});
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->isFileURL());
    EXPECT_EQ(url->path(), "/x/y.html");
    EXPECT_EQ(url->deletingPathExtension().absoluteString(), "https://a.org/x/y?q=1#top");
    const URL longer = url->appendingPathComponent("a b?").appendingPathExtension("50%");
    EXPECT_EQ(longer.absoluteString(), "https://a.org/x/y.html/a%20b%3F.50%25?q=1#top");
    EXPECT_EQ(URL::make({.string = longer.absoluteString()}), longer);
}
