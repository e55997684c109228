/*
 * A window that watches a sound input's level through SoundScope and starts capture on it. Once
 * the user has pressed its start button, the first limitReached from the scope emits triggered and
 * closes the window. The slider sets the scope's limit and is stored in the settings under
 * System/SoundLimit. Choosing another device restarts the scope on it. The disabled start button
 * is the armed state, and fired_ keeps the trigger to one.
 */
#include "audio_detector.h"

#include "core/settings.h"
#include "core/translate.h"
#include "platform/sound_scope.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kestrova {

namespace {
const QString SoundLimitKey = QStringLiteral("SoundLimit");
}

AudioDetector::AudioDetector(QWidget* parent)
    : QWidget(parent, Qt::Window),
      soundDevice_(new QComboBox(this)),
      limit_(new QSlider(Qt::Horizontal, this)),
      startCapture_(new QPushButton(Translate("Start Capture trigged by sound level detection"), this)),
      audio_(new SoundScope(this)),
      problem_(new QLabel(this)) {
    setObjectName(QStringLiteral("AudioDetector"));
    // The window deletes itself after closing, including the close that follows a trigger.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate("Audio Detector"));
    soundDevice_->setObjectName(QStringLiteral("SoundDevice"));
    limit_->setObjectName(QStringLiteral("Limit"));
    limit_->setRange(0, 100);
    limit_->setToolTip(Translate("Level limit (percent of full scale)"));
    startCapture_->setObjectName(QStringLiteral("StartCapture"));
    problem_->setObjectName(QStringLiteral("AudioProblem"));
    problem_->setWordWrap(true);
    problem_->hide();

    auto* limitText = new QLabel(this);
    limitText->setObjectName(QStringLiteral("LimitText"));
    // Besides following valueChanged, showLimit is called once by hand below. A stored 0 equals
    // the slider's starting value, so setValue emits nothing and the label would otherwise stay
    // empty.
    const auto showLimit = [limitText](int value) { limitText->setText(Translate("Limit: %1%").arg(value)); };
    connect(limit_, &QSlider::valueChanged, limitText, showLimit);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(limit_, 1);
    limitRow->addWidget(limitText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(soundDevice_);
    layout->addWidget(audio_);
    layout->addLayout(limitRow);
    layout->addWidget(problem_);
    layout->addWidget(startCapture_);

    for (int i = 0; i < audio_->deviceCount(); ++i) soundDevice_->addItem(audio_->deviceName(i));
    soundDevice_->setCurrentIndex(0);
    bool numeric = false;
    // A stored text that is not an integer, such as "" or "80.5", falls back to 80. An integer
    // outside 0..100 is clamped by the slider, so 150 becomes 100.
    const int stored = GetSetting(SettingsAppTitle(), QStringLiteral("System"), SoundLimitKey, QStringLiteral("80")).toInt(&numeric);
    limit_->setValue(numeric ? stored : 80);
    showLimit(limit_->value());

    // An empty problem text hides the label again.
    connect(audio_, &SoundScope::problemChanged, this, [this](const QString& text) {
        problem_->setText(text);
        problem_->setVisible(!text.isEmpty());
    });
    // These connections come after the stored limit is loaded, so loading it neither saves it back
    // nor calls limitChanged; the scope gets the limit just below.
    connect(audio_, &SoundScope::limitReached, this, &AudioDetector::limitReached);
    connect(limit_, &QSlider::valueChanged, this, &AudioDetector::limitChanged);
    connect(soundDevice_, &QComboBox::currentIndexChanged, this, &AudioDetector::deviceChosen);
    // Disabling the button is the whole of arming: armed() reads it.
    connect(startCapture_, &QPushButton::clicked, this, [this] { startCapture_->setEnabled(false); });

    audio_->setLimit(limit_->value());
    audio_->setDevice(soundDevice_->currentIndex());
    // The scope runs from the moment the window opens; readings before arming are ignored by
    // limitReached.
    audio_->setActive(true);
}

bool AudioDetector::armed() const { return !startCapture_->isEnabled(); }

void AudioDetector::limitChanged(int value) {
    audio_->setLimit(value);
    // Saves the limit the scope reports after setLimit, not the slider value itself.
    SaveSetting(SettingsAppTitle(), QStringLiteral("System"), SoundLimitKey, QString::number(audio_->limit()));
    audio_->setActive(true);
}

void AudioDetector::deviceChosen(int index) {
    // The scope is stopped while the device changes and started on the new one.
    audio_->setActive(false);
    audio_->setDevice(index);
    audio_->setActive(true);
}

void AudioDetector::limitReached() {
    // fired_ makes a second limitReached that arrives before the close a no-op.
    if (!armed() || fired_) return;
    fired_ = true;
    audio_->setActive(false);
    emit triggered();
    close();
}

}  // namespace kestrova
