#pragma once

#include <QProcess>
#include <QString>

namespace test_support {

// Another program holding a serial port open (support/port_holder), until release() or the
// end of this object.
class PortHolder {
public:
    explicit PortHolder(const QString& port);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    // The program said it has the port open. Use it as QVERIFY(holder.holding()).
    [[nodiscard]] bool holding() const { return holding_; }
    // Lets the port go; true once the program has ended.
    bool release();

private:
    QProcess process_;
    bool holding_ = false;
};

} // namespace test_support
