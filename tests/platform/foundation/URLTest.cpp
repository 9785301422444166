#include <tests/Testing.h>

#include <zorvan/platform/foundation/URL.h>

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
        {"/a/b.txt", "b.txt", "txt", "/a/b", "/a"},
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

TEST(URL, EscapesAndReadsBack) {
    const URL url = file("/tmp/caf\xC3\xA9 100% #1?.txt");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/caf%C3%A9%20100%25%20%231%3F.txt");
    EXPECT_EQ(URL::make({.string = url.absoluteString()}), url);
    EXPECT_EQ(URL::make({.string = "file://localhost/a"}), file("/a"));
}

TEST(URL, RefusesWhatIsNoURL) {
    std::vector<std::string> refused = {"",
                                        "nothing",
                                        "/a/b",
                                        "1http://a",
                                        "file:///a%zz",
                                        "file:///a%2",
                                        "file:///a%00b",
                                        "file://elsewhere/a",
                                        "file:a",
                                        "file:///a b",
                                        "http://a b.org/",
                                        "http://<a>/",
                                        "http://a[1].org/",
                                        "http://me@you@a.org/",
                                        "mailto:joe@a.org?subject=a b"};
    for (const char* host : {"[::1/", "[1.2.3.4]/", "[::g]/", "[::1]x/"})
        refused.push_back(std::string("http://") + host);
    for (const char* rest :
         {"/b c", "/%",     "/%4",   "/?%zz", "/#%",  "/#b#c", ":x/",  ":-1/",  ":1:2/", ":65536/",
          "/[1]", "/\"b\"", "/b\\c", "/{b}",  "/b|c", "/b^c",  "/`b`", "/b\nc", "/b\tc", "/\xC3"})
        refused.push_back(std::string("http://a.org") + rest);
    for (const std::string& text : refused)
        EXPECT_FALSE(URL::make({.string = text})) << text;
}

TEST(URL, TakesWhatIsOne) {
    for (const char* text :
         {"https://me:secret@a.org:8080/x/y.html?q=1&r[]=2#top", "http://[::1]:80/",
          "http://a.org:/", "http://[fe80::1%25eth0]/", "mailto:joe@a.org",
          "urn:isbn:0-486-27557-4", "http://a.org",
          "data:text/plain;base64,QQ==", "http://a.org/%C3%A9", "http://\xC3\xA9.org/\xC3\xA9",
          "x:", "http:///a", "http://a.org/a;b=c,d!$&'()*+"}) {
        const auto url = URL::make({.string = text});
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
    }
}

TEST(URL, GivesTextsWhereAViewWouldOutliveIt) {
    const auto made = [] {
        return file("/folder/quite a long name, too long to be kept in place.txt");
    };
    const auto last = made().deletingPathExtension().lastPathComponent();
    const auto extension =
        made().appendingPathExtension("a long extension that is allocated").pathExtension();
    const auto path = made().path();
    EXPECT_EQ(last, "quite a long name, too long to be kept in place");
    EXPECT_EQ(extension, "a long extension that is allocated");
    EXPECT_TRUE(path.starts_with("/folder/quite"));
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
