#pragma once
// The scheduled-start window: starts the current mode's operation after a countdown or at a chosen
// date and time. It shows the clock while open; the schedule ends with the window.

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace kestrova {

struct ScheduleTarget;

class Autostart final : public QWidget {
    Q_OBJECT
public:
    // owner: the main window; while it is minimized a running schedule minimizes this window too.
    explicit Autostart(QWidget* owner = nullptr);

    // The clocks: the date and time target follows the wall clock, the countdown the monotonic one
    // (a clock set while counting down neither shortens nor lengthens it). Set before show().
    std::function<QDateTime()> wallClock = [] { return QDateTime::currentDateTime(); };
    std::function<std::chrono::steady_clock::time_point()> steadyClock = [] { return std::chrono::steady_clock::now(); };

    // The timers' tick handlers.
    void CDTimer_Timer();
    void tcountdown_Timer();
    void tdata_Timer();

    QTimer CDTimer;
    QTimer tcountdown;
    QTimer tdata;

signals:
    // The moment came; emitted once.
    void fire();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void counttag_Click(int tab);
    void start_Click();
    void minimizeWithOwner();
    void fireOnce();
    ScheduleTarget shownTarget() const;
    void showCorrected(const ScheduleTarget& target);

    QPointer<QWidget> owner_;
    QTabBar* counttag;
    std::array<QFrame*, 2> countframe;  // [0] the date and time, [1] the countdown
    QSpinBox* chor;
    QSpinBox* cmin;
    QSpinBox* csec;
    QComboBox* ano;
    QComboBox* mes;
    QComboBox* dia;
    QSpinBox* bh;
    QSpinBox* bm;
    QSpinBox* bs;
    QLabel* RealDate;
    QLabel* RealTime;
    QPushButton* start;
    QPushButton* CancelButton;

    bool loaded_ = false;
    bool fired_ = false;
    std::chrono::steady_clock::time_point deadline_;
    QDateTime target_;
};

}  // namespace kestrova
