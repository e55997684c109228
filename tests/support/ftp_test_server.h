#pragma once
// A real FTP server on 127.0.0.1 for a test (pyftpdlib through Debian's /usr/bin/python3), on a
// free port, stopped with the fixture.

#include <QProcess>
#include <QString>

namespace kestrova::test {

class FtpTestServer {
public:
    struct Options {
        QString user = QStringLiteral("cam");
        QString password = QStringLiteral("secret");
        bool tls = false;        // TLS required; its certificate is certificate()
        bool noActive = false;   // PORT and EPRT refused
        int readLimit = 0;       // bytes a second the server takes uploads at; 0: no limit
        int port = 0;            // 0: a free one
    };

    // Serves `root`, which must exist.
    FtpTestServer(QString root, Options options);
    ~FtpTestServer();

    // True once the server listens (within 10 s).
    bool start();
    // Kills the server at once, as a crash or a power cut would.
    void kill();
    int port() const { return port_; }
    QString certificate() const { return certificateFolder_ + QStringLiteral("/cert.pem"); }
    QString root() const { return root_; }
    const Options& options() const { return options_; }

private:
    QString root_;
    QString certificateFolder_;
    Options options_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace kestrova::test
