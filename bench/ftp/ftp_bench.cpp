// Uploads every file of a folder through the uploader, as a series hands them over, and prints the
// seconds it took until the last one was sent.
//   kestrova-bench-ftp FOLDER QUEUE_FOLDER PORT USER PASSWORD

#include "network/uploader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace kestrova;

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: kestrova-bench-ftp FOLDER QUEUE_FOLDER PORT USER PASSWORD\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString password = QString::fromLocal8Bit(argv[5]);
    Uploader uploader(QString::fromLocal8Bit(argv[2]), [password](const UploadDestination&) { return password; });
    const UploadDestination destination{QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]),
                                        QString(), QString()};
    int sent = 0;
    int failed = 0;
    QObject::connect(&uploader, &Uploader::uploadFinished, [&](const QueuedUpload&, UploadResult result) {
        if (result == UploadResult::Sent) {
            ++sent;
        } else {
            ++failed;
            QCoreApplication::exit(2);
        }
    });
    QObject::connect(&uploader, &Uploader::idle, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) uploader.add(file.filePath(), file.filePath(), destination, false);
    const int status = QCoreApplication::exec();
    std::printf("sent=%d failed=%d seconds=%.3f\n", sent, failed, double(clock.nsecsElapsed()) / 1e9);
    return status;
}
