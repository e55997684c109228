/*
 * Tests the web-share code at two levels. The free functions are checked on their own:
 * IsPageRequest tells the page from image requests, RequestHost picks the host to write into the
 * page, and PageReply builds the page from a template. WebShareResponder is checked over a real
 * StreamServer on a port the system picks. Its Sources callbacks for frame, quality and encode are
 * lambdas over local counters, so each test can count encodings and see which bytes each request
 * got. The fixture writes a template holding the webshare marker and starts the server before each
 * responder test builds its responder.
 */
#include "network/webshare.h"

#include "platform/stream_server.h"

#include "http_exchange.h"
#include "kestrova_test.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace kestrova {
namespace {

// Date handed to PageReply. The Date line in Header below carries the same day in month-day-year
// form, so the two must change together.
const QDate Today(2026, 3, 7);
// The exact bytes PageReply puts before every page body: the status line, the server name, the
// date, a repeated status, the HTML content type and connection close, then the blank line.
const QByteArray Header =
    "HTTP/1.1 200 OK\r\nServer: Video Kestrova\r\nDate: 03-07-2026\r\nStatus: 200 OK\r\nContent-Type: text/html\r\n"
    "Connection: close\r\n\r\n";

TEST(WebShare, OnlyTheRootIsThePage) {
    EXPECT_TRUE(IsPageRequest(QStringLiteral("GET / HTTP/1.1\r\nHost: x\r\n\r\n")));
    EXPECT_FALSE(IsPageRequest(QStringLiteral("GET /live?1699999 HTTP/1.1\r\n\r\n")));
    EXPECT_FALSE(IsPageRequest(QStringLiteral("GET /favicon.ico HTTP/1.1\r\n\r\n")));
    // A lowercase method and version make it no page request, so the request line is matched
    // case-sensitively.
    EXPECT_FALSE(IsPageRequest(QStringLiteral("get / http/1.1\r\n\r\n")));
}

TEST(WebShare, TheHostComesFromTheRequestOnlyWhenItIsAHost) {
    const QString fallback = QStringLiteral("192.168.1.5:8080");
    // Each pair is a request and the host the page should use. A value with markup, a space or
    // nothing in it gives the fallback, as does a request without Host. A bare line feed ends a
    // header line, so only the part before it counts. X-Forwarded-Host is never taken, and the
    // header name matches in lowercase too.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"GET / HTTP/1.1\r\nHost: camera.example:8081\r\n\r\n", "camera.example:8081"},
        {"GET / HTTP/1.1\r\nUser-Agent: x\r\nHost: 10.0.0.2\r\n\r\n", "10.0.0.2"},
        {"GET / HTTP/1.1\r\nHost: [::1]:8080\r\n\r\n", "[::1]:8080"},
        {"GET / HTTP/1.1\r\n\r\n", "192.168.1.5:8080"},
        {"GET / HTTP/1.1\r\nHost: x\"><script>alert(1)</script>\r\n\r\n", "192.168.1.5:8080"},
        {"GET / HTTP/1.1\r\nHost: a b\r\n\r\n", "192.168.1.5:8080"},
        {"GET / HTTP/1.1\r\nHost: \r\n\r\n", "192.168.1.5:8080"},
        {"GET / HTTP/1.1\nHost: x8T\n\r\n", "x8T"},  // lines ended by a line break alone
        {"GET / HTTP/1.1\r\nHost: x8T\nevil\r\n\r\n", "x8T"},
        {"GET / HTTP/1.1\r\nX-Forwarded-Host: evil.example\r\nHost: cam:8080\r\n\r\n", "cam:8080"},
        {"GET / HTTP/1.1\r\nX-Forwarded-Host: evil.example\r\n\r\n", "192.168.1.5:8080"},
        {"GET / HTTP/1.1\r\nhost: lower.example:81\r\n\r\n", "lower.example:81"},
    };
    for (const auto& [request, host] : cases) {
        EXPECT_EQ(RequestHost(QString::fromLatin1(request), fallback), QString::fromLatin1(host)) << request;
    }
}

