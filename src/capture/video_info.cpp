/*
 * Shows device information as coloured lines of text on a black panel, in a dialog with only a
 * Close button. VideoInfo passes each given line through Say to the panel, which keeps the lines
 * in order and repaints.
 */
#include "video_info.h"

#include "core/translate.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

TargetPicture::TargetPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TargetPic"));
    setMinimumSize(320, 160);
}

void TargetPicture::print(const QString& text, const QColor& colour) {
    lines_.push_back({text, colour});
    update();
}

void TargetPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Lines are one line-spacing apart, and the first baseline sits one spacing down: a spacing of
    // 16 puts three lines at 16, 32 and 48. Lines past the panel's height are cut off.
    const int step = fontMetrics().lineSpacing();
    int y = step;
    for (const InfoLine& line : lines_) {
        painter.setPen(line.colour);
        painter.drawText(4, y, line.text);
        y += step;
    }
}

VideoInfo::VideoInfo(const std::vector<InfoLine>& lines, QWidget* parent)
    : QDialog(parent), targetPic_(new TargetPicture(this)) {
    setObjectName(QStringLiteral("VideoInfo"));
    setWindowTitle(Translate("Device Information"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(targetPic_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (const InfoLine& line : lines) Say(line.text, line.colour);
}

void VideoInfo::Say(const QString& text, const QColor& colour) { targetPic_->print(text, colour); }

}  // namespace kestrova
