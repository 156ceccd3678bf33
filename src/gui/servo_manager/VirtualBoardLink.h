#pragma once

#include "logic/virtual/VirtualBoard.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The window's virtual board: started on connect, stopped on disconnect, its thread gone
// with it. Its pulses and its stop reach the window's thread through queued signals.
class VirtualBoardLink : public QObject {
    Q_OBJECT

public:
    explicit VirtualBoardLink(QObject* parent = nullptr);
    ~VirtualBoardLink() override;

    // Starts a new board beside the running one, which it leaves as it is; false with the
    // reason. The new board's port is started_port(), and it takes the running one's place
    // at take_started().
    bool start(QString& error);
    QString started_port() const;
    // The started board becomes the running one, whose thread ends now.
    void take_started();
    // The started board goes; the running one stays.
    void drop_started();
    void stop();
    bool running() const { return board_ != nullptr; }
    QString port_name() const;

    // Another firmware than the built-in one, for the tests; empty: the built-in one.
    QString firmware_path;
    // For the tests: told the started board's port before it is opened.
    std::function<void(const QString& port)> on_started;

signals:
    // A servo's pulse width in microseconds; 0 when its pin does not pulse.
    void pulse_changed(int servo, double microseconds);
    void stopped(const QString& state);

private:
    std::unique_ptr<VirtualBoard> board_;
    std::unique_ptr<VirtualBoard> started_;
};
