#pragma once

#include "logic/virtual/VirtualBoard.h"

#include <QObject>
#include <QString>

#include <memory>

// The window's virtual board: started on connect, stopped on disconnect, its thread gone
// with it. Its pulses and its stop reach the window's thread through queued signals.
class VirtualBoardLink : public QObject {
    Q_OBJECT

public:
    explicit VirtualBoardLink(QObject* parent = nullptr);
    ~VirtualBoardLink() override;

    // Starts a board anew in place of the running one; false with the reason, and the
    // running one kept. The port to open is port_name().
    bool start(QString& error);
    void stop();
    bool running() const { return board_ != nullptr; }
    QString port_name() const;

    // Another firmware than the built-in one, for the tests; empty: the built-in one.
    QString firmware_path;

signals:
    // A servo's pulse width in microseconds; 0 when its pin does not pulse.
    void pulse_changed(int servo, double microseconds);
    void stopped(const QString& state);

private:
    std::unique_ptr<VirtualBoard> board_;
};
