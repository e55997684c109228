// The web share page in a real browser: while the picture keeps reloading, the browser shows a
// picture nearly all the time, never the empty image or its "Live Image..." text in between.
#include "network/webshare.h"

#include "platform/stream_server.h"

#include "kestrova_test.h"
#include "wait_until.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Appended to the page: once the first picture shows, it looks every 5 ms for 3 s whether the image
// holds a decoded picture, then sends what it found back as the query of one more request. The
// quotes keep it one field of the template, commas and all.
constexpr char Sampler[] = R"("<script>
var shown = 0, total = 0, changes = 0, last = '';
function cam() { return document.images['webcambuild']; }
function sample() {
  total++;
  if (cam().complete && cam().naturalWidth > 0) shown++;
  if (cam().src != last) { changes++; last = cam().src; }
}
function report() {
  new Image().src = '/report?shown=' + shown + '&total=' + total + '&changes=' + changes + '&width=' + cam().naturalWidth;
}
function begin() {
  var timer = setInterval(sample, 5);
  setTimeout(function() { clearInterval(timer); report(); }, 3000);
}
function waitForFirst() { if (cam().complete && cam().naturalWidth > 0) begin(); else setTimeout(waitForFirst, 20); }
waitForFirst();
</script>")";

QByteArray Jpeg(int frame) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(frame * 7 % 360, 200, 200));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, "JPG", 75);
    return bytes.data();
}

using WebShareBrowser = test::KestrovaTest;

TEST_F(WebShareBrowser, ShowsThePictureWhileItReloads) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed";

    QFile page(tempPath(QStringLiteral("webshare.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QByteArray("<html><body><center>\n<%webshare%>\n") + Sampler + "\n</body></html>\n");
    page.close();

    StreamServer server;
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    QUrlQuery found;
    // Connected before the responder, so that it answers the report first.
    QObject::connect(&server, &StreamServer::requestReceived, [&](StreamRequest* request) {
        const QString head = request->text();
        if (!head.startsWith(QLatin1String("GET /report?"))) return;
        found = QUrlQuery(head.mid(12, head.indexOf(u' ', 12) - 12));
        request->sendNotFound();
    });
    // A new frame every 40 ms, as a camera at 25 frames a second.
    std::int64_t frame = 0;
    QTimer camera;
    QObject::connect(&camera, &QTimer::timeout, [&] { ++frame; });
    camera.start(40);
    WebShareResponder::Sources sources;
    sources.templateFile = page.fileName();
    sources.imageFile = tempPath(QStringLiteral("qorb-stream.jpg"));
    sources.quality = [] { return 75; };
    sources.frame = [&] { return std::optional<std::int64_t>(frame); };
    sources.encode = [&](int) { return Jpeg(int(frame)); };
    WebShareResponder responder(server, sources);

    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(chromium, {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                             QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                             QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + tempPath(QStringLiteral("profile")),
                             QStringLiteral("http://127.0.0.1:%1/").arg(server.boundPort())});
    const bool reported = test::WaitUntil([&] { return !found.isEmpty() || browser.state() == QProcess::NotRunning; }, 40'000);
    browser.terminate();
    if (!browser.waitForFinished(10'000)) {
        browser.kill();
        browser.waitForFinished(5'000);
    }
    ASSERT_TRUE(reported && !found.isEmpty()) << "no report from the browser:\n" << browser.readAll().toStdString();

    const int shown = found.queryItemValue(QStringLiteral("shown")).toInt();
    const int total = found.queryItemValue(QStringLiteral("total")).toInt();
    EXPECT_GE(total, 100) << "the page looked too seldom to tell";
    EXPECT_GE(shown * 100, total * 95) << shown << " of " << total << " samples showed a picture";
    EXPECT_GE(found.queryItemValue(QStringLiteral("changes")).toInt(), 10) << "the picture kept reloading";
    EXPECT_EQ(found.queryItemValue(QStringLiteral("width")).toInt(), 320);
}

}  // namespace
}  // namespace kestrova
