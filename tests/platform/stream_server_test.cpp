/*
 * Checks StreamServer with real QTcpSocket clients on 127.0.0.1. Each test binds the server to
 * port 0 and connects to boundPort(), then answers requestReceived in a lambda with sendText,
 * sendFile or sendContent. The tests cover one reply per connection followed by a close, the reply
 * headers, one body shared by several replies, a busy port, and the limits on head size, head time
 * and connection count. They also cover how the oldest half head is replaced, and show that a
 * reader who stops reading holds up no one else. A stalled reader is a client whose read buffer is
 * set to 1024 bytes, so the server's 32 MiB reply stays unwritten.
 */
#include "platform/stream_server.h"

#include "http_exchange.h"
#include "kestrova_test.h"

#include <QFile>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using test::WaitUntil;

// Port 0 lets the system choose a free port, so every test reads it back with boundPort().
class StreamServerTest : public test::KestrovaTest {
protected:
    // A client connected to the server on 127.0.0.1.
    std::unique_ptr<QTcpSocket> client(const StreamServer& server) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.boundPort()));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WaitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 2000));
        return socket;
    }
    // UnconnectedState is reached when the server closes the connection or refuses it.
    static bool closed(QTcpSocket& socket, int milliseconds) {
        return WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, milliseconds);
    }
};

TEST_F(StreamServerTest, AnswersEachRequestInsideItsEventAndClosesTheConnection) {
    StreamServer server;
    server.setPort(0);
    // setActive() returns false when the listener cannot be opened, with the reason in
    // errorString().
    ASSERT_TRUE(server.setActive(true)) << server.errorString().toStdString();
    QStringList requests;
    QObject::connect(&server, &StreamServer::requestReceived, [&](StreamRequest* request) {
        requests << request->text();
        request->sendText("HTTP/1.1 200 OK\r\n\r\npage");
        // Only the first reply of a request is sent; the expected bytes below contain no trace of
        // this one.
        request->sendText("a second reply is dropped");
    });

    auto socket = client(server);
    socket->write("GET / HTTP/1.1\r\nHost: camera:8080\r\n\r\n");
    // ReadUntilClosed returns everything up to the server's close, so an exact match also proves
    // that the connection closes after one reply.
    EXPECT_EQ(test::ReadUntilClosed(*socket), QByteArray("HTTP/1.1 200 OK\r\n\r\npage"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], QStringLiteral("GET / HTTP/1.1\r\nHost: camera:8080\r\n\r\n"));

    // A head that arrives in pieces is one request.
    auto pieces = client(server);
    pieces->write("GET /live?1 HT");
    // Serves as a 50 ms pause, so the two pieces arrive separately.
    WaitUntil([] { return false; }, 50);
    // The head ends with bare newlines rather than CRLF, and is still taken as complete.
    pieces->write("TP/1.1\n\n");
    EXPECT_EQ(test::ReadUntilClosed(*pieces), QByteArray("HTTP/1.1 200 OK\r\n\r\npage"));
    EXPECT_EQ(requests.size(), 2);
}