TEST(WebShare, ThePageIsTheHeaderAndTheTemplateWithTheBlockInPlace) {
    const QString request = QStringLiteral("GET / HTTP/1.1\r\nHost: cam:8080\r\n\r\n");
    const QString home = QStringLiteral("https://home.example/");
    // The expansion of one webshare marker for this host. The cases below compare whole replies
    // against Header plus copies of it.
    const QByteArray block = WebShareBlock(QStringLiteral("cam:8080"), home).toUtf8();
    // The script is twelve CRLF-ended lines, so any change to its line layout must update this
    // count.
    EXPECT_EQ(block.count("\r\n"), 12);
    // The next picture loads off-screen and replaces the shown one only when it has loaded.
    EXPECT_TRUE(block.contains("var next = new Image(); next.onload = function() {document.images[\"webcambuild\"].src = "
                               "this.src}; "));
    // The off-screen picture's URL is the live path on the given host, with the script's reload
    // value added so each load is a new request.
    EXPECT_TRUE(block.contains("next.src = \"http://cam:8080/live\"+reload;\r\n"));
    EXPECT_TRUE(block.contains("<IMG NAME=\"webcambuild\" SRC=\"http://cam:8080/live\" ALT=\"Live Image...\" BORDER=0 "
                               "onLoad=\"reloadCam()\"></center>\r\n"));
    EXPECT_TRUE(block.contains("window.status = 'Powered by: Video Kestrova (https://home.example/)'}\r\n"));

    // Template cases. Commas split fields that are joined with nothing between them, and leading
    // whitespace of a field or line is dropped. A quoted field keeps its comma but loses its
    // quotes and the text after the closing quote. Line breaks vanish, every marker is expanded,
    // and an empty template yields the header alone.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("<%webshare%>\r\n"), Header + block},
        {QStringLiteral("a, b\r\n"), Header + "ab"},
        {QStringLiteral("<p>\r\n   <%webshare%><hr><%webshare%>\r\n</p>"), Header + "<p>" + block + "<hr>" + block + "</p>"},
        {QStringLiteral("\"quoted, kept\" dropped,\tnext\n"), Header + "quoted, keptnext"},
        {QString(), Header},
    };
    for (const auto& [text, reply] : cases) {
        // The fallback is "self", but the block expected is the one for the request's own Host.
        EXPECT_EQ(PageReply(request, text, Today, QStringLiteral("self"), home), reply) << text.toStdString();
    }
}

// Fixture for the responder tests. It writes the template into the temp directory, points Sources
// at it, at an image path and at the home page, and fixes quality at 75 unless a test replaces it.
// Port 0 lets the system choose, so tests read the real port from boundPort.
class WebShareResponderTest : public test::KestrovaTest {
protected:
    void SetUp() override {
        KestrovaTest::SetUp();
        const QString page = tempPath(QStringLiteral("webshare.html"));
        QFile templateFile(page);
        ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
        templateFile.write("<html><%webshare%></html>\n");
        sources.templateFile = page;
        // Only the path is set and no file is made here. The file test depends on that when it
        // checks that nothing exists before the first request.
        sources.imageFile = tempPath(QStringLiteral("qorb-stream.jpg"));
        sources.homePage = QStringLiteral("https://home.example/");
        sources.quality = [] { return 75; };
        server.setPort(0);
        ASSERT_TRUE(server.setActive(true));
    }

    StreamServer server;
    WebShareResponder::Sources sources;
};

// A reply whose body is as long as its header says and holds a picture from start to end marker.
bool WholePicture(const QByteArray& reply) {
    const qsizetype at = reply.indexOf("Content-Length: ");
    const QByteArray body = test::HttpBody(reply);
    // 16 is the length of the "Content-Length: " prefix. The number runs from there to the next
    // carriage return and must equal the body's size. The body must also open and close with the
    // picture markers.
    return at >= 0 && reply.mid(at + 16, reply.indexOf('\r', at) - at - 16).toLongLong() == body.size() &&
           body.startsWith("\xFF\xD8") && body.endsWith("\xFF\xD9");
}

