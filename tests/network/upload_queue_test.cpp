// The upload queue on its own, with a clock the test turns: order, back-off per server, a refreshed
// file's latest picture, the limits, and what the next run finds on disk.

#include "network/upload_queue.h"

#include "kestrova_test.h"
#include "upload_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kestrova;
using namespace std::chrono_literals;
using kestrova::test::KestrovaTest;

namespace {

// Builds UploadQueue instances over one folder in the test's home, with a clock that returns the
// fixture's now. Back-off is therefore tested by moving now forward instead of waiting. file()
// writes source images into the temp folder, and take() pulls the next due entry's remote name, or
// "(none)" when nothing is due. The two destinations, home and away, stand for separate servers. A
// queue built again over the same folder picks up what an earlier queue left there.
class UploadQueueTest : public KestrovaTest {
protected:
    QString folder() const { return homeFolder() + "upload-queue"; }
    UploadQueue queue(UploadQueue::Limits limits = {}) {
        // The clock lambda captures this, so a queue must not outlive the fixture.
        return UploadQueue(folder(), [this] { return now; }, limits);
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = tempPath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    static QString take(UploadQueue& queue) {
        const std::optional<QueuedUpload> entry = queue.next();
        return entry ? entry->remoteName : QStringLiteral("(none)");
    }

    UploadQueue::Clock::time_point now{std::chrono::hours(1)};
    // Fields: server, port, user, directory, certificate file. home is plain FTP into "shots";
    // away is ftps with a certificate path.
    const UploadDestination home{"127.0.0.1", 2121, "cam", "shots", ""};
    const UploadDestination away{"ftps://backup.example", 21, "cam", "", "/etc/ca.pem"};
};

}  // namespace

TEST_F(UploadQueueTest, ImagesGoInOrderAndAFailureWaitsLongerEachTime) {
    // The delay doubles from 5 s with each failure, so 6 failures give 5·2⁵ = 160 s. From the 7th
    // on it is capped at 300 s, because 5·2⁶ = 320 would exceed it.
    const std::vector<std::pair<int, std::chrono::milliseconds>> delays = {{1, 5s}, {2, 10s}, {3, 20s}, {6, 160s}, {7, 300s}, {40, 300s}};
    for (const auto& [failures, delay] : delays) EXPECT_EQ(RetryDelay(failures), delay) << failures;

    UploadQueue q = queue();
    // false marks these as ordinary images, not a refreshed file.
    for (const char* name : {"a.jpg", "b.jpg"}) ASSERT_TRUE(q.add(file(name, name), name, home, false));
    EXPECT_EQ(take(q), "a.jpg");
    EXPECT_EQ(take(q), "(none)");  // one at a time
    q.failed();
    // A failed image stays queued, so both images still count.
    EXPECT_EQ(q.statusText(), "2 images wait to be sent");
    EXPECT_EQ(take(q), "(none)");
    EXPECT_EQ(q.untilDue(), std::optional(5000ms));
    now += 5s;
    EXPECT_EQ(take(q), "a.jpg");
    q.failed();
    // After the second failure the wait is 10 s: nothing is due at 9 s, and a.jpg is due at 10 s.
    now += 9s;
    EXPECT_EQ(take(q), "(none)");
    now += 1s;
    EXPECT_EQ(take(q), "a.jpg");
    q.sent();
    // Success ends the waiting: the next image goes at once.
    EXPECT_EQ(take(q), "b.jpg");
    // With no failure pending, the text is empty even though b.jpg is still in flight.
    EXPECT_EQ(q.statusText(), "");
    q.sent();
    EXPECT_EQ(q.size(), 0);
    // Each sent entry also removes its copy from the queue folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList());
}

TEST_F(UploadQueueTest, AServerThatIsDownHoldsBackOnlyItsOwnImages) {
    UploadQueue q = queue();
    ASSERT_TRUE(q.add(file("a.jpg", "a"), "a.jpg", away, false));
    ASSERT_TRUE(q.add(file("b.jpg", "b"), "b.jpg", home, false));
    ASSERT_TRUE(q.add(file("c.jpg", "c"), "c.jpg", away, false));
    EXPECT_EQ(take(q), "a.jpg");
    // The failure holds back only away: c.jpg waits with it, while b.jpg for home goes at once.
    q.failed();
    EXPECT_EQ(take(q), "b.jpg");
    q.sent();
    EXPECT_EQ(take(q), "(none)");
    // Both away images wait: the failed a.jpg and the c.jpg that was never tried.
    EXPECT_EQ(q.waitingFor(away), 2);
    now += 5s;
    EXPECT_EQ(take(q), "a.jpg");
}

TEST_F(UploadQueueTest, ARefreshedFileKeepsOnlyItsLatestPicture) {
    UploadQueue q = queue();
    const QString live = file("live.jpg", "first");
    ASSERT_TRUE(q.add(live, "live.jpg", home, true));
    EXPECT_EQ(take(q), "live.jpg");  // in flight: it goes on
    // The series replaces the file whole, as it writes it.
    for (const char* picture : {"second", "third"}) {
        QFile::remove(live);
        file("live.jpg", picture);
        // Re-adding a refreshed name replaces its waiting entry instead of adding one. The count
        // is therefore 2: the in-flight "first" plus one waiting entry.
        ASSERT_TRUE(q.add(live, "live.jpg", home, true));
    }
    EXPECT_EQ(q.size(), 2);
    q.sent();
    const std::optional<QueuedUpload> latest = q.next();
    ASSERT_TRUE(latest);
    // The waiting entry holds the bytes of the last add, not of an earlier one.
    EXPECT_EQ(test::FileBytes(latest->image), "third");
}

TEST_F(UploadQueueTest, TheLimitsDropTheOldestAndSaySo) {
    struct Case {
        const char* name;
        UploadQueue::Limits limits;
        QStringList left;
    };
    // Five images of 10 bytes each.
    const std::vector<Case> cases = {{"images", {3, 1 << 20}, {"3.jpg", "4.jpg", "5.jpg"}}, {"bytes", {1000, 25}, {"4.jpg", "5.jpg"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A queue on this folder would read the previous case's entries, so each case starts from
        // an empty folder.
        QDir(folder()).removeRecursively();
        UploadQueue q = queue(c.limits);
        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(q.add(file(QString("%1.jpg").arg(i), "0123456789"), QString("%1.jpg").arg(i), home, false));
        EXPECT_EQ(q.size(), c.left.size());
        EXPECT_EQ(q.statusText(), QString("%1 images wait to be sent; the upload queue was full: the oldest %2 dropped")
                                      .arg(c.left.size())
                                      .arg(5 - c.left.size()));
        QStringList left;
        while (q.size() > 0) {
            left << take(q);
            q.sent();
        }
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(UploadQueueTest, TheNextRunFindsTheImagesInOrder) {
    {
        UploadQueue q = queue();
        ASSERT_TRUE(q.add(file("a.jpg", "picture a"), "a.jpg", home, false));
        ASSERT_TRUE(q.add(file("b.jpg", "picture b"), "b.jpg", away, false));
        EXPECT_EQ(take(q), "a.jpg");
        q.failed();
    }
    // The user's folder goes away; the queue's own copies stay.
    QFile::remove(tempPath("a.jpg"));
    QFile::remove(tempPath("b.jpg"));
    // A half-written entry of a crash is not an image to send.
    file("stray", "x");
    // The name looks like a queue entry, but the file holds no entry a queue wrote.
    QFile::copy(tempPath("stray"), folder() + "/000000000099.img");

    // The queue folder must give group and others neither read nor traverse rights.
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther), 0);
    UploadQueue again = queue();
    ASSERT_EQ(again.size(), 2);
    // The earlier failure's back-off is not carried over into the new run.
    const std::optional<QueuedUpload> first = again.next();  // a new run tries at once
    ASSERT_TRUE(first);
    EXPECT_EQ(first->remoteName, "a.jpg");
    EXPECT_EQ(first->destination, home);
    EXPECT_EQ(test::FileBytes(first->image), "picture a");
    again.sent();
    const std::optional<QueuedUpload> second = again.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->destination, away);
    // Loading discards the stray entry from disk instead of queueing it.
    EXPECT_FALSE(QFile::exists(folder() + "/000000000099.img"));
}
