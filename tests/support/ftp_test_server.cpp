/*
 * Runs the FTP server script under /usr/bin/python3 as a child process. start() builds the command
 * line from Options and reads the child's standard output until a "port N" line gives the port it
 * listens on, which matters when Options::port is 0. kill() kills the child and waits up to 5 s
 * for it, and the destructor calls kill().
 */
#include "ftp_test_server.h"

#include <QDeadlineTimer>
#include <QDir>

namespace kestrova::test {

FtpTestServer::FtpTestServer(QString root, Options options)
    : root_(std::move(root)), certificateFolder_(root_ + QStringLiteral("-tls")), options_(std::move(options)), port_(options_.port) {}

FtpTestServer::~FtpTestServer() { kill(); }

bool FtpTestServer::start() {
    QStringList arguments{QStringLiteral(KESTROVA_FTP_SERVER_SCRIPT), QStringLiteral("--root"), root_, QStringLiteral("--port"),
                          QString::number(port_), QStringLiteral("--user"), options_.user, QStringLiteral("--password"), options_.password};
    if (options_.tls) {
        QDir().mkpath(certificateFolder_);
        arguments << QStringLiteral("--tls") << certificateFolder_;
    }
    if (options_.noActive) arguments << QStringLiteral("--no-active");
    if (options_.readLimit > 0) arguments << QStringLiteral("--read-limit") << QString::number(options_.readLimit);
    // The script's error output goes to the test's own, so failures show in the log.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    const QDeadlineTimer deadline(10000);
    QByteArray output;
    // Stops at the 10 s deadline or when the child exits before reporting a port.
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        output += process_.readAllStandardOutput();
        if (output.startsWith("port ") && output.contains('\n')) {
            // For example, "port 2121\n" gives 2121; the 5 skips "port ".
            port_ = output.mid(5, output.indexOf('\n') - 5).trimmed().toInt();
            // False when the number cannot be read, since toInt() then returns 0.
            return port_ > 0;
        }
    }
    return false;
}

void FtpTestServer::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace kestrova::test