// Viewers at once, as a classroom of browsers reloads the page: every image reply is whole, pages
// come between them, clients that go before their reply harm nobody, and the server stays up.
TEST_F(WebShareResponderTest, ManyViewersAtOnceEachGetWholePictures) {
    int stills = 0;
    // A new frame every few requests, so that some replies share a picture and others do not.
    int asked = 0;
    // Integer division by 5 gives frame 0 to calls 1–4, frame 1 to calls 5–9, and so on, so
    // several requests in a row ask for the same frame.
    sources.frame = [&] { return std::optional<std::int64_t>(++asked / 5); };
    // stills % 7 cycles through 0 to 6, so bodies hold 1000 to 19000 filler bytes between the four
    // marker bytes.
    sources.encode = [&](int) {
        // Pictures of changing length, so that a reply sent to the wrong viewer or cut short shows.
        return "\xFF\xD8" + QByteArray(1000 + (++stills % 7) * 3000, 'p') + "\xFF\xD9";
    };
    WebShareResponder responder(server, sources);
    const int port = server.boundPort();

    // There are 32 threads of 200 image requests each, plus one thread of pages and early closers.
    // running counts the live threads so that the main thread can wait with a limit.
    constexpr int Viewers = 32;
    constexpr int ImagesEach = 200;
    std::atomic<int> whole{0}, broken{0}, pages{0}, running{0};
    std::vector<std::thread> clients;
    for (int viewer = 0; viewer < Viewers; ++viewer) {
        ++running;
        clients.emplace_back([&, viewer] {
            for (int i = 0; i < ImagesEach; ++i) {
                // Each request gets its own query string, and each reply is counted as whole or
                // broken.
                const QByteArray reply = test::BlockingHttpExchange(port, "GET /live?" + QByteArray::number(viewer * 1000 + i) + " HTTP/1.1\r\n\r\n");
                ++(WholePicture(reply) ? whole : broken);
            }
            --running;
        });
    }
    ++running;
    clients.emplace_back([&] {
        for (int i = 0; i < 100; ++i) {
            // The template ends in </html>, so a reply ending that way ran to its end.
            if (test::BlockingHttpExchange(port, "GET / HTTP/1.1\r\nHost: cam\r\n\r\n").endsWith("</html>")) ++pages;
            // A client that goes before its reply is written.
            const int early = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(early, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                // sizeof minus 1 leaves out the terminating NUL. MSG_NOSIGNAL keeps a send to an
                // already closed connection from raising SIGPIPE in the test process.
                static constexpr char request[] = "GET /live HTTP/1.1\r\n\r\n";
                ::send(early, request, sizeof request - 1, MSG_NOSIGNAL);
            }
            ::close(early);
        }
        --running;
    });
    // Waits at most 120 seconds. Every thread is joined before the assert, because the threads
    // hold references to these locals and the assert returns from the test on failure.
    const bool done = test::WaitUntil([&] { return running == 0; }, 120'000);
    for (std::thread& client : clients) client.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(whole, Viewers * ImagesEach);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(pages, 100);
    // One more request after the load shows the server still answers.
    EXPECT_TRUE(WholePicture(test::HttpExchange(port, "GET /live HTTP/1.1\r\n\r\n"))) << "the server is still up";
}

TEST_F(WebShareResponderTest, ServesThePageAndAFreshImageForEveryOtherRequest) {
    int stills = 0;
    std::int64_t frame = 0;
    // The test bumps frame before each image request, so every request needs a fresh encoding and
    // stills counts them.
    sources.frame = [&] { return std::optional<std::int64_t>(frame); };
    sources.encode = [&](int quality) { return "frame " + QByteArray::number(++stills) + " at " + QByteArray::number(quality); };
    WebShareResponder responder(server, sources);
    QStringList status;
    QObject::connect(&responder, &WebShareResponder::statusText, [&](const QString& text) { status << text; });

    auto ask = [&](const QByteArray& request) { return test::HttpExchange(server.boundPort(), request); };

    const QByteArray pageReply = ask("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.boundPort()) + "\r\n\r\n");
    EXPECT_TRUE(pageReply.startsWith("HTTP/1.1 200 OK\r\nServer: Video Kestrova\r\n"));
    EXPECT_TRUE(pageReply.contains("SRC=\"http://127.0.0.1:" + QByteArray::number(server.boundPort()) + "/live\""));
    EXPECT_TRUE(pageReply.endsWith("</html>"));
    // Serving the page encodes nothing.
    EXPECT_EQ(stills, 0);

    // Any path but the root is answered with the picture, the icon path included.
    for (const QByteArray path : {"/live?1700000000001", "/favicon.ico"}) {
        ++frame;
        const QByteArray image = ask("GET " + path + " HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(image.contains("Content-Type: image/jpeg\r\n")) << path.constData();
        // The body is the latest encoding, made at the fixture's quality of 75.
        EXPECT_TRUE(image.endsWith("frame " + QByteArray::number(stills) + " at 75")) << path.constData();
    }
    EXPECT_EQ(stills, 2);
    // Three requests produced six status texts that cycle through the three dotted forms.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Streaming."), QStringLiteral("Streaming.."), QStringLiteral("Streaming"),
                                   QStringLiteral("Streaming."), QStringLiteral("Streaming.."), QStringLiteral("Streaming")}));
}

