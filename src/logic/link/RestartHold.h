#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>
#include <optional>
#include <vector>

// The wait while a board restarts after its port opened: its boot loader would swallow
// any line, so none goes out. The latest line for each servo is held instead and handed
// back, in servo order, the moment the wait ends.
class RestartHold : public QObject {
    Q_OBJECT

public:
    static constexpr int kServos = 4;

    explicit RestartHold(QObject* parent = nullptr);

    // Starts a wait of `ms` (none for 0), dropping whatever an earlier one held.
    void begin(int ms);
    // Ends the wait with nothing held: the connection it waited on is gone.
    void drop();
    bool waiting() const { return clock_.isActive(); }
    // Keeps `line` as servo `servo_num`'s (counted from 1) latest.
    void hold(int servo_num, const QByteArray& line);

signals:
    // The board can hear now; `lines` are the held ones in servo order.
    void ended(const std::vector<QByteArray>& lines);

private:
    std::vector<QByteArray> take();

    QTimer clock_;
    std::array<std::optional<QByteArray>, kServos> held_;
};
