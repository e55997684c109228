/*
 * Builds a window that lists the installed AVI codecs in a tree, with video compressors under one
 * root and audio compressors under the other. Each codec row carries its signature in the user
 * role and has three child rows: signature, encoder and decoder. Explanatory texts and a Close
 * button follow the tree.
 */
#include "codecs_window.h"

#include "core/translate.h"
#include "platform/media/avi_codecs.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrova {

CodecsWindow::CodecsWindow(QWidget* parent) : QWidget(parent), codecs(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("codecs"));
    setWindowTitle(Translate("Installed Video Compressors"));
    codecs->setObjectName(QStringLiteral("codecs"));
    codecs->setHeaderHidden(true);
    auto* video = new QTreeWidgetItem(codecs, {Translate("Video Compressors")});
    // The roots are tagged "video" and "audio" in the user role, so they can be told apart without
    // their translated text.
    video->setData(0, Qt::UserRole, QStringLiteral("video"));
    auto* audio = new QTreeWidgetItem(codecs, {Translate("Audio Compressors")});
    audio->setData(0, Qt::UserRole, QStringLiteral("audio"));
    for (const media::AviCodec& codec : media::InstalledAviCodecs()) {
        // A codec goes under the video root when its video flag is set, and under the audio root
        // otherwise.
        auto* item = new QTreeWidgetItem(codec.video ? video : audio, {codec.name});
        item->setData(0, Qt::UserRole, codec.signature);
        new QTreeWidgetItem(item, {Translate("Signature: ") + codec.signature});
        // An empty encoder or decoder name is shown as "no".
        new QTreeWidgetItem(item, {Translate("Writes: ") + (codec.encoder.isEmpty() ? Translate("no") : codec.encoder)});
        new QTreeWidgetItem(item, {Translate("Reads: ") + (codec.decoder.isEmpty() ? Translate("no") : codec.decoder)});
    }
    // Both groups start expanded, so every codec is visible at once.
    video->setExpanded(true);
    audio->setExpanded(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Translate("This window shows all installed codecs in your system.")));
    layout->addWidget(codecs);
    for (const char* text : {QT_TR_NOOP("CODEC (Compressor/Decompressor), compresses and decompresses image data. Compression codecs "
                                        "can use software or hardware to carry out their tasks."),
                             QT_TR_NOOP("Compression is used to reduce the size of the file on disk. Compression can be lossless or "
                                        "lossy, in which some data is discarded, on the assumption that the loss will not be "
                                        "noticeable when the data is decompressed.")}) {
        auto* label = new QLabel(Translate(text));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* close = new QPushButton(Translate("Close"));
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 560);
}

}  // namespace kestrova