// Between two frames every viewer gets the same bytes; a new frame or quality makes new ones, and
// nothing is encoded while nobody asks. A source that cannot tell its frames apart is encoded for
// every request, and without a picture the answer is 404 until there is one.
TEST_F(WebShareResponderTest, EncodesOncePerFrameAndQualityAndSharesTheBytes) {
    std::optional<std::int64_t> frame = 1;
    int quality = 75;
    int encodings = 0;
    bool blank = false;
    sources.frame = [&] { return frame; };
    sources.quality = [&] { return quality; };
    sources.encode = [&](int at) {
        if (blank) return QByteArray();
        return "picture " + QByteArray::number(++encodings) + " at " + QByteArray::number(at);
    };
    WebShareResponder responder(server, sources);
    auto image = [&] { return test::HttpBody(test::HttpExchange(server.boundPort(), "GET /live HTTP/1.1\r\n\r\n")); };

    struct Step {
        std::function<void()> change;
        QByteArray body;
    };
    // Each step changes one source, then fetches. The same frame and quality reuse the bytes, so
    // picture 1 is served twice. A new frame or a new quality encodes again, and a jump to frame 9
    // costs one encoding. With no frame id every request encodes (pictures 5 and 6). A blank
    // encoding gives an empty body and does not advance the counter, so the next picture is 7.
    const std::vector<Step> steps = {
        {[] {}, "picture 1 at 75"},
        {[] {}, "picture 1 at 75"},
        {[&] { frame = 2; }, "picture 2 at 75"},
        {[&] { quality = 40; }, "picture 3 at 40"},
        {[&] { frame = 9; }, "picture 4 at 40"},  // frames 3 to 8 came and went unasked
        {[&] { frame.reset(); }, "picture 5 at 40"},
        {[] {}, "picture 6 at 40"},
        {[&] { blank = true; }, ""},
        {[&] { blank = false; }, "picture 7 at 40"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].change();
        EXPECT_EQ(image(), steps[i].body) << "step " << i;
    }
    // A new frame whose encoding is blank gets 404 instead of the last picture served.
    blank = true;
    frame = 10;
    EXPECT_TRUE(test::HttpExchange(server.boundPort(), "GET /live HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
}

struct stat FileStatus(const QString& path) {
    // A failed stat is recorded as a test failure and returns the zeroed struct.
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// The picture file follows the encodings: another file in its place for each new one (a reader that
// has the old one open reads it whole), the same file while requests share the bytes.
TEST_F(WebShareResponderTest, ThePictureFileIsReplacedWholeOnlyByANewEncoding) {
    std::int64_t frame = 1;
    sources.frame = [&] { return std::optional<std::int64_t>(frame); };
    sources.encode = [&](int) { return "frame " + QByteArray::number(frame) + QByteArray(20000, 'f'); };
    WebShareResponder responder(server, sources);
    auto ask = [&] { test::HttpExchange(server.boundPort(), "GET /live HTTP/1.1\r\n\r\n"); };
    // Reads the whole picture file, or an empty array when it cannot be opened.
    auto contents = [&] {
        QFile file(sources.imageFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    EXPECT_FALSE(QFile::exists(sources.imageFile)) << "nothing is written before anybody asks";
    ask();
    EXPECT_EQ(contents(), "frame 1" + QByteArray(20000, 'f'));
    const struct stat first = FileStatus(sources.imageFile);
    // Opened on the first picture before a new frame arrives, to show the old bytes stay readable
    // after another file takes the path.
    QFile reader(sources.imageFile);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    ask();
    const struct stat shared = FileStatus(sources.imageFile);
    EXPECT_EQ(shared.st_ino, first.st_ino);
    // The same inode and modification time show the second, shared request did not rewrite the
    // file.
    EXPECT_EQ(std::pair(shared.st_mtim.tv_sec, shared.st_mtim.tv_nsec), std::pair(first.st_mtim.tv_sec, first.st_mtim.tv_nsec));

    frame = 2;
    ask();
    // A different inode means a new file took the path, not the old one overwritten in place.
    EXPECT_NE(FileStatus(sources.imageFile).st_ino, first.st_ino);
    EXPECT_EQ(contents(), "frame 2" + QByteArray(20000, 'f'));
    // The reader opened earlier still gets the whole first picture.
    EXPECT_EQ(reader.readAll(), "frame 1" + QByteArray(20000, 'f'));
}

}  // namespace
}  // namespace kestrova
