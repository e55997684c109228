#pragma once
// The joysticks attached to the machine, through SDL2, read on a timer of the UI thread: it reports
// how many buttons are down over all of them. No joystick is no error: it reports 0.

#include <QObject>
#include <QTimer>

#include <memory>

namespace kestrova {

class Joystick final : public QObject {
    Q_OBJECT
public:
    explicit Joystick(QObject* parent = nullptr);
    ~Joystick() override;

    static constexpr int PollIntervalMs = 50;

    // Starts reading (SDL starts on the first call) and reports the state once.
    void start();
    // Stops reading and lets the joysticks go.
    void stop();
    bool running() const { return pollTimer_.isActive(); }

    // One reading: the timer's tick. Joysticks attached since the last one are taken in.
    void poll();

signals:
    // The number of buttons down changed (and once after start()).
    void buttonState(int buttonsDown);

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
    QTimer pollTimer_;
    int reported_ = -1;  // -1: nothing reported since start()
};

}  // namespace kestrova
