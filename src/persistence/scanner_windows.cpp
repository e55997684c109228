/*
 * Two top-level windows that sit in front of a ScannerTask. ScannerSource lists the scanners that
 * a listing task finds and lets the user pick one. ScanProgress shows a scanning task's percentage
 * until the scan ends or is cancelled. Neither window blocks on its task; each polls the task
 * every PollMilliseconds through a QTimer and reacts once the task reports finished. Both windows
 * delete themselves on close, so a receiver of chosen() or finished() must not keep a pointer to
 * them.
 */
#include "scanner_windows.h"

#include "core/translate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Both windows check their task this often, so the list or the final result can appear up to this
// long after the task finishes.
constexpr int PollMilliseconds = 100;

}  // namespace

ScannerSource::ScannerSource(const QString& current, QWidget* parent)
    : QWidget(parent, Qt::Window), task_(ScannerTask::listing()), current_(current), message_(new QLabel(this)),
      sources_(new QListWidget(this)), select_(new QPushButton(Translate("Select"), this)) {
    setObjectName(QStringLiteral("ScannerSource"));
    // close() from Cancel, from the close box or from selectHighlighted() also deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate("Select Source"));
    message_->setObjectName(QStringLiteral("ScannerMessage"));
    message_->setText(Translate("Looking for scanners..."));
    sources_->setObjectName(QStringLiteral("ScannerSources"));
    select_->setObjectName(QStringLiteral("ScannerSelect"));
    // Stays disabled until poll() has at least one entry, so Select cannot fire on an empty list.
    select_->setEnabled(false);
    select_->setDefault(true);
    auto* cancel = new QPushButton(Translate("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ScannerCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(sources_);
    layout->addLayout(buttons);
    resize(420, 260);
    connect(select_, &QPushButton::clicked, this, &ScannerSource::selectHighlighted);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(sources_, &QListWidget::itemDoubleClicked, this, &ScannerSource::selectHighlighted);
    connect(&poll_, &QTimer::timeout, this, &ScannerSource::poll);
    // poll() returns early until the task has finished, then stops this timer, so the list is
    // filled only once.
    poll_.start(PollMilliseconds);
}

ScannerSource::~ScannerSource() = default;

void ScannerSource::poll() {
    if (!task_->finished()) return;
    poll_.stop();
    const ScannerList& list = task_->list();
    for (const ScannerDevice& device : list.devices) {
        auto* item = new QListWidgetItem(device.label(), sources_);
        item->setData(Qt::UserRole, device.name);
        // Preselects the device whose name matches current_. With no current device, the first
        // item added is taken. A later match still wins, because setCurrentItem just moves the
        // selection.
        if (device.name == current_ || (current_.isEmpty() && sources_->count() == 1)) sources_->setCurrentItem(item);
    }
    // If current_ named a device that is no longer listed, nothing was selected above, so the
    // first row is taken and Select acts on something.
    if (sources_->count() > 0 && sources_->currentItem() == nullptr) sources_->setCurrentRow(0);
    select_->setEnabled(sources_->count() > 0);
    // An error from the library takes precedence over the device count when choosing the message.
    if (!list.error.isEmpty()) {
        message_->setText(Translate("The scanner library cannot start") + QStringLiteral(": ") + list.error);
    } else if (list.devices.empty()) {
        message_->setText(Translate("No scanner was found"));
    } else {
        message_->setText(Translate("Choose the scanner to acquire from:"));
    }
    // Reports how many entries were listed, zero included, whether or not there was an error.
    emit listed(sources_->count());
}

void ScannerSource::selectHighlighted() {
    const QListWidgetItem* item = sources_->currentItem();
    // With nothing highlighted, the window stays open and nothing is emitted.
    if (item == nullptr) return;
    // Sends the device name stored under Qt::UserRole, not the displayed label.
    emit chosen(item->data(Qt::UserRole).toString());
    close();
}

ScanProgress::ScanProgress(const QString& device, QWidget* parent)
    : QWidget(parent, Qt::Window), task_(ScannerTask::scanning(device)), device_(device), message_(new QLabel(this)),
      progress_(new QProgressBar(this)), cancel_(new QPushButton(Translate("Cancel"), this)) {
    setObjectName(QStringLiteral("ScanProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate("Acquire"));
    message_->setText(Translate("Scanning..."));
    progress_->setObjectName(QStringLiteral("ScanProgressBar"));
    progress_->setRange(0, 100);
    cancel_->setObjectName(QStringLiteral("ScanCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
    connect(cancel_, &QPushButton::clicked, this, &ScanProgress::cancel);
    connect(&poll_, &QTimer::timeout, this, &ScanProgress::poll);
    poll_.start(PollMilliseconds);
}

ScanProgress::~ScanProgress() {
    // Destroyed with its scan running (the program ends): the scanner is stopped, and given a
    // moment to let go of SANE before the program unloads it.
    task_->cancel();
    QElapsedTimer waited;
    waited.start();
    while (!task_->finished() && waited.elapsed() < 2000) QThread::msleep(10);
}

void ScanProgress::cancel() {
    task_->cancel();
    // The stop deadline counts only from the first cancel, so pressing Cancel and then the close
    // box does not push it back.
    if (!sinceCancel_.isValid()) sinceCancel_.start();
    cancel_->setEnabled(false);
    message_->setText(Translate("Cancelling..."));
}

void ScanProgress::poll() {
    progress_->setValue(task_->percent());
    if (task_->finished()) {
        // A finished task's own outcome is passed on, even after a cancel.
        done(task_->outcome());
    } else if (sinceCancel_.isValid() && sinceCancel_.elapsed() > StopMilliseconds) {
        // Its thread finishes, or not, on its own; it owns what it uses.
        ScanOutcome abandoned;
        // Once StopMilliseconds have passed since the cancel without the task finishing,
        // NotStopping is reported instead and the window goes.
        abandoned.failure = ScanFailure::NotStopping;
        done(abandoned);
    }
}

void ScanProgress::done(const ScanOutcome& outcome) {
    poll_.stop();
    // Set before close() so that closeEvent() accepts the close instead of turning it back into a
    // cancel.
    finished_ = true;
    // Closing first: whatever the receiver opens comes after this window.
    hide();
    emit finished(outcome);
    close();
}

void ScanProgress::closeEvent(QCloseEvent* event) {
    // The close box while scanning is Cancel; the window goes when the scanner has stopped.
    if (!finished_) {
        cancel();
        // The window stays; poll() later closes it through done(), once the task finishes or the
        // stop deadline passes.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace kestrova