TEST_F(StreamServerTest, SendsAFileWholeWithItsHeaderAndAnswers404WithoutIt) {
    const QString picture = tempPath(QStringLiteral("frame.jpg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'j'));
    file.close();

    StreamServer server;
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    QString name = picture;
    QObject::connect(&server, &StreamServer::requestReceived, [&](StreamRequest* request) {
        request->sendFile(name);
        // The file is read whole: rewriting it at once cannot change the reply.
        QFile::remove(name);
    });

    auto socket = client(server);
    socket->write("GET /live HTTP/1.1\r\n\r\n");
    const QByteArray reply = test::ReadUntilClosed(*socket);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.contains("\r\nContent-Type: image/jpeg\r\n"));
    EXPECT_TRUE(reply.contains("\r\nContent-Length: 100000\r\n"));
    EXPECT_TRUE(reply.contains("\r\nCache-Control: no-cache\r\n"));
    // The body follows the blank line and is exactly the 100000 bytes written.
    EXPECT_TRUE(reply.endsWith("\r\n\r\n" + QByteArray(100000, 'j')));

    auto missing = client(server);
    // The first handler removed the file, so this request's sendFile finds none and answers 404.
    missing->write("GET /live HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(test::ReadUntilClosed(*missing).startsWith("HTTP/1.1 404 Not Found\r\n"));
}

// Viewers that are sent the same picture hold one copy of it between them, not one each.
TEST_F(StreamServerTest, SendsContentWithItsHeaderAndSharesTheBodyWithEveryReader) {
    StreamServer server;
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    // 32 MiB is far more than the socket buffers hold, so the replies to the stalled readers below
    // stay in the middle of being written.
    const QByteArray picture(32 * 1024 * 1024, 'p');
    QObject::connect(&server, &StreamServer::requestReceived,
                     [&](StreamRequest* request) { request->sendContent("image/jpeg", picture); });

    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(client(server));
        // With a 1024-byte read buffer the client stops taking data, and the server's write backs
        // up.
        stalled.back()->setReadBufferSize(1024);
        stalled.back()->write("GET /live HTTP/1.1\r\n\r\n");
        // Waits for the first bytes of the reply, so the server is known to be writing it before
        // the next client comes.
        ASSERT_TRUE(WaitUntil([&] { return stalled.back()->bytesAvailable() > 0; }, 2000));
    }
    // isDetached() is false while another QByteArray refers to the same data, here the replies
    // still being written.
    EXPECT_FALSE(picture.isDetached()) << "the replies being written share the picture";

    auto reader = client(server);
    reader->write("GET /live HTTP/1.1\r\n\r\n");
    // Allows 10 s for the whole 32 MiB reply.
    const QByteArray reply = test::ReadUntilClosed(*reader, 10000);
    // The exact header order; 33554432 is 32 * 1024 * 1024.
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 33554432\r\n"
                                 "Cache-Control: no-cache\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(test::HttpBody(reply), picture);
}

TEST_F(StreamServerTest, ABusyPortIsReportedAndStoppingClosesTheListener) {
    StreamServer first;
    first.setPort(0);
    ASSERT_TRUE(first.setActive(true));
    StreamServer second;
    // Binding to a port that `first` already holds must fail.
    second.setPort(first.boundPort());
    EXPECT_FALSE(second.setActive(true));
    EXPECT_FALSE(second.active());
    EXPECT_FALSE(second.errorString().isEmpty());

    const int port = first.boundPort();
    // Once the listener is closed, a connect to the old port is refused and the socket drops to
    // UnconnectedState.
    first.setActive(false);
    EXPECT_FALSE(first.active());
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    EXPECT_TRUE(closed(refused, 2000));
}

TEST_F(StreamServerTest, HostileClientsMeetTheLimits) {
    // A 64-byte head, 300 ms to finish it and two connections at a time.
    StreamServerLimits limits;
    limits.maxRequestHead = 64;
    limits.requestTimeoutMs = 300;
    limits.maxConnections = 2;
    StreamServer server(nullptr, limits);
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    int requests = 0;
    QObject::connect(&server, &StreamServer::requestReceived, [&] { ++requests; });

    auto endless = client(server);
    // 200 bytes with no end of head exceed the 64-byte limit.
    endless->write(QByteArray(200, 'x'));
    EXPECT_TRUE(closed(*endless, 2000)) << "a head beyond the limit closes the connection";

    auto silent = client(server);
    // This client writes nothing. The count of 1 shows that the first connection is already gone.
    ASSERT_TRUE(WaitUntil([&] { return server.connectionCount() == 1; }, 2000));
    // requestTimeoutMs is 300; waiting up to 3 s leaves margin.
    EXPECT_TRUE(closed(*silent, 3000)) << "a client that never finishes its head is dropped";
    EXPECT_EQ(requests, 0);
    // The count falls back to 0 once the server itself has closed the timed-out connection.
    EXPECT_TRUE(WaitUntil([&] { return server.connectionCount() == 0; }, 3000));
}

// Clients that send half a head and stop hold every place: a viewer still gets in, in the place of
// the oldest of them. Only when every place is taken by a reply being written is a newcomer refused.
TEST_F(StreamServerTest, AtTheLimitANewcomerTakesThePlaceOfTheOldestHalfHead) {
    StreamServerLimits limits;
    limits.maxConnections = 3;
    StreamServer server(nullptr, limits);
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    const QByteArray big(32 * 1024 * 1024, 'b');
    QObject::connect(&server, &StreamServer::requestReceived, [&](StreamRequest* request) {
        request->sendText(request->text().contains(QStringLiteral("/big")) ? big : QByteArray("picture"));
    });

    std::vector<std::unique_ptr<QTcpSocket>> halfHeads;
    // Each half head is counted before the next one connects, so front() is the oldest of them.
    for (int i = 0; i < limits.maxConnections; ++i) {
        halfHeads.push_back(client(server));
        halfHeads.back()->write("GET /li");
        ASSERT_TRUE(WaitUntil([&] { return server.connectionCount() == i + 1; }, 2000));
    }
    auto viewer = client(server);
    viewer->write("GET /live HTTP/1.1\r\n\r\n");
    // Even with all three places held, the complete request is served.
    EXPECT_EQ(test::ReadUntilClosed(*viewer), QByteArray("picture"));
    EXPECT_TRUE(closed(*halfHeads.front(), 2000)) << "the oldest half head made room";
    // Only the oldest was replaced; the newest half head is still connected.
    EXPECT_NE(halfHeads.back()->state(), QAbstractSocket::UnconnectedState);

    // Every place busy with a reply its reader does not take: there is nobody to replace.
    halfHeads.clear();
    ASSERT_TRUE(WaitUntil([&] { return server.connectionCount() == 0; }, 2000));
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < limits.maxConnections; ++i) {
        stalled.push_back(client(server));
        stalled.back()->setReadBufferSize(1024);
        // Each /big reply is 32 MiB, which its 1024-byte reader never drains.
        stalled.back()->write("GET /big HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(WaitUntil([&] { return stalled.back()->bytesAvailable() > 0; }, 2000));
    }
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.boundPort()));
    // With every place taken by a reply being written, the fourth client is turned away.
    EXPECT_TRUE(closed(refused, 2000));
    // None of the stalled replies was dropped to make room.
    EXPECT_EQ(server.connectionCount(), limits.maxConnections);
}

TEST_F(StreamServerTest, AReaderThatDoesNotReadHoldsUpNobodyElse) {
    StreamServer server;
    server.setPort(0);
    ASSERT_TRUE(server.setActive(true));
    const QByteArray big(32 * 1024 * 1024, 'b');
    QObject::connect(&server, &StreamServer::requestReceived, [&](StreamRequest* request) {
        request->sendText(request->text().contains(QStringLiteral("/big")) ? big : QByteArray("small"));
    });

    // The stalled client asks for 32 MiB and reads almost none of it.
    auto stalled = client(server);
    stalled->setReadBufferSize(1024);
    stalled->write("GET /big HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return stalled->bytesAvailable() > 0; }, 2000));

    auto quick = client(server);
    quick->write("GET /live HTTP/1.1\r\n\r\n");
    EXPECT_EQ(test::ReadUntilClosed(*quick), QByteArray("small"));
    // The stalled connection is still open after the quick reply, so it was neither dropped nor
    // waited for.
    EXPECT_NE(stalled->state(), QAbstractSocket::UnconnectedState);
}

}  // namespace
}  // namespace kestrova
