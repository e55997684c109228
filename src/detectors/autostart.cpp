/*
 * Runs the scheduled-start window from three one-second timers. From the first show, CDTimer shows
 * the wall clock and keeps the shown date and time target corrected through CorrectedTarget.
 * start_Click freezes the chosen tab's inputs and starts one of two timers. tcountdown compares
 * the steady clock with deadline_, and tdata compares the wall clock with target_. Both end in
 * fireOnce, which stops them and emits fire at most once. Closing stops all three, and the window
 * deletes itself on close.
 */
#include "autostart.h"

#include "schedule.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Interval of all three timers.
constexpr int TickMs = 1000;

QSpinBox* spinner(QWidget* parent, const char* name, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    return box;
}

QComboBox* list(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Hours, minutes and seconds under their captions.
void addTimeRow(QGridLayout* grid, int row, std::initializer_list<QSpinBox*> spinners) {
    // Marked with QT_TR_NOOP so the catalogue collects them; they are translated when each row is
    // built. A row takes at most three spinners, one per caption.
    static const char* const captions[] = {QT_TR_NOOP("Hour"), QT_TR_NOOP("Minutes"), QT_TR_NOOP("Seconds")};
    int column = 0;
    for (QSpinBox* box : spinners) {
        grid->addWidget(new QLabel(Translate(captions[column])), row, column);
        grid->addWidget(box, row + 1, column);
        ++column;
    }
}

// A running schedule shows its values but takes no more input.
void freeze(std::initializer_list<QSpinBox*> spinners) {
    for (QSpinBox* box : spinners) {
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
}

// A value at or above the limit leaves the spinner as it is instead of being clamped into range.
// For example, a stored 75 minutes keeps the spinner's previous value.
void setIfBelow(QSpinBox* box, int value, int limit) {
    if (value < limit) box->setValue(value);
}

}  // namespace

Autostart::Autostart(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      owner_(owner),
      counttag(new QTabBar(this)),
      countframe{new QFrame(this), new QFrame(this)},
      chor(spinner(countframe[1], "chor", 23)),
      cmin(spinner(countframe[1], "cmin", 59)),
      csec(spinner(countframe[1], "csec", 59)),
      ano(list(countframe[0], "ano")),
      mes(list(countframe[0], "mes")),
      dia(list(countframe[0], "dia")),
      bh(spinner(countframe[0], "bh", 23)),
      bm(spinner(countframe[0], "bm", 59)),
      bs(spinner(countframe[0], "bs", 59)),
      RealDate(new QLabel(this)),
      RealTime(new QLabel(this)),
      start(new QPushButton(Translate("OK"), this)),
      CancelButton(new QPushButton(Translate("Cancel"), this)) {
    setObjectName(QStringLiteral("Autostart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate("Autostart"));
    counttag->setObjectName(QStringLiteral("counttag"));
    counttag->addTab(Translate("by Countdown"));
    counttag->addTab(Translate("by Date and Time"));
    for (size_t i = 0; i < countframe.size(); ++i) {
        countframe[i]->setObjectName(QStringLiteral("countframe%1").arg(i + 1));
        countframe[i]->setFrameShape(QFrame::StyledPanel);
    }
    RealDate->setObjectName(QStringLiteral("RealDate"));
    RealTime->setObjectName(QStringLiteral("RealTime"));
    start->setObjectName(QStringLiteral("start"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    static const char* const months[] = {QT_TR_NOOP("January"), QT_TR_NOOP("February"), QT_TR_NOOP("March"),
                                         QT_TR_NOOP("April"),   QT_TR_NOOP("May"),      QT_TR_NOOP("June"),
                                         QT_TR_NOOP("July"),    QT_TR_NOOP("August"),   QT_TR_NOOP("September"),
                                         QT_TR_NOOP("October"), QT_TR_NOOP("November"), QT_TR_NOOP("December")};
    for (const char* month : months) mes->addItem(Translate(month));
    // SignColumn gives " 1" … " 31" with a leading space. The day is read back from the index, not
    // from this text.
    for (int day = 1; day <= 31; ++day) dia->addItem(SignColumn(double(day)));

    auto* countdown = new QGridLayout(countframe[1]);
    addTimeRow(countdown, 0, {chor, cmin, csec});
    auto* dateTime = new QGridLayout(countframe[0]);
    dateTime->addWidget(ano, 0, 0);
    dateTime->addWidget(mes, 0, 1);
    dateTime->addWidget(dia, 0, 2);
    addTimeRow(dateTime, 1, {bh, bm, bs});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counttag);
    layout->addWidget(countframe[1]);
    layout->addWidget(countframe[0]);
    layout->addWidget(RealDate);
    layout->addWidget(RealTime);
    layout->addLayout(buttons);
    // Shows the countdown frame for tab 0, which addTab made current. This runs before
    // currentChanged is connected.
    counttag_Click(0);

    for (QTimer* timer : {&CDTimer, &tcountdown, &tdata}) timer->setInterval(TickMs);
    // Precise timers never tick early, so the N-th countdown tick finds N seconds gone.
    tcountdown.setTimerType(Qt::PreciseTimer);
    tdata.setTimerType(Qt::PreciseTimer);
    connect(&CDTimer, &QTimer::timeout, this, &Autostart::CDTimer_Timer);
    connect(&tcountdown, &QTimer::timeout, this, &Autostart::tcountdown_Timer);
    connect(&tdata, &QTimer::timeout, this, &Autostart::tdata_Timer);
    connect(counttag, &QTabBar::currentChanged, this, &Autostart::counttag_Click);
    connect(start, &QPushButton::clicked, this, &Autostart::start_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void Autostart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, leave the values alone.
    if (event->spontaneous()) return;
    if (!loaded_) Form_Load();
    // A running countdown shows its remaining time and a fired one its last value. Otherwise the
    // countdown spinners take the last stored countdown: 0, 0 and 10 by default.
    if (tcountdown.isActive() || fired_) return;
    setIfBelow(chor, Vars.AutostartHours, 24);
    setIfBelow(cmin, Vars.AutostartMinutes, 60);
    setIfBelow(csec, Vars.AutostartSeconds, 60);
}

// Stopping the timers here is what ends a running schedule with the window.
void Autostart::closeEvent(QCloseEvent* event) {
    CDTimer.stop();
    tcountdown.stop();
    tdata.stop();
    QWidget::closeEvent(event);
}

// Runs on the first non-spontaneous show only. The year list runs from this year to ten years on
// (11 entries), with the current year selected.
void Autostart::Form_Load() {
    loaded_ = true;
    const QDate today = wallClock().date();
    for (int year = today.year(); year <= today.year() + 10; ++year) ano->addItem(QString::number(year));
    ano->setCurrentIndex(0);
    mes->setCurrentIndex(today.month() - 1);
    dia->setCurrentIndex(today.day() - 1);
    // Fills the clock labels at once rather than a second later, at the first tick.
    CDTimer_Timer();
    CDTimer.start();
}

void Autostart::counttag_Click(int tab) {
    // Tab 0 shows countframe[1], the countdown; tab 1 shows countframe[0], the date and time.
    countframe[1]->setVisible(tab == 0);
    countframe[0]->setVisible(tab == 1);
}

void Autostart::start_Click() {
    start->hide();
    counttag->setEnabled(false);
    if (counttag->currentIndex() == 0) {
        // Stored in Vars so the next Autostart window opens with this countdown.
        Vars.AutostartHours = short(chor->value());
        Vars.AutostartMinutes = short(cmin->value());
        Vars.AutostartSeconds = short(csec->value());
        freeze({chor, cmin, csec});
        // The deadline is fixed once against the steady clock, so changing the wall clock does not
        // move it.
        deadline_ = steadyClock() + CountdownLength({chor->value(), cmin->value(), csec->value()});
        tcountdown.start();
        return;
    }
    freeze({bh, bm, bs});
    // The tab bar is already disabled, so a started schedule cannot switch mode or take new input.
    for (QComboBox* box : {ano, mes, dia}) box->setEnabled(false);
    // What the next clock tick would correct is what the schedule aims at.
    showCorrected(CorrectedTarget(shownTarget(), wallClock()));
    target_ = TargetMoment(shownTarget());
    tdata.start();
}

void Autostart::CDTimer_Timer() {
    const QDateTime now = wallClock();
    const QLocale locale = QLocale::system();
    // "dddd" gives the weekday's full name in the system locale, for example "Monday, 03 June …".
    RealDate->setText(locale.toString(now.date(), QStringLiteral("dddd")) + QStringLiteral(", ") +
                      locale.toString(now.date(), QStringLiteral("dd MMMM yyyy")));
    RealTime->setText(locale.toString(now.time(), QLocale::LongFormat));
    const ScheduleTarget shown = shownTarget();
    const ScheduleTarget corrected = CorrectedTarget(shown, now);
    // The widgets are set only when the correction changed something, so an unchanged target is
    // not rewritten every second.
    if (!(corrected == shown)) showCorrected(corrected);
}

void Autostart::tcountdown_Timer() {
    minimizeWithOwner();
    // The time left is recomputed from the deadline on each tick rather than counted down, so a
    // late or missed tick does not make the display drift.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - steadyClock());
    const CountdownTime shown = CountdownLeft(left);
    chor->setValue(shown.hours);
    cmin->setValue(shown.minutes);
    csec->setValue(shown.seconds);
    // Fires once the deadline is reached or passed; the spinners have just shown CountdownLeft of
    // the time left.
    if (left <= std::chrono::milliseconds::zero()) fireOnce();
}

void Autostart::tdata_Timer() {
    minimizeWithOwner();
    // A date that does not exist waits until the date correction has made one of it.
    if (!target_.isValid()) target_ = TargetMoment(shownTarget());
    // Reached or passed: a late tick or a clock set forward past the moment still starts; a clock
    // set back waits for the moment to come again.
    if (target_.isValid() && wallClock() >= target_) fireOnce();
}

void Autostart::minimizeWithOwner() {
    // Only follows the owner into the minimized state; it never restores the window.
    if (owner_ && owner_->isMinimized() && !isMinimized()) showMinimized();
}

void Autostart::fireOnce() {
    // The timers are stopped before the fired_ check, so a tick that arrives after firing also
    // stops them.
    tcountdown.stop();
    tdata.stop();
    if (fired_) return;
    fired_ = true;
    emit fire();
}

ScheduleTarget Autostart::shownTarget() const {
    // The year comes from the combo's text; month and day come from the indices, so index 0 is
    // January and day 1.
    return {ano->currentText().toInt(), mes->currentIndex() + 1, dia->currentIndex() + 1,
            bh->value(),                bm->value(),            bs->value()};
}

void Autostart::showCorrected(const ScheduleTarget& target) {
    // The corrections never change the year.
    mes->setCurrentIndex(target.month - 1);
    // Months and days are taken by index, so target.month and target.day must be 1..12 and 1..31
    // to select an entry.
    dia->setCurrentIndex(target.day - 1);
    bh->setValue(target.hour);
    bm->setValue(target.minute);
    bs->setValue(target.second);
}

}  // namespace kestrova
