#pragma once

#include "logic/arm/ArmPose.h"
#include "logic/commands/Command.h"
#include "logic/link/PortWatch.h"
#include "logic/link/RestartHold.h"
#include "logic/link/SerialLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

// The one way to the board: formats every servo line once, through the arm's settings, and
// writes, holds or refuses it on one connection. It owns that connection (the held
// connection: none until the first successful open, then always the last one opened, open
// or closed), the wait while the board restarts after an open, the latest line of each servo
// held meanwhile or while the board takes no data, the unplug watch, and what each servo was
// last told, which it writes into the arm's pose. The window and the command line both drive
// the board through it; it answers by its results and its signals.
class ServoChannel : public QObject {
    Q_OBJECT

public:
    // What becomes of lines while the board takes no data.
    enum class Policy {
        // The window's: the latest line of each servo waits and goes out once the board reads
        // again, and an unplugged port is noticed while nothing is written.
        HoldThroughStall,
        // The command line's: nothing waits; a stalled line is refused, which ends the run.
        RefuseOnStall,
    };
    // Whether an open watches for the port's device to go away (a real board's USB port).
    enum class Watch { Unplug, None };

    struct SendResult {
        enum class Outcome { Sent, Held, Refused };
        enum class Refusal { None, NoConnection, PortClosed, WriteFailed };
        Outcome outcome = Outcome::Sent;
        Refusal refusal = Refusal::None;
        // The library's description of a failed write.
        QString error;
        // Bytes the line has on the wire: written now, or taken by the stand-in board.
        qint64 bytes = 0;
        // Held because the board takes no data (rather than while it restarts).
        bool stalled = false;

        // The line reaches the servo: sent, or held until a restarting board can hear.
        bool went() const { return outcome == Outcome::Sent || (outcome == Outcome::Held && !stalled); }
    };

    ServoChannel(ArmPose& pose, Policy policy, QObject* parent = nullptr);
    ~ServoChannel() override;
    ServoChannel(const ServoChannel&) = delete;
    ServoChannel& operator=(const ServoChannel&) = delete;

    // Device names as the OS and arduino-cli spell them.
    static QStringList system_ports() { return SerialLink::system_ports(); }
    // Starts `list_ports` at once on a thread of its own (see SerialLink).
    static PortLister listing_started_now(PortLister list_ports)
    {
        return SerialLink::listing_started_now(std::move(list_ports));
    }

    // Opens `port` in place of the held connection, which a failed open leaves as it was.
    // The board is then given `restart_ms` to restart (none for 0) before ready() says it
    // can hear; the lines sent meanwhile are held. Whatever was held for the connection it
    // replaces goes, and the pose forgets what the servos were told.
    bool open(const QString& port, int restart_ms, QString& error, Watch watch = Watch::Unplug);
    // Closes the held connection, if it is open; what was held for it goes.
    void close();

    bool has_connection() const { return link_.has_connection(); }
    bool is_open() const { return link_.is_open(); }
    QString port_name() const { return link_.port_name(); }
    qint64 ms_since_open() const { return link_.ms_since_open(); }
    // Changes at every successful open.
    quint64 connection_id() const { return link_.connection_id(); }
    bool board_restarting() const { return restart_.waiting(); }
    bool is_stalled() const { return link_.stalled(); }
    // Lines wait for the restart's end or for a stalled board.
    bool holds_lines() const { return !held_.empty(); }
    // The held connection, for reading its settings.
    const SerialLink& link() const { return link_; }

    // What a line's angle stands for: a target as given (a command's, a slider's), or a
    // position on the way of a planned motion, whose fraction goes as microseconds for every
    // servo, as fine as the servo resolves.
    enum class Form { Target, Step };
    // Sends servo `servo_num`'s line (counted from 1) for the user's `angle` at `speed`.
    SendResult send(int servo_num, const ServoValue& angle, const ServoValue& speed, Form form = Form::Target);
    // "Без платы": while no port is open, every line counts as taken by a board and goes
    // nowhere.
    void set_stand_in_board(bool on) { stand_in_board_ = on; }
    bool stand_in_board() const { return stand_in_board_; }
    // A port is open, or the stand-in board takes the lines.
    bool takes_lines() const { return is_open() || stand_in_board_; }

    // The line for the user's angle as it goes on the wire, and its length, through `arm`'s
    // mapping: what the pacing and the line's budget count.
    static QByteArray line(const ArmSettings& arm, int servo_num, const ServoValue& angle, const ServoValue& speed,
                           Form form = Form::Target);
    static qint64 line_length(const ArmSettings& arm, int servo_num, const ServoValue& angle, const ServoValue& speed,
                              Form form = Form::Target);
    qint64 line_length(int servo_num, const ServoValue& angle, const ServoValue& speed, Form form = Form::Target) const;
    // Bytes of every line that went so far, on any connection: what the line has had to carry.
    qint64 bytes_sent() const { return bytes_sent_; }

    // Bytes written but not yet gone to the board.
    qint64 unsent_bytes() const { return link_.unsent_bytes(); }
    // Waits, at most limit_ms, for every byte written to leave; while the board goes on
    // taking data the wait goes on with it. True when nothing is left.
    bool drain(int limit_ms = SerialLink::kWriteTimeoutMs) { return link_.drain(limit_ms); }

signals:
    // A line reached servo `servo_num` (counted from 1), or will once the restarting board can
    // hear: `angle` in the user's terms.
    void told(int servo_num, const ServoValue& angle);
    // The board can hear: the restart wait is over, the lines held meanwhile have gone out in
    // servo order; `restarted` says whether it waited (a wait of 0 says the board does not
    // restart).
    void ready(bool restarted);
    // The board stopped taking data; the line under way goes out whole once it reads again.
    void stalled();
    // A stalled board takes data again; the lines held meanwhile go out right after this.
    void taking_data_again();
    // The port's device went away: the connection is closed.
    void gone();
    // A held line that the channel wrote of its own accord failed, with the library's reason.
    void held_line_failed(const QString& error);
    // A line went out, as its bytes: written to the port, or taken by the stand-in board.
    void went_out(const QByteArray& line);

private:
    struct Held {
        int servo_num;
        QByteArray bytes;
        ServoValue angle;
    };

    SendResult write(int servo_num, const QByteArray& bytes, const ServoValue& angle);
    // What a servo was told, into the pose and told(); a line for no servo tells nothing.
    void note_told(int servo_num, const ServoValue& angle);
    // Keeps `held` as its servo's latest, in place of an older one.
    void hold(Held held);
    // Writes the held lines in the order kept; false once one did not go, the rest kept.
    bool write_held();
    void end_restart_wait();
    void resume();
    void device_gone();
    void drop_held() { held_.clear(); }

    ArmPose& pose_;
    Policy policy_;
    SerialLink link_;
    RestartHold restart_;
    PortWatch unplug_;
    std::vector<Held> held_;
    bool stand_in_board_ = false;
    qint64 bytes_sent_ = 0;
};
