#pragma once

#include <QObject>
#include <QTimer>

// The wait while a board restarts after its port opened: its boot loader would swallow any
// line, so none may go out until ended() says the board can hear.
class RestartHold : public QObject {
    Q_OBJECT

public:
    explicit RestartHold(QObject* parent = nullptr);

    // Starts a wait of `ms` (none for 0), ending an earlier one without a word.
    void begin(int ms);
    // Ends the wait without a word: the connection it waited on is gone.
    void drop();
    bool waiting() const { return clock_.isActive(); }

signals:
    // The board can hear now.
    void ended();

private:
    QTimer clock_;
};
